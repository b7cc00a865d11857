#pragma once
// A trigger volume that knocks every body entering it once, by a force in
// world axes (a bumper, a gust, a spring board).
#include "engine/component.h"
#include "engine/math.h"
#include "engine/registry.h"

class HitObject : public zw::Component {
 public:
  zw::Vec3 hitDirection{0, 0, 0};

  void OnTriggerEnter(zw::Collider& other) override;

  static void Reflect(zw::FieldBuilder<HitObject>& f) { f.Field("hitDirection", &HitObject::hitDirection); }
};
