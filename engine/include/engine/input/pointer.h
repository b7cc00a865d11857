#pragma once
// Pointer presses (mouse left button and touch fingers) and the listeners
// they are dispatched to.
//
// A press is offered to the listeners in order of priority (highest first;
// equal priorities in the order they were added). The first listener whose
// OnPointerDown returns true captures that pointer: it alone gets the drags
// and the release. Interface widgets listen above the swipe recogniser, which
// is the lowest-priority listener, so a press on a button never becomes a swipe.
#include "engine/math.h"

namespace zw {

// The mouse's pointer id; fingers are numbered from 0 in the order they touch.
inline constexpr int kMousePointerId = -1;

struct PointerEvent {
  int pointerId = 0;
  bool mouse = false;
  // Screen pixels in the game's screen convention: origin bottom left, y up
  // (the same convention as camera screen points).
  Vec2 position{0, 0};
  // The same point with the origin top left and y down (as in a screenshot).
  Vec2 pixel{0, 0};
  // The input clock in seconds: unscaled frame time summed over frames, so it
  // runs while the game is paused and repeats exactly in fixed-frame runs.
  double time = 0;
};

class PointerListener {
 public:
  virtual ~PointerListener() = default;
  // Return true to take the press (and then get its drags and release).
  virtual bool OnPointerDown(const PointerEvent& e) = 0;
  virtual void OnPointerDrag(const PointerEvent& e) {}
  virtual void OnPointerUp(const PointerEvent& e) {}
  // The press ended without a release (the window lost focus): forget it.
  virtual void OnPointerCancel(const PointerEvent& e) {}
};

// Pointer listener priorities: interface widgets use kUiPointerPriority
// (or anything above kSwipePointerPriority).
inline constexpr int kUiPointerPriority = 100;
inline constexpr int kSwipePointerPriority = -1000000;

}  // namespace zw
