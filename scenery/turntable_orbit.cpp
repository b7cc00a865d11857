/*
 * Start and LateUpdate both feed an angle to PlaceAt, which works out the whole pose from that
 * angle alone, so position errors do not add up from frame to frame.
 */
#include "scenery/turntable_orbit.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/transform.h"

void TurntableOrbit::Start() { PlaceAt(startAngle); }

void TurntableOrbit::LateUpdate() {
  const float dt = zw::Time::Get().deltaTime();
  if (dt <= 0 || degreesPerSecond == 0) return;
  // Kept within one turn so that a long run does not lose precision.
  PlaceAt(std::fmod(angle_ + degreesPerSecond * dt, 360.0f));
}

void TurntableOrbit::PlaceAt(float degrees) {
  angle_ = degrees;
  const float a = glm::radians(degrees);
  // At 0 degrees the offset is (0, height, -radius); at 90 it is (-radius, height, 0).
  const zw::Vec3 at = center + zw::Vec3(-std::sin(a) * radius, height, -std::cos(a) * radius);
  transform().SetPosition(at);
  transform().LookAt(center);
}

ZW_REGISTER_COMPONENT(TurntableOrbit);
