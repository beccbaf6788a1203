// Paging for the selection scene's carousel: lays the pages of a scroll view's content side by
// side, picks the page to rest on when a drag ends, and eases the content there.
#pragma once

#include <vector>

#include "platform/engine/engine.h"

namespace tl {

// Sits on the object that carries the scroll view. The scroll view's content is the container;
// its children are the pages, in order. Positions of the container ("anchored positions") are in
// canvas units (100 per world unit), measured from the scroll view object's position; the page
// size is the scroll view's width (or height) in canvas units, truncated to a whole number.
//
// At start the carousel opens on page GameManager::pageer - 2 (0 below scene 3, at most the last page). A
// drag that ends quickly (shorter than fastSwipeThresholdTime) after moving the content by more
// than fastSwipeThresholdDistance and less than a page advances exactly one page in its
// direction; any other drag rests on the page nearest to where the content was let go.
class ScrollSnapRect : public Script {
  TL_SCRIPT(ScrollSnapRect)

 public:
  float fastSwipeThresholdTime = 0.3f;   // seconds of unscaled time
  int fastSwipeThresholdDistance = 100;  // canvas units
  float decelerationRate = 10;           // per second: a frame eases this x its duration of the way left
  int startingPage = 0;                  // replaced at start
  GameObject* prevButton = nullptr;      // optional push controls, bound at start
  GameObject* nextButton = nullptr;

  // Pages made from one entry all stand at the content's origin: until Start lays them out, they
  // stand side by side, so the scene's first frame shows the first page alone.
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnBeginDrag(Vec2 pointer) override;
  void OnDrag(Vec2 pointer) override;
  void OnEndDrag(Vec2 pointer) override;

  void NextScreen();
  void PreviousScreen();
  // Shows page aPageIndex (clamped to the pages there are) at once, without easing.
  void SetPage(int aPageIndex);
  // Eases to page aPageIndex (clamped to the pages there are).
  void LerpToPage(int aPageIndex);
  // The page whose resting position is nearest the container's; the lower index on a tie.
  int GetNearestPage() const;
  // Places the pages one page size apart and records the container position that shows each.
  void SetPagePositions();

  void Bind(FieldBinder& b) override;

  // Read-outs for tests and tools.
  int CurrentPage() const { return _currentPage; }
  int PageCount() const { return _pageCount; }
  bool Easing() const { return _lerp; }
  bool Horizontal() const { return _horizontal; }
  const std::vector<Vec2>& PagePositions() const { return _pagePositions; }
  Vec2 ContainerPosition() const;  // anchored, canvas units

  static constexpr float kCanvasUnitsPerWorldUnit = 100;

 private:
  void SetContainerPosition(Vec2 anchored);

  ScrollView* _scrollRectComponent = nullptr;
  Rect _scrollRectRect;  // the viewport, canvas units, centred on the scroll view object
  GameObject* _container = nullptr;
  bool _horizontal = true;
  int _pageCount = 0;
  int _currentPage = 0;
  std::vector<Vec2> _pagePositions;
  bool _lerp = false;
  Vec2 _lerpTo;
  bool _dragging = false;
  double _timeStamp = 0;  // unscaled seconds; a double so long sessions keep frame-exact timing
  Vec2 _startPosition;
  int _fastSwipeThresholdMaxLimit = 0;
};

// What the carousel tells the child besides its pages: each page's star once its experiment has
// been finished (read from the stored settings at start, see shell/stars.h), a row of page dots
// in which the page nearest the middle stands out as the content moves, and the previous and
// next arrows greyed on the first and the last page. The arrows still take a press there; the
// carousel then stays where it is.
class CarouselMarks : public Script {
  TL_SCRIPT(CarouselMarks)

 public:
  ScrollSnapRect* carousel = nullptr;
  std::vector<GameObject*> stars;  // by page; shown when the page's experiment has its star
  std::vector<GameObject*> dots;   // by page

  static constexpr Color kDotColor{1, 1, 1, 1};
  static constexpr Color kCurrentDotColor{1.0f, 0.82f, 0.4f, 1};  // the house yellow
  static constexpr float kCurrentDotScale = 1.4f;
  static constexpr float kDotSpacing = 0.42f;  // world units between the dots' middles
  static constexpr Color kArrowColor{1, 1, 1, 1};
  static constexpr Color kGreyArrowColor{0.62f, 0.62f, 0.66f, 0.55f};

  void Start() override;
  void Update() override;
  void Bind(FieldBinder& b) override;

  // The page the dots show, -1 before the carousel has started.
  int DotPage() const { return dotPage_; }

 private:
  void ShowPage(int page);
  int dotPage_ = -1;
};

}  // namespace tl
