#pragma once
// Small helpers shared by the game's subsystems.
#include <string>

#include "engine/game_object.h"

class Extensions {
 public:
  // Depth-first pre-order search of an object tree: the object itself first,
  // then each child's subtree in child order. Inactive objects are searched
  // too (panels are often hidden). nullptr when nothing matches or target is null.
  static zw::GameObject* Search(zw::GameObject* target, const std::string& name);
};
