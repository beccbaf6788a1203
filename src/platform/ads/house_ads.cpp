// House ads: our own games on a bottom banner and a full-screen card, drawn by the game itself.
// Made for children: nothing personalised or sent anywhere, the card closes at once, and its one
// link opens only after a grown-up has passed the check drawn in the card's place.
#include <string>

#include "platform/ads/ads.h"
#include "platform/core/seeded_random.h"
#include "platform/text/texts.h"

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
// The "Ad" tag in the card's top-left corner, so a child can tell the card is an ad; wide enough
// for the word in every language, clear of the game's name.
const Rect kAdTag = Rect::FromCenter({kCard.minX + 1.25f, kCard.maxY - 0.4f}, {2.0f, 0.5f});
// The card's line under the game's name, and the banner's line right of its flask.
const Vec2 kCardLine{0, 1.5f};
const Vec2 kBannerLine{0.2f, -4.5f};
// The card's link, on the grass of its lower right.
const Rect kLink = Rect::FromCenter({2.3f, -2.45f}, {3.4f, 0.95f});
constexpr const char* kLinkUrl = "market://details?id=com.tinkerlab.experiments";

// The grown-up check in the card's place: the scenes' "Ask a grown-up" panel, drawn here because
// the card sits above every scene.
const Rect kGate = Rect::FromCenter({0, 0}, {10, 6.5f});
const Vec2 kGateClose{4.3f, 2.6f};
constexpr Vec2 kKeySize{1.1f, 1.1f};
Vec2 KeyCentre(int digit) {  // 1..9 on a 3 x 3 keypad right of the middle
  const int r = (digit - 1) / 3, c = (digit - 1) % 3;
  return {0.9f + static_cast<float>(c - 1) * 1.25f, 0.3f - static_cast<float>(r) * 1.2f};
}

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kNavy{0.17f, 0.18f, 0.26f, 1};
constexpr Color kDim{0.08f, 0.10f, 0.24f, 0.7f};  // navy over the game
constexpr Color kTagBack{1, 1, 1, 0.9f};
constexpr Color kPressed{0.8f, 0.8f, 0.8f, 1};

// What a press went down on.
constexpr int kNothing = -1, kClose = 0, kLinkTarget = 10;  // 1..9: the keys

class HouseAds final : public AdService {
 public:
  using AdService::AdService;

  // The game's banner request stands while the card covers it; the banner returns with the card closed.
  bool BannerShown() const override { return AdService::BannerShown() && !cardShown_; }
  bool WouldPersonalise() const override { return false; }
  bool CatchesInput() const override { return cardShown_; }
  const GrownUpCheck* LinkCheck() const override { return cardShown_ && check_.Asking() ? &check_ : nullptr; }

  void Draw(Canvas& canvas, const Viewport& viewport) override {
    if (BannerShown()) {
      canvas.DrawImage("ads/banner", kBanner, kWhite);
      TextStyle line;
      line.size = 0.44f;
      canvas.DrawText(Texts::Game("game:ad-banner"), kBannerLine, line);
    }
    if (!cardShown_) return;
    canvas.DrawRect(viewport.VisibleWorld(), kDim);
    if (check_.Asking()) {
      DrawGate(canvas);
      return;
    }
    canvas.DrawImage("ads/card", kCard, kWhite);
    TextStyle cardLine;
    cardLine.size = 0.54f;
    cardLine.wrapWidth = kCard.maxX - kCard.minX - 1;
    canvas.DrawText(Texts::Game("game:ad-card-line"), kCardLine, cardLine);
    canvas.DrawRect(kAdTag, kTagBack);
    TextStyle tag;
    tag.size = 0.4f;
    canvas.DrawText(Texts::Game("game:ad-tag"), kAdTag.Center(), tag);
    canvas.DrawImage("ui/button_link", kLink, Tint(kLinkTarget));
    TextStyle link;
    link.size = 0.4f;
    link.color = kWhite;
    canvas.DrawText(Texts::Game("game:ad-link"), kLink.Center(), link);
    canvas.DrawImage("ui/button_close", Rect::FromCenter(kCloseCentre, kCloseSize), Tint(kClose));
  }

