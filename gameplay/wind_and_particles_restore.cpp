/*
 * Takes a snapshot of the emitter's pose and the windmill's direction in Awake and writes it back
 * in OnDisable where the live values have moved away from it.
 */
#include "gameplay/wind_and_particles_restore.h"

#include "engine/game_object.h"
#include "engine/render/particle_emitter.h"
#include "gameplay/wind_direction_target.h"

void WindAndParticlesRestore::Awake() {
  if (zw::ParticleEmitter* emitter = particleSystem.Get()) {
    originalPosition_ = emitter->transform().position();
    originalRotation_ = emitter->transform().rotation();
  }
  // An empty handle, or a component without the interface, makes the cast null; the identity
  // default then stays and OnDisable skips the windmill too.
  if (auto* mill = dynamic_cast<WindDirectionTarget*>(windmill.Get())) originalDirection_ = mill->GetWindDirection();
}

void WindAndParticlesRestore::OnDisable() {
  if (zw::ParticleEmitter* emitter = particleSystem.Get()) {
    zw::Transform& t = emitter->transform();
    if (t.position() != originalPosition_) {
      t.SetPosition(originalPosition_);
      t.SetRotation(originalRotation_);
    }
  }
  if (auto* mill = dynamic_cast<WindDirectionTarget*>(windmill.Get())) {
    if (mill->GetWindDirection() != originalDirection_) mill->SetWindDirection(originalDirection_);
  }
}

ZW_REGISTER_COMPONENT(WindAndParticlesRestore);
