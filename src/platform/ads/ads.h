// The advertising service: initialise, show or hide the banner, show an interstitial.
// Every call is recorded in the call log; a call the service cannot serve (not initialised, no
// network) does nothing. The service reads the stored setting "ConsentSet" itself.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ads/grown_up_check.h"
#include "platform/core/call_log.h"
#include "platform/input/input_event.h"
#include "platform/render/canvas.h"
#include "platform/settings/settings.h"

namespace tl {

class AdService {
 public:
  // reachable: whether the ad network can be reached now (asked on every call); empty: always.
  AdService(Settings& settings, CallLog& log, std::function<bool()> reachable);
  virtual ~AdService() = default;

  void Initialize();
  void ShowBanner();
  void HideBanner();
  void ShowInterstitial();

  bool Initialized() const { return initialized_; }
  // The banner is on screen. A service whose full-screen ad covers it reports false meanwhile.
  virtual bool BannerShown() const { return bannerShown_; }
  // What the service would ask its network for: personalised only with "ConsentSet" == 1, read at
  // the moment of the call. A service made for children never personalises.
  virtual bool WouldPersonalise() const;

  // Drawing and touch handling of what the service shows, above the whole game.
  virtual void Draw(Canvas&, const Viewport&) {}
  // True while a full-screen ad is up: it takes every pointer event, the game gets none.
  virtual bool CatchesInput() const { return false; }
  // Gives the service a pointer event while it catches input (drawable pixels, viewport as drawn).
  virtual void HandleInput(const InputEvent&, const Viewport&) {}
  virtual void Update(double unscaledDt) { (void)unscaledDt; }

  // How a link that an ad offers is opened (the engine's OpenURL, which logs it); unset: never.
  void SetLinkOpener(std::function<void(const std::string&)> open) { openLink_ = std::move(open); }
  // Where the service draws its random numbers, lo..hi-1 (the engine's seeded source); unset: a
  // source of its own on the default seed.
  void SetRandom(std::function<int(int, int)> random) { random_ = std::move(random); }
  // The grown-up check a full-screen ad is asking before its link opens; null when none is.
  virtual const GrownUpCheck* LinkCheck() const { return nullptr; }

 protected:
  // Run after a served call has updated the state above; never for an ignored call or a no-op.
  virtual void OnInitialize() {}
  virtual void OnShowBanner() {}
  virtual void OnHideBanner() {}
  virtual void OnShowInterstitial() {}
  Settings& settings_;
  std::function<void(const std::string&)> openLink_;
  std::function<int(int, int)> random_;

 private:
  bool CanServe() const;
  CallLog& log_;
  std::function<bool()> reachable_;
  bool initialized_ = false;
  bool bannerShown_ = false;
};

// House ads for the desktop and web: a banner strip along the bottom of the view and a full-screen
// card for our own games, made for children: nothing personalised, whatever "ConsentSet" says;
// the card can be closed at once with its big close button; it hides the banner while it shows.
// Its "Find out more" link asks a grown-up first (GrownUpCheck, on a keypad drawn in the card's
// place); only a passed check opens the store page, a wrong key asks a new question, and the
// close button or the back key closes the card.
std::unique_ptr<AdService> MakeHouseAds(Settings& settings, CallLog& log, std::function<bool()> reachable);
// Records calls only (the call log), shows nothing; for tests and headless runs.
std::unique_ptr<AdService> MakeRecordingAds(Settings& settings, CallLog& log, std::function<bool()> reachable);

}  // namespace tl
