#pragma once
// A scythe that swings forward by rotateAngle when anything enters its
// trigger volume (and once at start), then swings slowly back. A new entry
// while it swings back sends it forward again from where it is.
//
//   { "type": "ScytheAnimation", "rotateObject": "./Blade", "rotateAroundAxis": [1, 0, 0] }
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace zw {
class GameObject;
}

class ScytheAnimation : public zw::Component {
 public:
  float rotateAngle = 90;                    // degrees
  zw::Handle<zw::GameObject> rotateObject;   // default: this object
  zw::Handle<zw::GameObject> rotateAroundObject;  // the pivot; default: this object
  zw::Vec3 rotateAroundAxis{0, 0, 0};
  float rotateSpeedForward = 2.0f;           // swings per second forward
  float rotateSpeedBackward = 1.0f;

  float currentAngle() const { return currentAngle_; }
  float desiredAngle() const { return desiredAngle_; }

  void Start() override;
  void Update() override;
  void OnTriggerEnter(zw::Collider& other) override;

  static void Reflect(zw::FieldBuilder<ScytheAnimation>& f);

 private:
  zw::Vec3 rotateAroundPoint_{0, 0, 0};
  float desiredAngle_ = 90;
  float currentAngle_ = 0;
};
