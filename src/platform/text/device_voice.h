// A voice of the device (a browser's speech synthesis) that may read a narration line in place of
// its clip. Hosts without one leave it unset, and every line plays its clip.
#pragma once

#include <functional>
#include <string>

namespace tl {

// Reads `text` in `language` ("de") and says whether it did; false: play the clip instead.
using DeviceVoice = std::function<bool(const std::string& text, const std::string& language)>;

void SetDeviceVoice(DeviceVoice voice);
// The line read by the device's voice in the language in use; false when there is none for it.
bool SpeakWithDeviceVoice(const std::string& text);

}  // namespace tl
