/*
 * Reads the local Euler angles, advances z and writes them back, passing x and y through as read.
 */
#include "scenery/rotate_script.h"

#include "engine/time.h"
#include "engine/transform.h"

void RotateScript::Update() {
  const float step = speed * zw::Time::Get().deltaTime();
  if (step == 0) return;
  zw::Vec3 e = transform().localEulerAngles();
  e.z += step;
  transform().SetLocalEulerAngles(e);
}

ZW_REGISTER_COMPONENT(RotateScript);
