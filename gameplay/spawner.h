#pragma once
// Returns its object to startPosition when the scene starts and whenever the
// object has fallen below underY (a prop knocked off the level comes back).
#include "engine/component.h"
#include "engine/math.h"
#include "engine/registry.h"

class Spawner : public zw::Component {
 public:
  zw::Vec3 startPosition{0, 0, 0};
  float underY = 0;

  void Start() override;
  void Update() override;

  static void Reflect(zw::FieldBuilder<Spawner>& f) {
    f.Field("startPosition", &Spawner::startPosition).Field("underY", &Spawner::underY);
  }

 private:
  void Respawn();
};
