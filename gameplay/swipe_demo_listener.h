#pragma once
// Implemented by the help animation that can demonstrate a swipe from the
// resting item. The toss controller asks for the demonstration once, in the
// first game played on a fresh store (no "SwipeDemoShown" key yet); the key
// is written when a listener took the request, so the demonstration still
// comes the first time a level has one.
class SwipeDemoListener {
 public:
  virtual ~SwipeDemoListener() = default;
  virtual void ShowSwipeDemo() = 0;
};
