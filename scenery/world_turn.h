#pragma once
// Turning about the world's vertical axis at 12 degrees per second, shared by
// the circling witch (NightWitch, whose figure sits off-centre below it) and
// SimpleTurn.
#include "engine/component.h"

class WorldTurn : public zw::Component {
 public:
  static constexpr float kDegreesPerSecond = 12;
  void Update() override;
};
