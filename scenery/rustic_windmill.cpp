/*
 * Sways a rudder and spins a pinwheel, both looked up by path in Awake and kept as handles, so
 * Update skips either one that is missing. The rudder's angle in Awake becomes the lower edge of
 * its sector, and Update tests the current angle against that edge before turning it.
 */
#include "scenery/rustic_windmill.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/transform.h"

namespace {
// The local angle about z, 0 to 360 degrees.
float LocalZAngle(const zw::GameObject& o) {
  // fmod keeps the sign of its input: -390 gives -30, which the next line makes 330.
  float z = std::fmod(o.transform().localEulerAngles().z, 360.0f);
  return z < 0 ? z + 360.0f : z;
}
}  // namespace

void rustic_windmill::Awake() {
  zw::GameObject* rudder = gameObject().Find("Stand/Rudder");
  zw::GameObject* wheel = rudder ? rudder->Find("Pinwheel") : nullptr;
  if (!wheel) zw::log::Warning("rustic_windmill::Awake, " + gameObject().Path() + " lacks Stand/Rudder/Pinwheel");
  Rudder_ = rudder;
  Pinwheel_ = wheel;
  if (rudder) RudderRangeCompare1_ = LocalZAngle(*rudder);
}

void rustic_windmill::Update() {
  const float dt = zw::Time::Get().deltaTime();
  if (zw::GameObject* rudder = Rudder_.Get()) {
    RudderRangeCompare2_ = LocalZAngle(*rudder);
    // With a start angle of 10 and a width of 30, a reading above 40 or below 10 reverses the
    // direction.
    if (RudderRangeCompare2_ > RudderRangeCompare1_ + RudderRotationWidth || RudderRangeCompare2_ < RudderRangeCompare1_)
      RudderRotationSpeed = -RudderRotationSpeed;
    rudder->transform().Rotate({0, 0, RudderRotationSpeed * dt});
  }
  if (zw::GameObject* wheel = Pinwheel_.Get()) wheel->transform().Rotate({PinwheelRotationSpeed * dt, 0, 0});
}

void rustic_windmill::Reflect(zw::FieldBuilder<rustic_windmill>& f) {
  f.Field("RudderRotationSpeed", &rustic_windmill::RudderRotationSpeed)
      .Field("RudderRotationWidth", &rustic_windmill::RudderRotationWidth)
      .Field("PinwheelRotationSpeed", &rustic_windmill::PinwheelRotationSpeed);
}

ZW_REGISTER_COMPONENT(rustic_windmill);
