#pragma once
// The witch circling over the scene: turns about the world's vertical axis at
// 12 degrees per second; her figure is a child set off from the centre.
//
//   { "type": "NightWitch" }
#include "engine/registry.h"
#include "scenery/world_turn.h"

class NightWitch : public WorldTurn {
 public:
  static void Reflect(zw::FieldBuilder<NightWitch>&) {}
};
