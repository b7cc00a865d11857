#pragma once
// Starts a level chosen before its scene was loaded (a tester's level jump):
// OnClickSelectScene with a level stores it, and this component on the
// level menu of the new scene, once it runs, presses that level's button
// ("Level N" below it) as a player would. A missing button skips the jump
// and leaves the level menu up.
#include "engine/component.h"
#include "engine/registry.h"

class LevelOnArrival : public zw::Component {
 public:
  static void Request(int level) { requested_ = level; }
  static int requested() { return requested_; }

  void Update() override;

 private:
  static int requested_;
};
