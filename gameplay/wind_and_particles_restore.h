#pragma once
// Puts the dust emitter and the windmill's wind direction back to what they
// were when this component woke up, once it is disabled (so a level that is
// left does not keep the wind of its last game).
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace zw {
class ParticleEmitter;
}

class WindAndParticlesRestore : public zw::Component {
 public:
  zw::Handle<zw::ParticleEmitter> particleSystem;
  zw::Handle<zw::Component> windmill;  // implements WindDirectionTarget; may be empty

  void Awake() override;
  void OnDisable() override;

  static void Reflect(zw::FieldBuilder<WindAndParticlesRestore>& f) {
    f.Field("particleSystem", &WindAndParticlesRestore::particleSystem)
        .Field("windmill", &WindAndParticlesRestore::windmill);
  }

 private:
  zw::Vec3 originalPosition_{0, 0, 0};
  zw::Quat originalRotation_{1, 0, 0, 0};
  zw::Quat originalDirection_{1, 0, 0, 0};
};
