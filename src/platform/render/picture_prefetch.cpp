#include "platform/render/picture_prefetch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <system_error>

#include "platform/render/font.h"
#include "platform/render/image.h"
#include "platform/render/render_backend.h"

namespace tl {

PreparedPicture PreparePicture(const std::string& path) {
  PreparedPicture p;
  DecodedPng decoded;
  if (!DecodePngFile(path, decoded, &p.error)) return p;
  p.ok = true;
  const int w = decoded.width, h = decoded.height;
  const uint8_t* rgba = decoded.rgba.get();
  const size_t size = static_cast<size_t>(w) * h * 4;
  Canvas::ImageInfo& info = p.info;
  info.width = w;
  info.height = h;
  info.opaque = true;
  p.textureWidth = w;
  p.textureHeight = h;
  for (size_t i = 3; decoded.alphaInFile && i < size; i += 4) {
    if (rgba[i] != 255) {
      info.opaque = false;
      break;
    }
  }
  if (info.opaque) {
    p.packed.resize(static_cast<size_t>(w) * h);
    PackTexels(rgba, p.packed.size(), TextureFormat::Rgb565, p.packed.data());
    return p;
  }
  // Large pictures with an opaque middle (cards, panels) hide what is drawn under it.
  if (w * h >= 65536) info.hasInterior = FindOpaqueInterior(rgba, w, h, info.interior);
  // Wholly transparent margins are cut off: they cost texture memory and, drawn, fill pixels
  // that change nothing. Margins of a few percent are not worth a second picture size.
  int bounds[4] = {0, 0, w, h};
  const bool visible = FindVisibleBounds(rgba, w, h, bounds);
  const int64_t kept = static_cast<int64_t>(bounds[2] - bounds[0]) * (bounds[3] - bounds[1]);
  if (visible && kept * 10 < static_cast<int64_t>(w) * h * 9) {
    Image part = Crop(rgba, w, h, bounds);
    decoded.rgba.reset();
    BleedTransparentEdges(part);
    p.trimmed = std::move(part.rgba);
    p.textureWidth = part.width;
    p.textureHeight = part.height;
    info.trim[0] = static_cast<float>(bounds[0]) / w;
    info.trim[1] = static_cast<float>(bounds[1]) / h;
    info.trim[2] = static_cast<float>(bounds[2]) / w;
    info.trim[3] = static_cast<float>(bounds[3]) / h;
  } else {
    BleedTransparentEdges(decoded.rgba.get(), w, h);
    p.whole.reset(decoded.rgba.release());
  }
  return p;
}

std::unique_ptr<Font> PrepareFont(const std::string& path, std::string* error) {
  auto font = std::make_unique<Font>();
  if (!font->Load(path, error)) return nullptr;
  font->Atlas();  // bakes the glyphs
  return font;
}

namespace {
// A worker thread where one can be started; the work is done on Take otherwise.
template <typename F>
auto Launch(F&& work) {
  try {
    return std::async(std::launch::async, std::forward<F>(work));
  } catch (const std::system_error&) {
    return std::async(std::launch::deferred, std::forward<F>(work));
  }
}
}  // namespace

struct PicturePrefetch::Queue {
  std::vector<std::string> paths;
  std::vector<std::promise<PreparedPicture>> results;
  std::atomic<size_t> next{0};
  // Prepares the next picture nobody has started; false when none is left.
  bool RunOne() {
    const size_t i = next.fetch_add(1);
    if (i >= paths.size()) return false;
    results[i].set_value(PreparePicture(paths[i]));
    return true;
  }
};

PicturePrefetch::PicturePrefetch(std::string artDir, const std::vector<std::string>& names, std::string fontPath)
    : artDir_(std::move(artDir)), fontPath_(std::move(fontPath)), queue_(std::make_shared<Queue>()) {
  for (const std::string& name : names) {
    if (pictures_.count(name)) continue;
    queue_->paths.push_back(artDir_ + "/" + name + ".png");
    queue_->results.emplace_back();
    pictures_.emplace(name, queue_->results.back().get_future());
  }
  if (!fontPath_.empty()) {
    font_ = Launch([path = fontPath_] {
      FontResult r;
      r.font = PrepareFont(path, &r.error);
      return r;
    });
  }
  const size_t workers = std::min<size_t>(kWorkers, queue_->paths.size());
  for (size_t i = 0; i < workers; ++i) {
    try {
      workers_.push_back(std::async(std::launch::async, [queue = queue_] {
        while (queue->RunOne()) {
        }
      }));
    } catch (const std::system_error&) {
      break;  // Take does the rest
    }
  }
}

PicturePrefetch::~PicturePrefetch() = default;  // each worker's future waits for its thread

bool PicturePrefetch::Take(const std::string& name, PreparedPicture& out) {
  auto it = pictures_.find(name);
  if (it == pictures_.end()) return false;
  // Where no worker could start, the pictures are prepared here, in order, up to this one.
  while (workers_.empty() && it->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready &&
         queue_->RunOne()) {
  }
  out = it->second.get();
  pictures_.erase(it);
  return true;
}

bool PicturePrefetch::TakeFont(std::unique_ptr<Font>& font, std::string& error) {
  if (!font_.valid()) return false;
  // get() leaves font_ invalid, so a second call returns false. A font that failed to load comes
  // back null with error set.
  FontResult r = font_.get();
  font = std::move(r.font);
  error = std::move(r.error);
  return true;
}

void PicturePrefetch::KeepOnly(const std::unordered_set<std::string>& names) {
  // Erasing a future whose thread is still running blocks until it ends; deferred work is dropped
  // without being run.
  std::erase_if(pictures_, [&](const auto& entry) { return !names.count(entry.first); });
}

}  // namespace tl