  // A press and a release of the same pointer on the same control act; every other tap does
  // nothing. The link asks the grown-up check; a passed check opens the page, a wrong key asks
  // a new question, and the close button and the back key close the card.
  void HandleInput(const InputEvent& event, const Viewport& viewport) override {
    if (!cardShown_) return;
    switch (event.type) {
      case InputEvent::Type::PointerDown:
        if (pressedPointer_ < 0) {
          const int target = TargetAt(viewport.ScreenToWorld(event.screen));
          if (target != kNothing) pressedPointer_ = event.pointer, pressed_ = target;
        }
        break;
      case InputEvent::Type::PointerUp:
        if (event.pointer == pressedPointer_) {
          const int target = pressed_;
          pressedPointer_ = -1;
          pressed_ = kNothing;
          if (TargetAt(viewport.ScreenToWorld(event.screen)) == target) Act(target);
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
    pressed_ = kNothing;
    check_ = GrownUpCheck{};
  }

 private:
  int TargetAt(Vec2 world) const {
    if (check_.Asking()) {
      if (Rect::FromCenter(kGateClose, kCloseHitSize).Contains(world)) return kClose;
      for (int d = 1; d <= 9; ++d)
        if (Rect::FromCenter(KeyCentre(d), kKeySize).Contains(world)) return d;
      return kNothing;
    }
    if (Rect::FromCenter(kCloseCentre, kCloseHitSize).Contains(world)) return kClose;
    if (kLink.Contains(world)) return kLinkTarget;
    return kNothing;
  }

  void Act(int target) {
    if (target == kClose) {
      CloseCard();
    } else if (target == kLinkTarget) {
      AskCheck();
    } else {
      const GrownUpCheck::Result r = check_.Tap(target);
      if (r == GrownUpCheck::Result::Waiting) return;
      // A wrong key asks afresh: closing would let the next guess reach the card's link again.
      if (r == GrownUpCheck::Result::Failed) {
        AskCheck();
        return;
      }
      CloseCard();
      if (openLink_) openLink_(kLinkUrl);
    }
  }

  void AskCheck() {
    if (random_)
      check_.Ask(random_);
    else
      check_.Ask([this](int lo, int hi) { return ownRandom_.Range(lo, hi); });
  }

  void DrawGate(Canvas& canvas) const {
    canvas.DrawImage("ui/panel", kGate, kWhite);
    TextStyle title;
    title.size = 0.55f;
    title.color = kWhite;
    canvas.DrawText(Texts::Game("game:ad-gate-title"), {0, 2.62f}, title);
    TextStyle question;
    question.size = 0.45f;
    question.color = kNavy;
    question.wrapWidth = 9.2f;
    canvas.DrawText(check_.Question(), {0, 1.45f}, question);
    canvas.DrawImage("ui/gate_lock", Rect::FromCenter({-3.1f, -0.35f}, {1.6f, 1.92f}), kWhite);
    TextStyle note;
    note.size = 0.3f;
    note.color = kNavy;
    note.wrapWidth = 2.9f;
    canvas.DrawText(Texts::Game("game:ad-gate-note"), {-3.1f, -2.05f}, note);
    TextStyle digit;
    digit.size = 0.62f;
    digit.color = kNavy;
    for (int d = 1; d <= 9; ++d) {
      canvas.DrawImage("ui/gate_key", Rect::FromCenter(KeyCentre(d), kKeySize), Tint(d));
      canvas.DrawText(std::to_string(d), KeyCentre(d), digit);
    }
    canvas.DrawImage("ui/button_close", Rect::FromCenter(kGateClose, kCloseSize), Tint(kClose));
  }

  Color Tint(int target) const { return pressedPointer_ >= 0 && pressed_ == target ? kPressed : kWhite; }

  void CloseCard() {
    cardShown_ = false;
    pressedPointer_ = -1;
    pressed_ = kNothing;
    check_ = GrownUpCheck{};
  }

  bool cardShown_ = false;
  int pressedPointer_ = -1;  // the pointer that went down on a control, -1: none
  int pressed_ = kNothing;   // the control it went down on
  GrownUpCheck check_;       // asking while the card shows the grown-up check
  SeededRandom ownRandom_;   // draws the questions when no source was set
};

}  // namespace

std::unique_ptr<AdService> MakeHouseAds(Settings& settings, CallLog& log, std::function<bool()> reachable) {
  return std::make_unique<HouseAds>(settings, log, std::move(reachable));
}

}  // namespace tl
