// A RenderBackend that counts what passes through it: the device memory of the live textures
// and the last draw list handed to Draw. It forwards everything to another backend, or with none
// (headless runs) keeps nothing, so figures can be taken without a GPU.
#pragma once

#include <cstddef>
#include <functional>
#include <unordered_map>

#include "platform/render/render_backend.h"

namespace tl {

class CountingBackend final : public RenderBackend {
 public:
  // inner may be null: textures then get ids but no pixels, and Draw draws nothing.
  explicit CountingBackend(RenderBackend* inner = nullptr) : inner_(inner) {}

  void SetInner(RenderBackend* inner) { inner_ = inner; }

  TextureId CreateTexture(int width, int height, const uint8_t* rgba) override {
    return CreateTextureAs(width, height, rgba, TextureFormat::Rgba8);
  }
  TextureId CreateTextureAs(int width, int height, const uint8_t* rgba, TextureFormat format) override;
  TextureId CreatePackedTexture(int width, int height, const uint16_t* texels, TextureFormat format) override;
  void UpdateTexture(TextureId id, int width, int height, const uint8_t* rgba) override;
  void DeleteTexture(TextureId id) override;
  void Draw(const DrawList& list, const Viewport& viewport) override;
  void SetSurfaceSize(int widthPx, int heightPx) override {
    if (inner_) inner_->SetSurfaceSize(widthPx, heightPx);
  }
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override {
    return inner_ && inner_->ReadPixels(rgba, width, height);
  }

  size_t TextureBytes() const { return bytes_; }
  // Called with every list handed to Draw, before the inner backend draws it.
  std::function<void(const DrawList&, const Viewport&)> onDraw;

 private:
  struct Entry {
    size_t bytes;
    TextureFormat format;
  };
  TextureId Count(TextureId id, int width, int height, TextureFormat format);
  RenderBackend* inner_;
  std::unordered_map<TextureId, Entry> textures_;
  TextureId nextId_ = 1;  // ids handed out without an inner backend; 0 is the white texture
  size_t bytes_ = 0;
};

}  // namespace tl
