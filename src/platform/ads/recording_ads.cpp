// The ad service that only records: every call goes into the call log and nothing is shown.
// Used by tests and headless runs, where there is no screen to show an ad on.
#include "platform/ads/ads.h"

namespace tl {
namespace {

class RecordingAds final : public AdService {
 public:
  using AdService::AdService;
};

}  // namespace

std::unique_ptr<AdService> MakeRecordingAds(Settings& settings, CallLog& log, std::function<bool()> reachable) {
  return std::make_unique<RecordingAds>(settings, log, std::move(reachable));
}

}  // namespace tl
