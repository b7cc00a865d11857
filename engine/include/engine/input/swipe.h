#pragma once
// The touch-gesture recogniser: turns a press, its drags and its release
// (a finger, or the mouse with the left button) into swipes.
//
// Events, each with a Swipe record:
//   onSwipeStart  the pointer went down (the record's start and end are the press point)
//   onSwiping     each drag while the gesture still counts as a swipe
//   onSwipeEnd    the pointer was lifted (or the press was cancelled): always
//                 raised once for every onSwipeStart
//   onSwipe       right after onSwipeEnd, when the gesture was a swipe: at least
//                 minDistance long, no longer than maxDuration, and never turned
//                 further than maxDirectionChange from its first direction
//
// Screen convention of the record: pixels, origin bottom left, y grows
// UPWARDS (y_up = screenHeight - y_down). A finger moving up the screen gives
// a positive direction.y. Camera screen points (Camera::ScreenPointToRay)
// use the top-left origin with y down: pass startPixel to them, not
// startPosition.
//
// The recogniser follows one pointer at a time; other fingers are ignored
// while it follows one. Durations use the input clock (unscaled real frame
// time), so swipes work while the game is paused.
#include "engine/event.h"
#include "engine/input/pointer.h"
#include "engine/math.h"

namespace zw {

struct Swipe {
  Vec2 startPosition{0, 0};  // where the pointer went down (y up)
  Vec2 endPosition{0, 0};    // where it is now, or was lifted (y up)
  Vec2 direction{0, 0};      // endPosition - startPosition (y up)
  Vec2 startPixel{0, 0};     // startPosition with the origin top left, y down
  Vec2 endPixel{0, 0};       // endPosition with the origin top left, y down
  float speed = 0;           // length of direction / duration, pixels per second
  float duration = 0;        // seconds since the press
  int pointerId = 0;
  bool mouse = false;
};

struct SwipeDef {
  // Shortest swipe, in pixels of a screen referenceHeight pixels high; scaled
  // with the real screen height so a swipe feels the same on every display.
  float minDistance = 30.0f;
  float referenceHeight = 720.0f;
  // Longest swipe in seconds; a slower gesture is no swipe.
  float maxDuration = 1.5f;
  // Largest turn, in degrees, of any stretch of the path away from the
  // swipe's first direction.
  float maxDirectionChange = 60.0f;
};
using SwipeSettings = SwipeDef;  // the older name

inline SwipeDef DefaultSwipeSettings() { return {}; }

class SwipeRecognizer : public PointerListener {
 public:
  explicit SwipeRecognizer(const SwipeDef& settings = {});

  Event<const Swipe&> onSwipeStart;
  Event<const Swipe&> onSwiping;
  Event<const Swipe&> onSwipeEnd;
  Event<const Swipe&> onSwipe;

  SwipeDef& settings() { return settings_; }
  const SwipeDef& settings() const { return settings_; }
  // The screen height the distances are scaled to (Input keeps it current).
  void SetScreenHeight(float pixels) { screenHeight_ = pixels; }
  // minDistance in pixels of the current screen.
  float minDistancePixels() const;

  bool tracking() const { return tracking_; }
  // False once the gesture being followed can no longer become a swipe.
  bool stillValid() const { return tracking_ && valid_; }

  // PointerListener: takes every press that reaches it while it is idle.
  bool OnPointerDown(const PointerEvent& e) override;
  void OnPointerDrag(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnPointerCancel(const PointerEvent& e) override;

  // Speeds use at least this duration, so a press and release in the same
  // frame never divides by zero.
  static constexpr float kMinDuration = 1.0f / 120.0f;

 private:
  Swipe MakeRecord(const PointerEvent& at) const;
  void CheckPath(Vec2 point, double time);
  void Finish(const PointerEvent& e, bool released);

  SwipeDef settings_;
  float screenHeight_ = 720.0f;
  bool tracking_ = false;
  bool valid_ = false;
  bool haveDirection_ = false;
  int pointerId_ = 0;
  bool mouse_ = false;
  Vec2 start_{0, 0};
  Vec2 startPixel_{0, 0};
  Vec2 lastSample_{0, 0};
  Vec2 firstDirection_{0, 0};
  double startTime_ = 0;
};

}  // namespace zw
