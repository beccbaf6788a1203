// The ad service: its gates and call record for every service, consent, and the house ads'
// banner and full-screen card (input capture, closing, layout), drawn without a window.
#include "platform/ads/ads.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>

#include "platform/core/log.h"

namespace tl {
namespace {

using ::testing::ElementsAre;

using AdFactory = std::unique_ptr<AdService> (*)(Settings&, CallLog&, std::function<bool()>);

// Pairs a readable name with a factory, so the same gate tests run against each service. Both
// factories share one signature: settings, call log and a reachability check.
struct AdKind {
  const char* name;
  AdFactory make;
};

// "Ads.ShowBanner served", one line per record, all args included.
std::vector<std::string> Calls(const CallLog& log) {
  // Flattens each record to one string, so a test can compare the whole log, order included, in
  // one ElementsAre.
  std::vector<std::string> out;
  for (const CallRecord& r : log.Records()) {
    std::string line = r.call;
    for (const std::string& arg : r.args) line += " " + arg;
    out.push_back(line);
  }
  return out;
}

// ---- gates and the call log, the same for every service -----------------------------------------

void PrintTo(const AdKind& kind, std::ostream* os) { *os << kind.name; }

// Builds the service under test from the parameter and gives the test a switch for the network.
class AdsGates : public ::testing::TestWithParam<AdKind> {
 protected:
  // Order matters: ads_ is built from the settings, the log and reachable_, so they must be
  // declared before it. They are then also destroyed after it.
  Settings settings_{MakeMemoryStorage()};
  CallLog log_;
  bool reachable_ = true;
  // The lambda reads reachable_ through this at the time of the call, so flipping the flag
  // mid-test takes effect at once. GetParam() may be used here because gtest sets the parameter
  // before it builds the fixture.
  std::unique_ptr<AdService> ads_ = GetParam().make(settings_, log_, [this] { return reachable_; });
};

// The network is up here, so the missing Initialize alone must block the calls. Each one still
// leaves an "ignored" record.
TEST_P(AdsGates, NothingIsServedBeforeInitialize) {
  ads_->ShowBanner();
  ads_->ShowInterstitial();
  ads_->HideBanner();
  EXPECT_FALSE(ads_->BannerShown());
  EXPECT_FALSE(ads_->CatchesInput());
  EXPECT_THAT(Calls(log_),
              ElementsAre("Ads.ShowBanner ignored", "Ads.ShowInterstitial ignored", "Ads.HideBanner ignored"));
}

TEST_P(AdsGates, InitializeWaitsForTheNetwork) {
  reachable_ = false;
  // Without a network the call is logged but has no effect, so the service stays uninitialised and
  // the banner request after it is ignored too.
  ads_->Initialize();
  EXPECT_FALSE(ads_->Initialized());
  ads_->ShowBanner();
  EXPECT_FALSE(ads_->BannerShown());

  reachable_ = true;  // the game tries again later
  ads_->Initialize();
  // A repeated Initialize does no harm and is logged as served again, which is why the list below
  // has two such entries.
  ads_->Initialize();
  EXPECT_TRUE(ads_->Initialized());
  ads_->ShowBanner();
  // The request made while offline was dropped, not queued: the banner shows because of the second
  // ShowBanner.
  EXPECT_TRUE(ads_->BannerShown());
  EXPECT_THAT(Calls(log_), ElementsAre("Ads.Initialize ignored", "Ads.ShowBanner ignored", "Ads.Initialize served",
                                       "Ads.Initialize served", "Ads.ShowBanner served"));
}

// Drops the network after a good start and brings it back, checking that ignored calls change
// nothing in between.
TEST_P(AdsGates, NetworkLostDuringTheRunIgnoresCallsUntilItReturns) {
  ads_->Initialize();
  ads_->ShowBanner();
  reachable_ = false;
  ads_->HideBanner();
  // The ignored HideBanner leaves the banner as it was.
  EXPECT_TRUE(ads_->BannerShown());
  ads_->ShowInterstitial();
  // An ignored interstitial must not capture input, or the game would be stuck behind a card that
  // was not shown.
  EXPECT_FALSE(ads_->CatchesInput());
  ads_->Initialize();
  EXPECT_TRUE(ads_->Initialized()) << "losing the network does not undo initialisation";

  reachable_ = true;
  ads_->HideBanner();
  EXPECT_FALSE(ads_->BannerShown());
  ads_->HideBanner();  // nothing to hide: still served
  // Seven calls after the first two would not fit: the list is complete, so a call logged twice or
  // left out fails here.
  EXPECT_THAT(Calls(log_), ElementsAre("Ads.Initialize served", "Ads.ShowBanner served", "Ads.HideBanner ignored",
                                       "Ads.ShowInterstitial ignored", "Ads.Initialize ignored",
                                       "Ads.HideBanner served", "Ads.HideBanner served"));
}

// A new service gets all the gate tests by adding one entry; its name ends up in the test names.
INSTANTIATE_TEST_SUITE_P(Services, AdsGates,
                         ::testing::Values(AdKind{"Recording", &MakeRecordingAds}, AdKind{"House", &MakeHouseAds}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- consent ------------------------------------------------------------------------------------

class AdsConsent : public ::testing::TestWithParam<std::optional<int>> {};

// Both services start with consent given; the setting then changes under them. Starting from 1
// means a service that remembered the old value would answer true for 0 and fail.
TEST_P(AdsConsent, PersonalisedOnlyWithConsentSetToOneAndNeverByHouseAds) {
  Settings settings(MakeMemoryStorage());
  CallLog log;
  settings.SetInt("ConsentSet", 1);  // consent given when the services start...
  // The empty function stands for "no reachability check", which lets Initialize go through.
  auto recording = MakeRecordingAds(settings, log, {});
  auto house = MakeHouseAds(settings, log, {});
  recording->Initialize();
  house->Initialize();
  // ...then changed: each call reads the setting anew.
  if (GetParam()) {
    settings.SetInt("ConsentSet", *GetParam());
  } else {
    // The parameter without a value stands for a key that was never stored, which must count as no
    // consent.
    settings.DeleteKey("ConsentSet");
  }
  // An empty optional compares unequal to 1, so this one line covers the missing key as well as
  // the numbers.
  EXPECT_EQ(recording->WouldPersonalise(), GetParam() == 1);
  EXPECT_FALSE(house->WouldPersonalise());
}

// 2 and -1 are there to catch a test for "not zero" in place of "exactly 1".
INSTANTIATE_TEST_SUITE_P(Values, AdsConsent, ::testing::Values(std::nullopt, 0, 1, 2, -1));

// ---- house ads: the card ------------------------------------------------------------------------

// The close button sits just inside the top-right corner of the 9 x 6.5 card centred on the view.
constexpr Vec2 kClose{3.7f, 2.45f};

// Tests give positions in world units and this converts them to the screen position an event
// carries. Use the same viewport here and in Send, or the point will land elsewhere on other
// screen shapes.
InputEvent Pointer(InputEvent::Type type, Vec2 world, const Viewport& viewport, int pointer = 0) {
  InputEvent e;
  e.type = type;
  e.pointer = pointer;
  e.screen = viewport.WorldToScreen(world);
  return e;
}

// A house ad service that is initialised and ready, with helpers that pass it input and run a
// frame after each event.
class HouseAdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::Clear();
    // Without this the Show calls would be ignored. It also puts "Ads.Initialize served" at the
    // head of each expected log.
    ads_->Initialize();  // no reachability check given: always reachable
  }
  // Hands an event over the way the game does: only while the service catches input.
  void Send(const InputEvent& e, const Viewport& viewport) {
    // Once the card has closed, later events are dropped here, so a tap after closing does nothing
    // to the service.
    if (ads_->CatchesInput()) ads_->HandleInput(e, viewport);
    ads_->Update(1.0 / 60);
    ads_->Draw(canvas_, viewport);
  }
  // Press and release at one point by the same finger, with a frame between them.
  void Tap(Vec2 world, const Viewport& viewport = Viewport{}) {
    Send(Pointer(InputEvent::Type::PointerDown, world, viewport), viewport);
    Send(Pointer(InputEvent::Type::PointerUp, world, viewport), viewport);
  }

  Settings settings_{MakeMemoryStorage()};
  CallLog log_;
  // Has no backend, so it serves to run the drawing code; the test that looks at quads builds its
  // own canvas.
  Canvas canvas_{nullptr, "", ""};
  std::unique_ptr<AdService> ads_ = MakeHouseAds(settings_, log_, {});
};

TEST_F(HouseAdsTest, CardCatchesInputUntilItsCloseButtonIsTapped) {
  ads_->ShowInterstitial();
  // The card reaches from -4.5 to 4.5 across and -3.25 to 3.25 up. The points are its centre, its
  // top-left corner opposite the button, the place of the banner, and a spot outside the card.
  for (Vec2 elsewhere : {Vec2{0, 0}, Vec2{-3.8f, 2.9f}, Vec2{0, -4.5f}, Vec2{-7, 4.8f}}) {
    Tap(elsewhere);
    EXPECT_TRUE(ads_->CatchesInput()) << elsewhere.x << ", " << elsewhere.y;
  }
  Tap(kClose);
  EXPECT_FALSE(ads_->CatchesInput());
  // Taps and closing leave no record; the log holds just the calls made on the service.
  EXPECT_THAT(Calls(log_), ElementsAre("Ads.Initialize served", "Ads.ShowInterstitial served"));
}

// Asks for a second card between press and release. The release must still close the card, and no
// other card may appear behind it.
TEST_F(HouseAdsTest, SecondInterstitialWhileTheCardIsUpDoesNothingMore) {
  const Viewport viewport;
  ads_->ShowInterstitial();
  Send(Pointer(InputEvent::Type::PointerDown, kClose, viewport), viewport);
  ads_->ShowInterstitial();  // neither a second card nor a lost press
  Send(Pointer(InputEvent::Type::PointerUp, kClose, viewport), viewport);
  EXPECT_FALSE(ads_->CatchesInput()) << "one tap closes the one card";
  // The repeated request is logged as served although it changes nothing on screen.
  EXPECT_THAT(Calls(log_),
              ElementsAre("Ads.Initialize served", "Ads.ShowInterstitial served", "Ads.ShowInterstitial served"));
}

TEST_F(HouseAdsTest, BackKeyClosesTheCard) {
  ads_->ShowInterstitial();
  InputEvent back;
  // A back event needs no position or finger, so the rest of the event keeps its defaults.
  back.type = InputEvent::Type::Back;
  Send(back, Viewport{});
  EXPECT_FALSE(ads_->CatchesInput());
}

TEST_F(HouseAdsTest, BannerHidesWhileTheCardShowsAndReturnsAfter) {
  ads_->ShowBanner();
  ads_->ShowInterstitial();
  // BannerShown tells what is visible now, so it is false behind the card even though the banner
  // is still wanted.
  EXPECT_FALSE(ads_->BannerShown());
  Tap(kClose);
  EXPECT_TRUE(ads_->BannerShown());

  // Banner requests made while the card is up take effect once it closes.
  ads_->ShowInterstitial();
  // Hides the banner while it is already covered: the wish is stored, and after closing it must
  // not come back.
  ads_->HideBanner();
  Tap(kClose);
  EXPECT_FALSE(ads_->BannerShown());
  ads_->ShowInterstitial();
  ads_->ShowBanner();
  // The opposite case: a banner asked for during the card stays out of sight until the close.
  EXPECT_FALSE(ads_->BannerShown());
  Tap(kClose);
  EXPECT_TRUE(ads_->BannerShown());
}

// A press and a release, each with its own place and finger. The rows fill the fields by position,
// so a new field in the middle would shift their values.
struct Gesture {
  const char* name;
  Vec2 down, up;
  int downPointer = 0, upPointer = 0;
  Viewport viewport;
  // Whether this gesture alone should close the card.
  bool closes = false;
};

void PrintTo(const Gesture& g, std::ostream* os) { *os << g.name; }

class HouseAdsGesture : public HouseAdsTest, public ::testing::WithParamInterface<Gesture> {};

// Plays one gesture against a fresh card, compares the result with the row, then taps the button
// properly.
TEST_P(HouseAdsGesture, ClosesOnlyOnPressAndReleaseOfTheCloseButton) {
  const Gesture& g = GetParam();
  ads_->ShowInterstitial();
  Send(Pointer(InputEvent::Type::PointerDown, g.down, g.viewport, g.downPointer), g.viewport);
  // Moves the releasing finger to the release point first, as a real drag would, so a press that
  // slides off the button is covered.
  Send(Pointer(InputEvent::Type::PointerMove, g.up, g.viewport, g.upPointer), g.viewport);
  Send(Pointer(InputEvent::Type::PointerUp, g.up, g.viewport, g.upPointer), g.viewport);
  EXPECT_EQ(ads_->CatchesInput(), !g.closes);
  // A gesture that did not close leaves nothing half-pressed: a plain tap on the button still works.
  Tap(kClose, g.viewport);
  // For rows that already closed the card the extra tap is dropped by Send, so the check holds for
  // them as well.
  EXPECT_FALSE(ads_->CatchesInput());
}

// Two screen shapes, one 2.4 times as wide as high and one square, to show that the button is hit
// at the same world position on both.
const Viewport kWide{2400, 1000};
const Viewport kTall{1000, 1000};

// An offset of 0.69 lies just within half of 1.4, yet beyond the 0.6 half-width of the drawn
// button, so those two rows test the larger touch area. The last three rows show that place and
// finger must both match between press and release.
INSTANTIATE_TEST_SUITE_P(Gestures, HouseAdsGesture,
                         ::testing::Values(Gesture{"TapOnButton", kClose, kClose, 0, 0, {}, true},
                                           // The hit area is at least 1.4 x 1.4 world units around the button.
                                           Gesture{"TapNearLowerRightOfButton",
                                                   {kClose.x + 0.69f, kClose.y - 0.69f},
                                                   {kClose.x + 0.69f, kClose.y - 0.69f},
                                                   0,
                                                   0,
                                                   {},
                                                   true},
                                           Gesture{"TapNearUpperLeftOfButton",
                                                   {kClose.x - 0.69f, kClose.y + 0.69f},
                                                   {kClose.x - 0.69f, kClose.y + 0.69f},
                                                   0,
                                                   0,
                                                   {},
                                                   true},
                                           Gesture{"TapOnButtonWideScreen", kClose, kClose, 0, 0, kWide, true},
                                           Gesture{"TapOnButtonSquareScreen", kClose, kClose, 0, 0, kTall, true},
                                           Gesture{"SecondFingerTapsButton", kClose, kClose, 1, 1, {}, true},
                                           Gesture{"TapOnCard", {0, 0}, {0, 0}, 0, 0, {}, false},
                                           Gesture{"TapOnDimmedGame", {-6.5f, 4.5f}, {-6.5f, 4.5f}, 0, 0, kWide, false},
                                           Gesture{"PressOnButtonReleaseOnCard", kClose, {0, 0}, 0, 0, {}, false},
                                           Gesture{"PressOnCardReleaseOnButton", {0, 0}, kClose, 0, 0, {}, false},
                                           Gesture{"OtherFingerReleasesOnButton", kClose, kClose, 0, 1, {}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- house ads: what is drawn -------------------------------------------------------------------

// A backend that hands out texture ids and draws nothing; Canvas then fills its DrawList.
class NullDrawBackend : public RenderBackend {
 public:
  // Ids count up from 1, so textures stay distinct and none gets 0.
  TextureId CreateTexture(int, int, const uint8_t*) override { return ++lastId_; }
  void UpdateTexture(TextureId, int, int, const uint8_t*) override {}
  void Draw(const DrawList&, const Viewport&) override {}
  // Reports failure, since there is no picture to read; the test inspects the draw list instead.
  bool ReadPixels(std::vector<uint8_t>&, int&, int&) override { return false; }

 private:
  TextureId lastId_ = 0;
};

// World rectangles of every quad drawn, in draw order.
std::vector<Rect> QuadRects(const DrawList& list) {
  // Relies on quads being stored as four vertices in a row.
  std::vector<Rect> out;
  const auto& v = list.Vertices();
  for (size_t i = 0; i + 3 < v.size(); i += 4) {
    // Starts from the quad's own first corner, so the minimum and maximum need no made-up limits.
    Rect r{v[i].x, v[i].y, v[i].x, v[i].y, false};
    // Takes the bounds of all four corners, so their order does not matter.
    for (size_t k = i; k < i + 4; ++k) {
      r.minX = std::min(r.minX, v[k].x), r.maxX = std::max(r.maxX, v[k].x);
      r.minY = std::min(r.minY, v[k].y), r.maxY = std::max(r.maxY, v[k].y);
    }
    out.push_back(r);
  }
  return out;
}

// Index of the first quad covering `want` (to 0.01 world units), or -1.
int FindQuad(const std::vector<Rect>& quads, const Rect& want) {
  // Returns the lowest match, which counts as a position in draw order: a quad with a higher index
  // is painted over it.
  for (size_t i = 0; i < quads.size(); ++i) {
    const Rect& q = quads[i];
    if (std::abs(q.minX - want.minX) < 0.01f && std::abs(q.maxX - want.maxX) < 0.01f &&
        std::abs(q.minY - want.minY) < 0.01f && std::abs(q.maxY - want.maxY) < 0.01f) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Draws twice into one canvas, first with the banner alone and then with the card up, and compares
// the rectangles in the draw list.
TEST_F(HouseAdsTest, DrawsBannerAloneThenCardAboveADimmedWorldWithoutTheBanner) {
  NullDrawBackend backend;
  // The paths are made up, so the layout is tested without art or font files.
  Canvas canvas(&backend, "/nonexistent-art", "/nonexistent-font.ttf");
  // Spans x from -7.5 to 7.5 and y from -5 to -4.
  const Rect banner = Rect::FromCenter({0, -4.5f}, {15, 1});
  const Rect card = Rect::FromCenter({0, 0}, {9, 6.5f});

  ads_->ShowBanner();
  ads_->Draw(canvas, kWide);
  std::vector<Rect> quads = QuadRects(canvas.List());
  EXPECT_NE(FindQuad(quads, banner), -1);
  EXPECT_EQ(FindQuad(quads, card), -1);

  // Drops the first picture; its banner quad would otherwise still be found by the last check.
  canvas.List().Clear();
  ads_->ShowInterstitial();
  ads_->Draw(canvas, kWide);
  quads = QuadRects(canvas.List());
  // The dimmer must cover exactly what this viewport shows, so on a wide screen it is wider than
  // the card by far.
  const int dim = FindQuad(quads, kWide.VisibleWorld());
  const int cardAt = FindQuad(quads, card);
  ASSERT_NE(dim, -1);
  // Has to stop the test, because cardAt is used below as the place to start searching.
  ASSERT_NE(cardAt, -1);
  EXPECT_LT(dim, cardAt) << "the dimmer lies under the card";
  EXPECT_EQ(FindQuad(quads, banner), -1) << "no banner while the card shows";
  // The close button: 1.2 x 1.2, drawn above the card, inside its top-right corner.
  bool closeFound = false;
  // Starting after the card means a match is known to be drawn on top of it.
  for (size_t i = cardAt + 1; i < quads.size(); ++i) {
    const Vec2 size = quads[i].Size(), centre = quads[i].Center();
    // Size picks out the button, and the centre must lie in the upper right part of the card; text
    // or icon quads of other sizes are passed over.
    if (std::abs(size.x - 1.2f) < 0.01f && std::abs(size.y - 1.2f) < 0.01f && centre.x > 2.5f && centre.y > 1.5f) {
      // The card ends at 4.5 and 3.25, so the button may not stick out past those edges.
      closeFound = quads[i].maxX <= card.maxX + 0.01f && quads[i].maxY <= card.maxY + 0.01f;
    }
  }
  EXPECT_TRUE(closeFound);
}

// ---- house ads: the card's link behind the grown-up check -------------------------------------

constexpr Vec2 kLink{2.3f, -2.45f};  // "Find out more" on the card's lower right
// Centre of the close button on the number check, which sits a little further out than the one on
// the ad.
constexpr Vec2 kGateClose{4.3f, 2.6f};

Vec2 Key(int digit) {
  return {0.9f + static_cast<float>((digit - 1) % 3 - 1) * 1.25f, 0.3f - ((digit - 1) / 3) * 1.2f};
}

enum class LinkAnswer { Right, WrongFirst, WrongLast, Closed, Back };
struct LinkCase {
  const char* name;
  LinkAnswer answer;
};
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

// Collects the addresses the service asks to open, so no real page is opened and the test can
// count them.
class HouseAdsLink : public HouseAdsTest, public ::testing::WithParamInterface<LinkCase> {
 protected:
  void SetUp() override {
    // The base set-up must run first, since it initialises the service.
    HouseAdsTest::SetUp();
    ads_->SetLinkOpener([this](const std::string& url) { opened_.push_back(url); });
  }
  std::vector<std::string> opened_;
};

// Opens the check from the card, answers it in one of five ways, and looks at what was opened. It
// then shows another card to see that nothing carried over.
TEST_P(HouseAdsLink, OpensTheStorePageOnlyAfterTheRightNumbersAndOnlyOnce) {
  ads_->ShowInterstitial();
  EXPECT_EQ(ads_->LinkCheck(), nullptr);
  Tap(kLink);
  ASSERT_NE(ads_->LinkCheck(), nullptr) << "the link asks first";
  EXPECT_TRUE(opened_.empty());
  EXPECT_TRUE(ads_->CatchesInput());
  // Keeps the first question, because a wrong key replaces it and the old numbers are needed again
  // at the end.
  const auto digits = ads_->LinkCheck()->Digits();
  // Gives another digit that is still on the pad: 4 becomes 5, and 9 wraps round to 1.
  auto wrong = [](int d) { return d % 9 + 1; };
  switch (GetParam().answer) {
    case LinkAnswer::Right:
      for (int d : digits) Tap(Key(d));
      break;
    case LinkAnswer::WrongFirst:
      Tap(Key(wrong(digits[0])));
      break;
    case LinkAnswer::WrongLast:
      // Two right digits first, so the error comes at the last moment, when the check is one tap
      // from passing.
      Tap(Key(digits[0]));
      Tap(Key(digits[1]));
      Tap(Key(wrong(digits[2])));
      break;
    case LinkAnswer::Closed:
      // Leaves the check half answered, so a leftover digit could show up on the next card.
      Tap(Key(digits[0]));
      Tap(kGateClose);
      break;
    case LinkAnswer::Back: {
      InputEvent back;
      back.type = InputEvent::Type::Back;
      Send(back, Viewport{});
      break;
    }
  }
  const bool wrongKey = GetParam().answer == LinkAnswer::WrongFirst || GetParam().answer == LinkAnswer::WrongLast;
  if (wrongKey) {
    // The card stays on the check with a new question from the start; its numbers open the link.
    ASSERT_NE(ads_->LinkCheck(), nullptr) << "a wrong key keeps the check up";
    // Progress starts again at zero; the two right digits of WrongLast must not count towards the
    // new question.
    EXPECT_EQ(ads_->LinkCheck()->Tapped(), 0);
    EXPECT_TRUE(opened_.empty());
    // Asks the check for its numbers again, since the first set no longer applies.
    for (int d : ads_->LinkCheck()->Digits()) Tap(Key(d));
  }
  EXPECT_FALSE(ads_->CatchesInput()) << "a pass, the close button and the back key close the card";
  // The wrong-key cases count as passed because they were answered correctly on the second
  // question.
  const bool passed = GetParam().answer == LinkAnswer::Right || wrongKey;
  if (passed)
    EXPECT_THAT(opened_, ElementsAre("market://details?id=com.tinkerlab.experiments"));
  else
    EXPECT_TRUE(opened_.empty());

  // The next card starts on the ad again, not on a check left over.
  ads_->ShowInterstitial();
  EXPECT_EQ(ads_->LinkCheck(), nullptr);
  for (int d : digits) Tap(Key(d));
  // Repeats the old answer on a new card: the count must not grow, so an earlier pass cannot open
  // the link a second time.
  EXPECT_EQ(opened_.size(), passed ? 1u : 0u);
}

// Plain TEST_F on a fixture with parameters: it runs once and must not call GetParam().
TEST_F(HouseAdsLink, AsksTheQuestionDrawnFromTheSourceItIsGiven) {
  const int draws[] = {4, 8, 2};
  int next = 0;
  // Set before the card is shown, so it is in place whenever the question is drawn. The bounds
  // passed in are part of what is tested.
  ads_->SetRandom([&](int lo, int hi) {
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 10);
    // Wraps after three draws, so asking for more repeats 4, 8, 2 instead of reading past the
    // array.
    return draws[next++ % 3];
  });
  ads_->ShowInterstitial();
  Tap(kLink);
  ASSERT_NE(ads_->LinkCheck(), nullptr);
  // The digits must be asked in the order they were drawn.
  EXPECT_THAT(ads_->LinkCheck()->Digits(), ElementsAre(4, 8, 2));
}

INSTANTIATE_TEST_SUITE_P(Answers, HouseAdsLink,
                         ::testing::Values(LinkCase{"Right", LinkAnswer::Right},
                                           LinkCase{"WrongFirst", LinkAnswer::WrongFirst},
                                           LinkCase{"WrongLast", LinkAnswer::WrongLast},
                                           LinkCase{"Closed", LinkAnswer::Closed}, LinkCase{"Back", LinkAnswer::Back}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tl
