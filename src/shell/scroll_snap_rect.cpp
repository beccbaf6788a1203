// The selection carousel: page layout, the snap decision at the end of a drag, and the easing
// toward the chosen page.
#include "shell/scroll_snap_rect.h"

#include <algorithm>
#include <string>

#include "platform/core/log.h"
#include "shell/game_manager.h"
#include "shell/stars.h"

namespace tl {

namespace {
// Squared canvas units: nearer than half a unit, the easing lands exactly.
constexpr float kArrivedSquared = 0.25f;
// The thresholds are exclusive: a drag of exactly the threshold distance or time is no fast
// swipe. Float positions and a clock summed from 1/60 s steps land a hair either side of an
// exact value, so each side keeps this margin (far below a pixel and a frame).
constexpr float kDistanceMargin = 0.05f;  // canvas units
constexpr double kTimeMargin = 1e-4;      // seconds

float SquaredDistance(Vec2 a, Vec2 b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}
}  // namespace

void ScrollSnapRect::Bind(FieldBinder& b) {
  b.Field("fastSwipeThresholdTime", fastSwipeThresholdTime);
  b.Field("fastSwipeThresholdDistance", fastSwipeThresholdDistance);
  b.Field("decelerationRate", decelerationRate);
  b.Field("startingPage", startingPage);
  b.Field("prevButton", prevButton);
  b.Field("nextButton", nextButton);
  b.Method("NextScreen", this, &ScrollSnapRect::NextScreen);
  b.Method("PreviousScreen", this, &ScrollSnapRect::PreviousScreen);
  b.Method("SetPage", this, &ScrollSnapRect::SetPage);
  b.Method("LerpToPage", this, &ScrollSnapRect::LerpToPage);
}

void ScrollSnapRect::Awake() {
  const ScrollView* view = gameObject()->scrollView();
  if (!view || !view->content) return;
  GameObject* pages = view->content;
  for (int i = 0; i < pages->childCount(); ++i) {
    GameObject* page = pages->GetChild(i);
    const float z = page->localPosition().z;
    const float step = static_cast<float>(i);
    page->SetLocalPosition(view->horizontal ? Vec3{step * view->size.x, 0, z} : Vec3{0, -step * view->size.y, z});
  }
}

void ScrollSnapRect::Start() {
  const GameManager* services = GameManager::Instance();
  const int pageer = services ? services->pageer : 2;  // no services object: a fresh run's value
  if (pageer >= kFirstExperimentScene) {
    Debug::Log(std::to_string(pageer));
    startingPage = pageer - 2;
  } else {
    startingPage = 0;
  }

  _scrollRectComponent = gameObject()->scrollView();
  if (!_scrollRectComponent || !_scrollRectComponent->content) {
    Debug::Warn("ScrollSnapRect on \"" + gameObject()->Path() + "\": no scroll view with a content to page");
    _scrollRectComponent = nullptr;
    return;
  }
  const Vec2 size = _scrollRectComponent->size;
  _scrollRectRect = Rect::FromCenter({0, 0}, {size.x * kCanvasUnitsPerWorldUnit, size.y * kCanvasUnitsPerWorldUnit});
  _container = _scrollRectComponent->content;
  _pageCount = _container->childCount();
  startingPage = std::min(startingPage, std::max(0, _pageCount - 1));  // the last page the scene holds

  const bool h = _scrollRectComponent->horizontal, v = _scrollRectComponent->vertical;
  if (h != v) {
    _horizontal = h;
  } else {
    Debug::Warn("Confusing setting of horizontal/vertical direction. Default set to horizontal.");
    _horizontal = true;
  }

  _lerp = false;
  SetPagePositions();
  SetPage(startingPage);

  if (nextButton && nextButton->button()) nextButton->button()->onClick = [this] { NextScreen(); };
  if (prevButton && prevButton->button()) prevButton->button()->onClick = [this] { PreviousScreen(); };
}

void ScrollSnapRect::Update() {
  if (!_lerp || !_container) return;
  // The easing owns the content: inertia left over from the drag would push it past the page
  // and drag the arrival out for seconds.
  _scrollRectComponent->velocity = {};
  const float t = std::min(decelerationRate * Time::deltaTime(), 1.0f);
  const Vec2 from = ContainerPosition();
  const Vec2 to{from.x + (_lerpTo.x - from.x) * t, from.y + (_lerpTo.y - from.y) * t};
  if (SquaredDistance(to, _lerpTo) < kArrivedSquared) {
    SetContainerPosition(_lerpTo);
    _lerp = false;
  } else {
    SetContainerPosition(to);
  }
}

void ScrollSnapRect::SetPagePositions() {
  if (!_container) return;
  const int s = static_cast<int>(_horizontal ? _scrollRectRect.Size().x : _scrollRectRect.Size().y);
  const int n = _pageCount;
  _fastSwipeThresholdMaxLimit = s;
  // The engine's content has no size of its own; only its position matters.
  SetContainerPosition(_horizontal ? Vec2{static_cast<float>(n * s / 2), 0} : Vec2{0, static_cast<float>(n * s / 2)});

  _pagePositions.clear();
  for (int i = 0; i < n; ++i) {
    const Vec2 page = _horizontal ? Vec2{static_cast<float>(s / 2 - n * s / 2 + i * s), 0}
                                  : Vec2{0, static_cast<float>(n * s / 2 - s / 2 - i * s)};
    GameObject* child = _container->GetChild(i);
    const float z = child->localPosition().z;
    child->SetLocalPosition({page.x / kCanvasUnitsPerWorldUnit, page.y / kCanvasUnitsPerWorldUnit, z});
    _pagePositions.push_back({-page.x, -page.y});
  }
}

void ScrollSnapRect::SetPage(int aPageIndex) {
  if (_pageCount <= 0) return;
  aPageIndex = std::clamp(aPageIndex, 0, _pageCount - 1);
  SetContainerPosition(_pagePositions[static_cast<size_t>(aPageIndex)]);
  _currentPage = aPageIndex;
}

void ScrollSnapRect::LerpToPage(int aPageIndex) {
  if (_pageCount <= 0) return;
  aPageIndex = std::clamp(aPageIndex, 0, _pageCount - 1);
  _lerpTo = _pagePositions[static_cast<size_t>(aPageIndex)];
  _lerp = true;
  _currentPage = aPageIndex;
}

void ScrollSnapRect::NextScreen() { LerpToPage(_currentPage + 1); }
void ScrollSnapRect::PreviousScreen() { LerpToPage(_currentPage - 1); }

int ScrollSnapRect::GetNearestPage() const {
  const Vec2 at = ContainerPosition();
  int nearest = 0;
  float best = 0;
  for (int i = 0; i < _pageCount; ++i) {
    const float d = SquaredDistance(at, _pagePositions[static_cast<size_t>(i)]);
    if (i == 0 || d < best) nearest = i, best = d;
  }
  return nearest;
}

void ScrollSnapRect::OnBeginDrag(Vec2) {
  _lerp = false;
  _dragging = false;
}

void ScrollSnapRect::OnDrag(Vec2) {
  if (_dragging) return;
  _dragging = true;
  _timeStamp = Time::unscaledTime();
  _startPosition = ContainerPosition();
}

void ScrollSnapRect::OnEndDrag(Vec2) {
  if (!_container) return;
  const Vec2 at = ContainerPosition();
  const float d = _horizontal ? _startPosition.x - at.x : at.y - _startPosition.y;
  const float distance = std::fabs(d);
  // Without a move since the drag began there is no start to time from: rest on the nearest page.
  const bool fast = _dragging && Time::unscaledTime() - _timeStamp < fastSwipeThresholdTime - kTimeMargin &&
                    distance > fastSwipeThresholdDistance + kDistanceMargin &&
                    distance < _fastSwipeThresholdMaxLimit - kDistanceMargin;
  if (fast)
    LerpToPage(d > 0 ? _currentPage + 1 : _currentPage - 1);
  else
    LerpToPage(GetNearestPage());
  _dragging = false;
}

Vec2 ScrollSnapRect::ContainerPosition() const {
  if (!_container) return {};
  const Vec3 offset = _container->position() - gameObject()->position();
  return {offset.x * kCanvasUnitsPerWorldUnit, offset.y * kCanvasUnitsPerWorldUnit};
}

void ScrollSnapRect::SetContainerPosition(Vec2 anchored) {
  const Vec3 origin = gameObject()->position();
  const float z = _container->position().z;
  _container->SetPosition(
      {origin.x + anchored.x / kCanvasUnitsPerWorldUnit, origin.y + anchored.y / kCanvasUnitsPerWorldUnit, z});
}

// ---- the marks ---------------------------------------------------------------------------------

void CarouselMarks::Bind(FieldBinder& b) {
  b.Field("carousel", carousel);
  b.Field("stars", stars);
  b.Field("dots", dots);
}

void CarouselMarks::Start() {
  // The dots stand in a row centred on their parent, one a page.
  const float middle = (static_cast<float>(dots.size()) - 1) / 2;
  for (size_t i = 0; i < dots.size(); ++i)
    if (GameObject* dot = dots[i]) {
      const Vec3 at = dot->localPosition();
      dot->SetLocalPosition({(static_cast<float>(i) - middle) * kDotSpacing, at.y, at.z});
    }
  for (size_t i = 0; i < stars.size(); ++i)
    if (stars[i]) stars[i]->SetActive(HasStar(kFirstExperimentScene + static_cast<int>(i)));
  dotPage_ = -1;
}

void CarouselMarks::Update() {
  // The carousel starts in the same frame, before or after this script: follow it from when it has.
  if (!carousel || carousel->PageCount() <= 0) return;
  ShowPage(carousel->GetNearestPage());
}

void CarouselMarks::ShowPage(int page) {
  if (page == dotPage_) return;
  dotPage_ = page;
  for (size_t i = 0; i < dots.size(); ++i) {
    GameObject* dot = dots[i];
    if (!dot || !dot->sprite()) continue;
    const bool here = static_cast<int>(i) == page;
    dot->sprite()->color = here ? kCurrentDotColor : kDotColor;
    const float s = here ? kCurrentDotScale : 1.0f;
    dot->SetLocalScale({s, s, 1});
  }
  auto grey = [](GameObject* arrow, bool atEnd) {
    if (arrow && arrow->sprite()) arrow->sprite()->color = atEnd ? kGreyArrowColor : kArrowColor;
  };
  grey(carousel->prevButton, page <= 0);
  grey(carousel->nextButton, page >= carousel->PageCount() - 1);
}

}  // namespace tl
