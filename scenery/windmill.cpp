/*
 * Awake finds the moving parts once and keeps handles to them; Update then eases the rudder
 * towards windDirection and spins the pinwheel. Each part is checked separately, so a figure
 * without a pinwheel still turns its rudder.
 */
#include "scenery/windmill.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/transform.h"

void Windmill::Awake() {
  zw::GameObject* turning = gameObject().Find("Stand/RudderRotation");
  zw::GameObject* rudder = turning ? turning->Find("Rudder") : nullptr;
  zw::GameObject* wheel = rudder ? rudder->Find("Pinwheel") : nullptr;
  if (!wheel) zw::log::Warning("Windmill::Awake, " + gameObject().Path() + " lacks Stand/RudderRotation/Rudder/Pinwheel");
  RudderRotation_ = turning;
  Rudder_ = rudder;
  Pinwheel_ = wheel;
  // Starting from the rudder's own rotation keeps it still until another wind direction is set.
  if (turning) windDirection = turning->transform().rotation();
}

void Windmill::Update() {
  const float dt = zw::Time::Get().deltaTime();
  if (zw::GameObject* turning = RudderRotation_.Get()) {
    const zw::Quat now = turning->transform().rotation();
    // q and -q are the same rotation: ease along the shorter way, and leave
    // a rudder alone that already points into the wind.
    const float dot = glm::dot(now, windDirection);
    if (std::fabs(dot) < 1.0f - 1e-7f && dt > 0) {
      const zw::Quat target = dot < 0 ? -windDirection : windDirection;
      // At speed 1.5 a frame of 0.02 s gives t = 0.03, so the rudder covers 3% of the remaining
      // gap and slows as it nears the wind.
      const float t = dt * RudderRotationSpeed;
      const zw::Quat eased(now.w + (target.w - now.w) * t, now.x + (target.x - now.x) * t,
                           now.y + (target.y - now.y) * t, now.z + (target.z - now.z) * t);
      // Blending component by component shortens the quaternion, so it is brought back to unit
      // length.
      turning->transform().SetRotation(glm::normalize(eased));
    }
  }
  if (zw::GameObject* wheel = Pinwheel_.Get()) wheel->transform().Rotate({PinwheelRotationSpeed * dt, 0, 0});
}

void Windmill::Reflect(zw::FieldBuilder<Windmill>& f) {
  f.Field("windDirection", &Windmill::windDirection)
      .Field("RudderRotationSpeed", &Windmill::RudderRotationSpeed)
      .Field("PinwheelRotationSpeed", &Windmill::PinwheelRotationSpeed);
}

ZW_REGISTER_COMPONENT(Windmill);
