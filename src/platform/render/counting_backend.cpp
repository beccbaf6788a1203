// Counting what passes to the device: the bytes of each live texture, and the list handed to Draw.
#include "platform/render/counting_backend.h"

namespace tl {

TextureId CountingBackend::CreateTextureAs(int width, int height, const uint8_t* rgba, TextureFormat format) {
  // With no inner backend the ids come from nextId_ as 1, 2, 3 and so on; with one, its own id is
  // booked and nextId_ stays put.
  return Count(inner_ ? inner_->CreateTextureAs(width, height, rgba, format) : nextId_++, width, height, format);
}

TextureId CountingBackend::CreatePackedTexture(int width, int height, const uint16_t* texels, TextureFormat format) {
  // Packed texels are 16-bit, so the 32-bit format is turned away before the inner backend or the
  // byte total is touched.
  if (format == TextureFormat::Rgba8) return 0;
  return Count(inner_ ? inner_->CreatePackedTexture(width, height, texels, format) : nextId_++, width, height, format);
}

TextureId CountingBackend::Count(TextureId id, int width, int height, TextureFormat format) {
  // A reused id replaces what it stood for.
  if (auto it = textures_.find(id); it != textures_.end()) bytes_ -= it->second.bytes;
  const size_t bytes = tl::TextureBytes(width, height, format);
  textures_[id] = {bytes, format};
  bytes_ += bytes;
  return id;
}

void CountingBackend::UpdateTexture(TextureId id, int width, int height, const uint8_t* rgba) {
  if (inner_) inner_->UpdateTexture(id, width, height, rgba);
  // The new size is priced in the format noted at creation, since the call carries none. An
  // unknown id leaves the total alone.
  if (auto it = textures_.find(id); it != textures_.end()) {
    bytes_ -= it->second.bytes;
    it->second.bytes = tl::TextureBytes(width, height, it->second.format);
    bytes_ += it->second.bytes;
  }
}

void CountingBackend::DeleteTexture(TextureId id) {
  if (inner_) inner_->DeleteTexture(id);
  // Erasing the entry along with its bytes means a second delete of the same id subtracts nothing.
  if (auto it = textures_.find(id); it != textures_.end()) {
    bytes_ -= it->second.bytes;
    textures_.erase(it);
  }
}

void CountingBackend::Draw(const DrawList& list, const Viewport& viewport) {
  // Runs with or without an inner backend, so a headless run still sees the list.
  if (onDraw) onDraw(list, viewport);
  if (inner_) inner_->Draw(list, viewport);
}

}  // namespace tl
