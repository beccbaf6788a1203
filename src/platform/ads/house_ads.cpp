// House ads: our own games on a bottom banner and a full-screen card, drawn by the game itself.
// Made for children: nothing personalised or sent anywhere, the card closes at once, taps on it go nowhere.
#include "platform/ads/ads.h"

namespace tl {
namespace {

// Layout in world units, on the 15 x 10 view centred on the origin.
const Rect kBanner = Rect::FromCenter({0, -4.5f}, {15, 1});
const Rect kCard = Rect::FromCenter({0, 0}, {9, 6.5f});
// The close button sits just inside the card's top-right corner; its hit area is larger than the
// picture so small fingers find it.
constexpr Vec2 kCloseSize{1.2f, 1.2f};
constexpr Vec2 kCloseHitSize{1.6f, 1.6f};
const Vec2 kCloseCentre{kCard.maxX - 0.8f, kCard.maxY - 0.8f};
// The "Ad" tag in the card's top-left corner, so a child can tell the card is an ad.
const Rect kAdTag = Rect::FromCenter({kCard.minX + 0.6f, kCard.maxY - 0.4f}, {0.9f, 0.5f});

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kDim{0.08f, 0.10f, 0.24f, 0.7f};  // navy over the game
constexpr Color kTagBack{1, 1, 1, 0.9f};
constexpr Color kPressed{0.8f, 0.8f, 0.8f, 1};

class HouseAds final : public AdService {
 public:
  using AdService::AdService;

  // The game's banner request stands while the card covers it; the banner returns with the card closed.
  bool BannerShown() const override { return AdService::BannerShown() && !cardShown_; }
  bool WouldPersonalise() const override { return false; }
  bool CatchesInput() const override { return cardShown_; }

  void Draw(Canvas& canvas, const Viewport& viewport) override {
    if (BannerShown()) canvas.DrawImage("ads/banner", kBanner, kWhite);
    if (!cardShown_) return;
    canvas.DrawRect(viewport.VisibleWorld(), kDim);
    canvas.DrawImage("ads/card", kCard, kWhite);
    canvas.DrawRect(kAdTag, kTagBack);
    TextStyle tag;
    tag.size = 0.4f;
    canvas.DrawText("Ad", kAdTag.Center(), tag);
    canvas.DrawImage("ui/button_close", Rect::FromCenter(kCloseCentre, kCloseSize),
                     pressedPointer_ >= 0 ? kPressed : kWhite);
  }

  // A press and a release of the same pointer, both on the close button, close the card. Every
  // other tap does nothing: no store page opens from a child's tap.
  void HandleInput(const InputEvent& event, const Viewport& viewport) override {
    if (!cardShown_) return;
    const Rect closeHit = Rect::FromCenter(kCloseCentre, kCloseHitSize);
    switch (event.type) {
      case InputEvent::Type::PointerDown:
        if (pressedPointer_ < 0 && closeHit.Contains(viewport.ScreenToWorld(event.screen))) {
          pressedPointer_ = event.pointer;
        }
        break;
      case InputEvent::Type::PointerUp:
        if (event.pointer == pressedPointer_) {
          pressedPointer_ = -1;
          if (closeHit.Contains(viewport.ScreenToWorld(event.screen))) CloseCard();
        }
        break;
      case InputEvent::Type::Back:
        CloseCard();
        break;
      default:
        break;
    }
  }

 protected:
  void OnShowInterstitial() override {
    if (cardShown_) return;  // one card at a time
    cardShown_ = true;
    pressedPointer_ = -1;
  }

 private:
  void CloseCard() {
    cardShown_ = false;
    pressedPointer_ = -1;
  }

  bool cardShown_ = false;
  int pressedPointer_ = -1;  // the pointer that went down on the close button, -1: none
};

}  // namespace

std::unique_ptr<AdService> MakeHouseAds(Settings& settings, CallLog& log, std::function<bool()> reachable) {
  return std::make_unique<HouseAds>(settings, log, std::move(reachable));
}

}  // namespace tl
