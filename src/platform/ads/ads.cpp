// The advertising service's gates and call record, shared by every ad network.
// A call is served only when the service may act on it; either way it goes into the call log.
#include "platform/ads/ads.h"

#include <utility>

namespace tl {
namespace {

void Record(CallLog& log, const char* call, bool served) { log.Add(call, {served ? "served" : "ignored"}); }

}  // namespace

AdService::AdService(Settings& settings, CallLog& log, std::function<bool()> reachable)
    : settings_(settings), log_(log), reachable_(std::move(reachable)) {}

bool AdService::CanServe() const { return initialized_ && (!reachable_ || reachable_()); }

void AdService::Initialize() {
  // Without a network the service stays uninitialised, so the game can try again later.
  if (reachable_ && !reachable_()) {
    Record(log_, "Ads.Initialize", false);
    return;
  }
  if (!initialized_) {
    initialized_ = true;
    OnInitialize();
  }
  Record(log_, "Ads.Initialize", true);
}

void AdService::ShowBanner() {
  const bool served = CanServe();
  if (served && !bannerShown_) {
    bannerShown_ = true;
    OnShowBanner();
  }
  Record(log_, "Ads.ShowBanner", served);
}

void AdService::HideBanner() {
  const bool served = CanServe();
  if (served && bannerShown_) {
    bannerShown_ = false;
    OnHideBanner();
  }
  Record(log_, "Ads.HideBanner", served);
}

void AdService::ShowInterstitial() {
  const bool served = CanServe();
  if (served) OnShowInterstitial();
  Record(log_, "Ads.ShowInterstitial", served);
}

bool AdService::WouldPersonalise() const { return settings_.GetInt("ConsentSet", 0) == 1; }

}  // namespace tl
