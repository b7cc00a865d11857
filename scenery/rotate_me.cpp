/*
 * Applies one angle step per enabled axis as separate rotations, so with several axes on their
 * order affects the result.
 */
#include "scenery/rotate_me.h"

#include "engine/time.h"
#include "engine/transform.h"

void RotateMe::Update() {
  const float step = rotationSpeed * zw::Time::Get().deltaTime();
  if (step == 0) return;
  if (AxisX) transform().Rotate({step, 0, 0});
  if (AxisY) transform().Rotate({0, step, 0});
  if (AxisZ) transform().Rotate({0, 0, step});
}

ZW_REGISTER_COMPONENT(RotateMe);
