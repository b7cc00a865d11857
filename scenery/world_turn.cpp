/*
 * Scales the turn by frame time; a zero step leaves the transform untouched.
 */
#include "scenery/world_turn.h"

#include "engine/time.h"
#include "engine/transform.h"

void WorldTurn::Update() {
  const float step = kDegreesPerSecond * zw::Time::Get().deltaTime();
  if (step != 0) transform().Rotate({0, step, 0}, true);
}
