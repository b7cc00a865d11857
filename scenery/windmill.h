#pragma once
// A windmill whose rudder turns into the wind and whose pinwheel spins. The
// figure is "Stand" / "RudderRotation" / "Rudder" / "Pinwheel" below this
// object. The rudder's turning part eases towards windDirection (which the
// scene's wind set-up writes) and the pinwheel spins about its local x.
//
//   { "type": "Windmill", "RudderRotationSpeed": 1.5, "PinwheelRotationSpeed": 50 }
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/registry.h"
#include "gameplay/wind_direction_target.h"

namespace zw {
class GameObject;
}

class Windmill : public zw::Component, public WindDirectionTarget {
 public:
  zw::Quat windDirection{1, 0, 0, 0};  // world rotation; set from the rudder at wake-up
  float RudderRotationSpeed = 1.5f;    // easing factor per second
  float PinwheelRotationSpeed = 50;    // degrees per second

  zw::Quat GetWindDirection() const override { return windDirection; }
  void SetWindDirection(zw::Quat direction) override { windDirection = direction; }

  zw::GameObject* rudderRotation() const { return RudderRotation_.Get(); }
  zw::GameObject* pinwheel() const { return Pinwheel_.Get(); }

  void Awake() override;
  void Update() override;

  static void Reflect(zw::FieldBuilder<Windmill>& f);

 private:
  zw::Handle<zw::GameObject> RudderRotation_;
  zw::Handle<zw::GameObject> Rudder_;
  zw::Handle<zw::GameObject> Pinwheel_;
};
