#include "gameplay/wind_and_particles.h"

#include "engine/game_object.h"
#include "engine/random.h"
#include "gameplay/wind_blown.h"
#include "gameplay/wind_direction_target.h"

void WindAndParticles::Start() {
  if (!setupEnabled) return;
  direction1_ = zw::Random::Get().Range(1, 3) == 1;
  const zw::Vec3 wind = direction1_ ? windDirection1 : windDirection2;
  zw::GameObject* dust = (direction1_ ? positionParticleDust1 : positionParticleDust2).Get();

  if (WindBlown* prop = windBlown.Get()) prop->force = wind;
  if (!dust) return;
  if (zw::GameObject* emitter = particleSystem.Get()) {
    emitter->transform().SetPosition(dust->transform().position());
    emitter->transform().SetRotation(dust->transform().rotation());
  }
  if (auto* mill = dynamic_cast<WindDirectionTarget*>(windmill.Get()))
    mill->SetWindDirection(dust->transform().rotation());
}

ZW_REGISTER_COMPONENT(WindAndParticles);
