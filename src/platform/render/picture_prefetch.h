// Pictures prepared ahead on worker threads. The desktop program asks for the first scene's
// pictures and the font while SDL and the GL driver open its window and context (a hundred
// milliseconds or so on a software driver), so its first frame only uploads them.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/render/canvas.h"

namespace tl {

class Font;

// A picture decoded and made ready for upload: opaque ones packed to 16 bits, soft-edged ones
// with their invisible pixels coloured, and what the canvas needs to know about it worked out.
struct PreparedPicture {
  bool ok = false;
  std::string error;             // why not, when !ok
  Canvas::ImageInfo info;        // all of it but the texture, which the upload makes
  std::vector<uint16_t> packed;  // opaque pictures: RGB 5-6-5, as the device keeps them
  // The others: RGBA, the invisible pixels coloured; in `trimmed` when margins were cut off, else
  // the decoder's own buffer (no copy of a large picture is made on its way to the device).
  std::vector<uint8_t> trimmed;
  struct Free {
    void operator()(uint8_t* pixels) const { std::free(pixels); }
  };
  std::unique_ptr<uint8_t, Free> whole;
  int textureWidth = 0, textureHeight = 0;  // of packed or the RGBA: info.trim's part of the picture
  const uint8_t* Rgba() const { return whole ? whole.get() : trimmed.data(); }
};
// Decodes and prepares art/<name>.png at `path`. Safe on any thread.
PreparedPicture PreparePicture(const std::string& path);

// A font read and its atlas baked; null with *error when the file is no font.
std::unique_ptr<Font> PrepareFont(const std::string& path, std::string* error);

class PicturePrefetch {
 public:
  // Starts preparing artDir/<name>.png for each name, in order, on up to kWorkers threads, and the
  // font at fontPath (when not empty) on one more. Where no thread can be started the work is done
  // when it is taken instead.
  static constexpr int kWorkers = 3;
  PicturePrefetch(std::string artDir, const std::vector<std::string>& names, std::string fontPath);
  // Waits for the work still running.
  ~PicturePrefetch();
  PicturePrefetch(const PicturePrefetch&) = delete;
  PicturePrefetch& operator=(const PicturePrefetch&) = delete;

  const std::string& artDir() const { return artDir_; }
  const std::string& fontPath() const { return fontPath_; }

  // The picture `name`, waiting for it if it is still being prepared. False when it was not asked
  // for or was taken already.
  bool Take(const std::string& name, PreparedPicture& out);
  // The font, waiting for it; false when it was not asked for or was taken already.
  bool TakeFont(std::unique_ptr<Font>& font, std::string& error);
  // Drops the pictures not in `names` that were not taken yet (another scene is shown).
  void KeepOnly(const std::unordered_set<std::string>& names);
  size_t Pending() const { return pictures_.size(); }

 private:
  struct FontResult {
    std::unique_ptr<Font> font;
    std::string error;
  };
  std::string artDir_;
  std::string fontPath_;
  // The pictures wait in one queue that a few worker threads drain (Take helps where none could
  // start): a decoded picture is twice or four times its texture, and decoding them all at once
  // would hold every one of those buffers at the same moment.
  struct Queue;
  std::shared_ptr<Queue> queue_;
  std::map<std::string, std::future<PreparedPicture>> pictures_;
  std::vector<std::future<void>> workers_;
  std::future<FontResult> font_;
};

}  // namespace tl
