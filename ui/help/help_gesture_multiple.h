#pragma once
// The swipe hint of a level: the toss controller tells it the kind of the
// item it just put on the hit target, and the hint moves to that kind's
// place (an index beyond the list leaves it where it is).
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/registry.h"
#include "gameplay/toss_item_index_listener.h"

class HelpGestureMultiple : public zw::Component, public TossItemIndexListener {
 public:
  std::vector<zw::Vec3> gesturePositions;

  void SetIndex(int index) override;

  static void Reflect(zw::FieldBuilder<HelpGestureMultiple>& f) {
    f.Field("gesturePositions", &HelpGestureMultiple::gesturePositions);
  }
};
