#pragma once
// The scene's wind: when the scene starts it picks one of two wind directions
// at random and applies it to a wind-blown prop (its force), a dust particle
// emitter (moved to the pose of the dust marker for that wind) and a windmill
// (its wind direction, the marker's rotation).
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace zw {
class GameObject;
}

class WindBlown;  // its header goes with the Reflect below (gameplay/wind_blown.h)

class WindAndParticles : public zw::Component {
 public:
  // Perform the wind set-up at start ("setupEnabled" in scene files, as
  // "enabled" is the component's own switch there).
  bool setupEnabled = true;
  zw::Handle<WindBlown> windBlown;
  zw::Handle<zw::GameObject> particleSystem;  // the dust emitter's object
  // A component implementing WindDirectionTarget (the windmill); may be empty.
  zw::Handle<zw::Component> windmill;
  zw::Vec3 windDirection1{0, 0, 0};
  zw::Vec3 windDirection2{0, 0, 0};
  zw::Handle<zw::GameObject> positionParticleDust1;
  zw::Handle<zw::GameObject> positionParticleDust2;

  bool direction1() const { return direction1_; }

  // The wind is heard while the level it blows in is the one being played
  // (levels stand side by side; the others stay silent).
  static constexpr float kWindVolume = 0.55f;
  bool windHeard() const { return heard_; }

  void Start() override;
  void Update() override;

  static void Reflect(zw::FieldBuilder<WindAndParticles>& f) {
    f.Field("setupEnabled", &WindAndParticles::setupEnabled)
        .Field("windBlown", &WindAndParticles::windBlown)
        .Field("particleSystem", &WindAndParticles::particleSystem)
        .Field("windmill", &WindAndParticles::windmill)
        .Field("windDirection1", &WindAndParticles::windDirection1)
        .Field("windDirection2", &WindAndParticles::windDirection2)
        .Field("positionParticleDust1", &WindAndParticles::positionParticleDust1)
        .Field("positionParticleDust2", &WindAndParticles::positionParticleDust2);
  }

 private:
  bool direction1_ = false;
  bool heard_ = false;
  int level_ = -1;  // the level number of the "Level_" root above, 0 when none
};
