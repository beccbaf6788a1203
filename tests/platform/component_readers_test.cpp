// Component readers: each plain component takes every field it declares under its scene-file
// name, accepts the keys read elsewhere (slices, bindings, contents), and a faulty description
// names the component and the field, unknown keys before values, in declaration order.
#include "platform/scene/component_readers.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/scene/game_object.h"
#include "platform/scene/scene_loader.h"

namespace tl::scenefile {
namespace {

// Feeds short JSON component descriptions to the scene-file readers and checks either the
// components they leave on an object or the exact text of the error they throw. Two tables drive
// it: one pairs a description with a function that inspects the finished object, the other with an
// expected message. Both go through one helper that reads into a bare object under a fixed file
// name and object path. The error test spells out that same prefix, so the two must be changed
// together.
void Read(GameObject& obj, const std::string& components) {
  ParticlePresets presets(TL_SOURCE_ASSETS "/particles");
  ReadComponents(obj, json::parse(components), Ctx{"scene.json", "objects[0]", ""}, presets);
}

// The comparison allows a few float steps of rounding, and y is still checked when x is wrong.
void ExpectVec(Vec2 v, float x, float y) {
  EXPECT_FLOAT_EQ(v.x, x);
  EXPECT_FLOAT_EQ(v.y, y);
}

// The check is a function because the component types have no common form to compare; it runs
// after the whole description has been read.
struct FieldCase {
  const char* name;
  const char* components;
  std::function<void(const GameObject&)> expect;
};
// Shows the case's name in test output; the std::function in the struct has no readable form.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class ComponentFields : public ::testing::TestWithParam<FieldCase> {};

// An error thrown by the reader is not caught here, so it fails the case with its own message.
TEST_P(ComponentFields, EveryDeclaredFieldIsReadUnderItsFileName) {
  GameObject obj("Object");
  Read(obj, GetParam().components);
  GetParam().expect(obj);
}

// Pairs use two different numbers, such as a size of [2, 3], so that a reader which swapped them
// would be noticed.
INSTANTIATE_TEST_SUITE_P(
    Components, ComponentFields,
    ::testing::Values(
        FieldCase{"Sprite",
                  R"({"sprite": {"image": "a/b", "size": [2, 3], "pivot": [0, 1], "layer": "Mold", "order": 4,
                                 "color": "#ff000080", "enabled": false, "flipX": true, "flipY": true}})",
                  [](const GameObject& o) {
                    const Sprite& s = *o.sprite();
                    EXPECT_EQ(s.image, "a/b");
                    ExpectVec(s.size, 2, 3);
                    ExpectVec(s.pivot, 0, 1);
                    EXPECT_EQ(s.layer, DrawLayer::Mold);
                    EXPECT_EQ(s.order, 4);
                    EXPECT_FLOAT_EQ(s.color.r, 1);
                    // The last two hex digits are alpha: 80 is 128, so the value is 128 / 255,
                    // about 0.502, and not exactly a half.
                    EXPECT_FLOAT_EQ(s.color.a, 128 / 255.0f);
                    EXPECT_FALSE(s.enabled);
                    EXPECT_TRUE(s.flipX && s.flipY);
                    // Slicing is switched on by the presence of the "slice" key, which this
                    // description lacks.
                    EXPECT_FALSE(s.sliced);
                  }},
        FieldCase{"SlicedSprite",
                  R"({"sprite": {"image": "card", "slice": {"border": [1, 2, 3, 4], "uv": [0.1, 0.2, 0.9, 0.8]}}})",
                  [](const GameObject& o) {
                    const Sprite& s = *o.sprite();
                    EXPECT_TRUE(s.sliced);
                    // One element of each array is enough to notice a shifted or reversed copy:
                    // index 3 of the border is 4, index 2 of the uv is 0.9.
                    EXPECT_FLOAT_EQ(s.border[3], 4);
                    EXPECT_FLOAT_EQ(s.sliceUv[2], 0.9f);
                  }},
        FieldCase{"Collider",
                  R"({"collider": {"size": [2, 3], "offset": [1, -1], "enabled": false, "trigger": false}})",
                  [](const GameObject& o) {
                    ExpectVec(o.collider()->size, 2, 3);
                    ExpectVec(o.collider()->offset, 1, -1);
                    EXPECT_FALSE(o.collider()->enabled);
                    // The file says "trigger" where the field is isTrigger; a rename in the code
                    // must leave the file's key as it is.
                    EXPECT_FALSE(o.collider()->isTrigger);
                  }},
        FieldCase{"Body", R"({"body": {"dynamic": true, "gravityScale": -0.5}})",
                  [](const GameObject& o) {
                    EXPECT_TRUE(o.body()->dynamic);
                    EXPECT_FLOAT_EQ(o.body()->gravityScale, -0.5f);
                  }},
        FieldCase{"Text",
                  R"({"text": {"text": "hi", "size": 1, "color": [0, 1, 0], "wrap": 4, "align": "left",
                               "layer": "Default", "order": 2, "enabled": false}})",
                  [](const GameObject& o) {
                    const TextLabel& t = *o.text();
                    EXPECT_EQ(t.text, "hi");
                    EXPECT_FLOAT_EQ(t.size, 1);
                    // A colour may also be a list of numbers, here three of them without an alpha.
                    EXPECT_FLOAT_EQ(t.color.g, 1);
                    // The key in the file is "wrap", shorter than the field's name.
                    EXPECT_FLOAT_EQ(t.wrapWidth, 4);
                    EXPECT_EQ(t.align, TextLabel::Align::Left);
                    EXPECT_EQ(t.layer, DrawLayer::Default);
                    EXPECT_EQ(t.order, 2);
                    EXPECT_FALSE(t.enabled);
                  }},
        // The binding is linked once every object exists: read here, it is only let through.
        FieldCase{"Button", R"({"button": {"size": [1, 2], "interactable": false, "onClick": {"target": "x"}}})",
                  [](const GameObject& o) {
                    ExpectVec(o.button()->size, 1, 2);
                    EXPECT_FALSE(o.button()->interactable);
                    // Still empty, although the description holds a binding.
                    EXPECT_FALSE(o.button()->onClick);
                  }},
        FieldCase{"Image", R"({"image": {"fullScreen": true, "catchTouches": false}})",
                  [](const GameObject& o) {
                    EXPECT_TRUE(o.image()->fullScreen);
                    EXPECT_FALSE(o.image()->catchTouches);
                  }},
        FieldCase{"ScrollView",
                  R"({"scroll": {"content": "x", "size": [3, 4], "horizontal": false, "vertical": true,
                                 "inertia": false, "deceleration": 0.5}})",
                  [](const GameObject& o) {
                    const ScrollView& s = *o.scrollView();
                    ExpectVec(s.size, 3, 4);
                    EXPECT_FALSE(s.horizontal);
                    EXPECT_TRUE(s.vertical);
                    EXPECT_FALSE(s.inertia);
                    EXPECT_FLOAT_EQ(s.decelerationRate, 0.5f);
                    // The content names another object, so like the button's binding it is
                    // accepted here and stays null.
                    EXPECT_EQ(s.content, nullptr);
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

struct FaultCase {
  const char* name;
  const char* components;
  const char* message;  // what follows "scene.json: objects[0]."
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class ComponentFaults : public ::testing::TestWithParam<FaultCase> {};

// Other exception types pass the catch and fail the test as well. The message is compared whole,
// so its wording and quotes are part of what is kept.
TEST_P(ComponentFaults, NameTheComponentAndTheField) {
  GameObject obj("Object");
  try {
    Read(obj, GetParam().components);
    // Reached only when the read did not throw; without it such a case would pass unnoticed.
    ADD_FAILURE() << "read without an error";
  } catch (const SceneError& e) {
    EXPECT_EQ(std::string(e.what()), std::string("scene.json: objects[0].") + GetParam().message);
  }
}

// The cases also fix which fault is named when there are two. In the collider both the size and
// the key "sise" are wrong, and the unknown key is reported. In the sprite "order" is written
// first, yet the fault in "layer" is the one named. "onClick" is let through on a button but not
// on an image, and the colour "#12345" fails because it has five digits instead of six or eight.
INSTANTIATE_TEST_SUITE_P(
    Components, ComponentFaults,
    ::testing::Values(FaultCase{"NotAnObject", R"({"body": 5})", "body: expected an object, found number"},
                      FaultCase{"UnknownKeyBeforeABadValue", R"({"collider": {"size": "big", "sise": [1, 1]}})",
                                "collider.sise: unknown field"},
                      FaultCase{"FirstDeclaredFaultWins", R"({"sprite": {"order": "top", "layer": "Front"}})",
                                "sprite.layer: unknown draw layer \"Front\""},
                      FaultCase{"KeyReadElsewhereBelongsToItsComponent", R"({"image": {"onClick": {}}})",
                                "image.onClick: unknown field"},
                      FaultCase{"BadAlignment", R"({"text": {"align": "middle"}})",
                                "text.align: expected \"left\", \"center\" or \"right\""},
                      FaultCase{"BadColour", R"({"text": {"color": "#12345"}})",
                                "text.color: expected a colour \"#rrggbb\" or \"#rrggbbaa\""},
                      FaultCase{"FlagExpected", R"({"scroll": {"deceleration": 0.5, "vertical": 1}})",
                                "scroll.vertical: expected true or false, found number"},
                      FaultCase{"MissingPreset", R"({"particles": {"layer": "Mold"}})",
                                "particles: missing \"preset\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tl::scenefile
