/*
 * Turns about all three axes in one Rotate call, scaling the speeds by frame time.
 */
#include "scenery/rotate_object.h"

#include "engine/time.h"
#include "engine/transform.h"

void RotateObject::Update() {
  const float dt = zw::Time::Get().deltaTime();
  if (dt == 0 || axisSpeed == zw::Vec3(0)) return;
  transform().Rotate(axisSpeed * dt);
}

ZW_REGISTER_COMPONENT(RotateObject);
