#pragma once
// The swipe hint of a level: the toss controller tells it the kind of the
// item it just put on the hit target, and the hint moves to that kind's
// place (an index beyond the list leaves it where it is). Asked for the
// swipe demonstration (the first game on a fresh store), it shows the help
// pointer's group, whose pointer glides to this hint beside the resting item
// as it does when help is asked; without a pointer nothing is shown (false).
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/registry.h"
#include "gameplay/swipe_demo_listener.h"
#include "gameplay/toss_item_index_listener.h"

class HelpGestureMultiple : public zw::Component, public TossItemIndexListener, public SwipeDemoListener {
 public:
  std::vector<zw::Vec3> gesturePositions;
  zw::Handle<zw::GameObject> helpPointer;
  // The hand that draws the swipe (a SwipeTeacher); when set, it gives the
  // demonstration instead of the help pointer.
  zw::Handle<zw::GameObject> swipeTeacher;

  void SetIndex(int index) override;
  bool ShowSwipeDemo() override;
  void StopSwipeDemo() override;

  static void Reflect(zw::FieldBuilder<HelpGestureMultiple>& f) {
    f.Field("gesturePositions", &HelpGestureMultiple::gesturePositions)
        .Field("helpPointer", &HelpGestureMultiple::helpPointer)
        .Field("swipeTeacher", &HelpGestureMultiple::swipeTeacher);
  }
};
