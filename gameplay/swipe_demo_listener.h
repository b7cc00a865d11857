#pragma once
// Implemented by the help animation that can demonstrate a swipe from the
// resting item. The toss controller asks for the demonstration once, in the
// first game played on a fresh store (no "SwipeDemoShown" key yet); the key
// is written only when a listener showed it (it returns true), so the
// demonstration still comes the first time a level has one.
class SwipeDemoListener {
 public:
  virtual ~SwipeDemoListener() = default;
  virtual bool ShowSwipeDemo() = 0;
  // The player threw: a demonstration still running ends.
  virtual void StopSwipeDemo() {}
};
