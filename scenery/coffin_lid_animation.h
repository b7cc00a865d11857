#pragma once
// A coffin lid that opens and closes on a timer: shut for delayUntilOpen
// seconds, then it swings open by openAngle about its pivot (at openAngle
// degrees per second) and starts closing delayUntilClose seconds after it
// began to open.
//
//   { "type": "CoffinLidAnimation", "rotateAroundObject": "../Hinge", "rotateAroundAxis": [0, 0, 1] }
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace zw {
class GameObject;
}

class CoffinLidAnimation : public zw::Component {
 public:
  float delayUntilOpen = 3.0f;
  float delayUntilClose = 2.0f;
  float openAngle = 90;
  zw::Handle<zw::GameObject> rotateAroundObject;  // the pivot; default: this object
  zw::Vec3 rotateAroundAxis{0, 0, 0};

  float currentAngle() const { return currentAngle_; }

  void Start() override;
  void Update() override;

  static void Reflect(zw::FieldBuilder<CoffinLidAnimation>& f);

 private:
  float currentDelayUntilOpen_ = 0;
  float currentDelayUntilClose_ = 0;
  zw::Vec3 rotateAroundPoint_{0, 0, 0};
  float desiredAngle_ = 0;
  float currentAngle_ = 0;
};
