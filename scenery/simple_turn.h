#pragma once
// Turns its object about the world's vertical axis at 12 degrees per second.
//
//   { "type": "SimpleTurn" }
#include "engine/registry.h"
#include "scenery/world_turn.h"

class SimpleTurn : public WorldTurn {
 public:
  static void Reflect(zw::FieldBuilder<SimpleTurn>&) {}
};
