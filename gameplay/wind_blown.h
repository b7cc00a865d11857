#pragma once
// A prop that, once knocked more than half a unit out of place, is carried by
// the wind: a constant force in world axes and a torque in its own axes at
// every physics step, until it collides with something; then it stays put.
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace zw {
class Rigidbody;
}

class WindBlown : public zw::Component {
 public:
  bool flying = false;
  bool hit = false;
  zw::Vec3 force{10, 0, 5};  // world axes: the wind
  zw::Vec3 torque{0, 0.2f, 0};

  static constexpr float kStartDistance = 0.5f;

  void StopFlying();
  zw::Vec3 originalPosition() const { return originalPosition_; }

  void Start() override;
  void FixedUpdate() override;
  void OnCollisionEnter(zw::Collider& other) override;

  static void Reflect(zw::FieldBuilder<WindBlown>& f) {
    f.Field("flying", &WindBlown::flying)
        .Field("hit", &WindBlown::hit)
        .Field("force", &WindBlown::force)
        .Field("torque", &WindBlown::torque);
  }

 private:
  zw::Handle<zw::Rigidbody> rigidbodySelf_;
  zw::Vec3 originalPosition_{0, 0, 0};
  bool started_ = false;
};
