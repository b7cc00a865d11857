/*
 * Sets up one of two winds at start and then switches its sound on and off as the played level
 * changes. Start gives the chosen wind to the prop, the dust emitter and the windmill; Update
 * finds the level this object belongs to once and compares it with the current level each frame.
 */
#include "gameplay/wind_and_particles.h"

#include "engine/game_object.h"
#include "engine/audio/audio_source.h"
#include "engine/random.h"
#include "gameplay/sound_cue.h"
#include "scoring/player_level.h"

#include <cstdlib>
#include "gameplay/wind_blown.h"
#include "gameplay/wind_direction_target.h"

void WindAndParticles::Start() {
  if (!setupEnabled) return;
  zw::AudioSource& sound = sound_cue::SourceOn(gameObject());
  sound.SetClip("wind");
  sound.SetLoop(true);
  sound.SetVolume(kWindVolume);
  direction1_ = zw::Random::Get().Range(1, 3) == 1;
  const zw::Vec3 wind = direction1_ ? windDirection1 : windDirection2;
  zw::GameObject* dust = (direction1_ ? positionParticleDust1 : positionParticleDust2).Get();

  if (WindBlown* prop = windBlown.Get()) prop->force = wind;
  // The emitter and the windmill both take their pose from the marker, so without one only the
  // prop gets the wind.
  if (!dust) return;
  if (zw::GameObject* emitter = particleSystem.Get()) {
    emitter->transform().SetPosition(dust->transform().position());
    emitter->transform().SetRotation(dust->transform().rotation());
  }
  if (auto* mill = dynamic_cast<WindDirectionTarget*>(windmill.Get()))
    mill->SetWindDirection(dust->transform().rotation());
}

void WindAndParticles::Update() {
  if (!setupEnabled) return;
  if (level_ < 0) {
    level_ = 0;
    for (const zw::GameObject* o = &gameObject(); o; o = o->parent())
      if (o->tag().rfind("Level_", 0) == 0) {
        // "Level_3" gives 3; a tag without digits after the prefix gives 0, which counts as
        // outside a level.
        level_ = std::atoi(o->tag().c_str() + 6);
        break;
      }
  }
  const PlayerLevel* level = PlayerLevel::Instance();
  // Outside a level (a scene of its own) the wind always blows.
  const bool heard = level_ == 0 || (level && level->GetLevel() == level_);
  // Play and Stop are called only on a change, so the loop is not restarted every frame.
  if (heard == heard_) return;
  heard_ = heard;
  zw::AudioSource* wind = gameObject().GetComponent<zw::AudioSource>();
  if (!wind) return;
  if (heard) wind->Play();
  else wind->Stop();
}

ZW_REGISTER_COMPONENT(WindAndParticles);
