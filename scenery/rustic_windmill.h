#pragma once
// The rustic windmill: its rudder ("Stand" / "Rudder") sways back and forth
// about its local z across a sector of RudderRotationWidth degrees from where
// it started, and its pinwheel ("Rudder" / "Pinwheel") spins about its local x.
// ResetSafeMotion() and MakeWindMillStill() set a gentle motion or none; a
// scene may bind them to its events.
//
//   { "type": "rustic_windmill", "RudderRotationSpeed": 6, "RudderRotationWidth": 30,
//     "PinwheelRotationSpeed": 60 }
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"

namespace zw {
class GameObject;
}

class rustic_windmill : public zw::Component {
 public:
  float RudderRotationSpeed = 0;    // degrees per second, sign: direction
  float RudderRotationWidth = 0;    // degrees
  float PinwheelRotationSpeed = 0;  // degrees per second

  void ResetSafeMotion() {
    RudderRotationSpeed = 1.5f;
    PinwheelRotationSpeed = 50;
  }
  void MakeWindMillStill() {
    RudderRotationSpeed = 0;
    PinwheelRotationSpeed = 0;
  }

  float RudderRangeCompare1() const { return RudderRangeCompare1_; }
  float RudderRangeCompare2() const { return RudderRangeCompare2_; }
  zw::GameObject* rudder() const { return Rudder_.Get(); }
  zw::GameObject* pinwheel() const { return Pinwheel_.Get(); }

  void Awake() override;
  void Update() override;

  static void Reflect(zw::FieldBuilder<rustic_windmill>& f);

 private:
  zw::Handle<zw::GameObject> Rudder_;
  zw::Handle<zw::GameObject> Pinwheel_;
  float RudderRangeCompare1_ = 0;
  float RudderRangeCompare2_ = 0;
};
