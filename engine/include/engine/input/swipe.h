#pragma once
// The touch-gesture recogniser: turns a press, its drags and its release
// (a finger, or the mouse with the left button) into swipes.
//
// Events, each with a Swipe record:
//   onSwipeStart  the pointer went down (the record's start and end are the press point)
//   onSwiping     each drag while the gesture still counts as a swipe
//   onSwipeEnd    the pointer was lifted (or the press was cancelled): always
//                 raised once for every onSwipeStart; its record's rejection
//                 tells why the gesture is no swipe (None when it is one)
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
#include <algorithm>

#include "engine/event.h"
#include "engine/input/pointer.h"
#include "engine/math.h"

namespace zw {

// Why a finished gesture is no swipe.
enum class SwipeRejection {
  None = 0,   // it is a swipe
  TooShort,   // shorter than minDistance (a tap, or a nudge)
  TooSlow,    // took longer than maxDuration
  Turned,     // turned further than maxDirectionChange
  Cancelled,  // the press ended without a release
};

struct Swipe {
  Vec2 startPosition{0, 0};  // where the pointer went down (y up)
  Vec2 endPosition{0, 0};    // where it is now, or was lifted (y up)
  Vec2 direction{0, 0};      // endPosition - startPosition (y up)
  Vec2 startPixel{0, 0};     // startPosition with the origin top left, y down
  Vec2 endPixel{0, 0};       // endPosition with the origin top left, y down
  float speed = 0;           // length of direction / duration, pixels per second
  // Reference pixels per screen pixel: a screen whose shorter side is
  // SwipeDef::referenceHeight counts 1, a twice as large one 0.5. Throws
  // measure lengths and speeds in reference pixels (ReferenceLength,
  // ReferenceSpeed) so the same physical swipe throws the same everywhere.
  float toReference = 1;
  float duration = 0;        // seconds since the press
  int pointerId = 0;
  bool mouse = false;
  SwipeRejection rejection = SwipeRejection::None;  // set on the onSwipeEnd record

  float ReferenceLength() const { return glm::length(direction) * toReference; }
  float ReferenceSpeed() const { return speed * toReference; }
};

struct SwipeDef {
  // Shortest swipe, in pixels of a reference screen whose shorter side is
  // referenceHeight pixels (720: a landscape 1280x720 or a portrait 720x1280
  // screen counts its pixels as they are); scaled with the real screen's
  // shorter side so a swipe feels the same on every display. The shorter
  // side, not the height: a phone turned upright keeps its width under the
  // thumb, and the game camera keeps about the same view across that side.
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
  // The screen the distances are scaled to (Input keeps it current): its
  // shorter side counts.
  void SetScreenSize(float width, float height) {
    screenSide_ = width > 0 && height > 0 ? std::min(width, height) : std::max(width, height);
  }
  // Reference pixels per pixel of the current screen.
  float toReference() const;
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
  float screenSide_ = 720.0f;
  bool tracking_ = false;
  bool valid_ = false;
  SwipeRejection reason_ = SwipeRejection::None;  // why valid_ was cleared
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
