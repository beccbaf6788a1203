// Engine types of the same name in the same namespace compile in separate files, but their inline
// constructors share one symbol: the linker keeps one of them, and an object made in one file can
// be built by the other type's constructor, writing past its end (optimised builds that stop
// inlining small constructors trap on it). This file includes the headers whose types have clashed,
// so that a second type of an existing name stops the build.
#include <gtest/gtest.h>

#include <type_traits>

#include "platform/render/canvas.h"
#include "platform/render/image.h"
#include "platform/scene/components.h"
#include "platform/scene/game_object.h"

namespace tl {
namespace {

TEST(TypeNames, SceneImageAndDecodedPictureAreBuiltByTheirOwnConstructors) {
  static_assert(!std::is_same_v<UiImage, Image>);
  GameObject o("cover");
  UiImage& cover = o.AddImage();
  EXPECT_FALSE(cover.fullScreen);
  EXPECT_TRUE(cover.catchTouches);
  const Image picture;
  EXPECT_EQ(picture.width, 0);
  EXPECT_TRUE(picture.rgba.empty());
}

}  // namespace
}  // namespace tl
