#pragma once
// A water surface that splashes where a thrown item falls in. It sits on a
// trigger volume over the water; its children carry the particle emitters.
// An item that has already scored makes a low splash (upward speed 2) and
// keeps its collider; one that has not makes a high splash (5) and loses its
// collider a second later, so it sinks. Other colliders are ignored.
//
//   { "type": "WaterSplash", "splashDuration": 0.1 }
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"

namespace zw {
class ParticleEmitter;
}

class WaterSplash : public zw::Component {
 public:
  static constexpr float kLowSplashSpeed = 2;
  static constexpr float kHighSplashSpeed = 5;
  static constexpr float kColliderRemovalDelay = 1;
  float splashDuration = 0.1f;

  float splashTimer() const { return splashTimer_; }

  void Start() override;
  void Update() override;
  void OnTriggerEnter(zw::Collider& other) override;

  static void Reflect(zw::FieldBuilder<WaterSplash>& f) { f.Field("splashDuration", &WaterSplash::splashDuration); }

 private:
  void EndSplash();
  std::vector<zw::Handle<zw::ParticleEmitter>> emitters_;
  float splashTimer_ = 0;
};
