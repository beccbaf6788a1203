// The settings reader on an arbitrary stored text, then one change written back: whatever it
// finds, it starts with what it could read and keeps a setting it is given.
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "fuzz_target.h"
#include "platform/core/log.h"
#include "platform/settings/settings.h"

namespace {

class GivenText final : public tl::SettingsStorage {
 public:
  explicit GivenText(std::string text) : text_(std::move(text)) {}
  std::string Describe() const override { return "fuzz settings"; }
  std::optional<std::string> Read(std::string*) override { return text_; }
  bool Write(const std::string& text, std::string*) override {
    text_ = text;
    return true;
  }

 private:
  std::string text_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tl::Debug::Clear();
  tl::Settings settings(std::make_unique<GivenText>(std::string(reinterpret_cast<const char*>(data), size)));
  settings.Load();
  settings.SetInt("PRIVACY", 2);
  if (settings.GetInt("PRIVACY", 0) != 2) std::abort();  // a setting given is never lost
  return 0;
}
