// The device's voice, when a host gives one.
#include "platform/text/device_voice.h"

#include "platform/text/texts.h"

namespace tl {
namespace {
DeviceVoice& Voice() {
  static DeviceVoice voice;
  return voice;
}
}  // namespace

void SetDeviceVoice(DeviceVoice voice) { Voice() = std::move(voice); }

bool SpeakWithDeviceVoice(const std::string& text) { return Voice() && Voice()(text, Texts::Code()); }

}  // namespace tl
