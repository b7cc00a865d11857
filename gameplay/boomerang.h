#pragma once
// A prop that, once knocked more than half a unit out of place, flies on under
// a constant force and torque in its own axes until it drops below its start
// height or touches something entering its trigger; then it never flies again.
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace zw {
class Rigidbody;
}

class Boomerang : public zw::Component {
 public:
  bool flying = false;
  bool hit = false;  // the flight has ended
  zw::Vec3 force{10, 0, 5};
  zw::Vec3 torque{0, 0.2f, 0};

  static constexpr float kStartDistance = 0.5f;
  static constexpr float kDetectionTimeout = 2.0f;

  void StopFlying();
  zw::Vec3 originalPosition() const { return originalPosition_; }

  void Start() override;
  void Update() override;
  void OnTriggerEnter(zw::Collider& other) override;

  static void Reflect(zw::FieldBuilder<Boomerang>& f) {
    f.Field("flying", &Boomerang::flying)
        .Field("hit", &Boomerang::hit)
        .Field("force", &Boomerang::force)
        .Field("torque", &Boomerang::torque);
  }

 private:
  zw::Handle<zw::Rigidbody> rigidbodySelf_;
  zw::Vec3 originalPosition_{0, 0, 0};
  float detectionTimeout_ = 0;
};
