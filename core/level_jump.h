#pragma once
// A trigger volume that loads the scene file levelName when a body enters it.
// The load happens in the same frame, after the physics step that reported
// the entry, so the scene is not torn down under the physics callbacks.
#include <string>

#include "engine/component.h"
#include "engine/registry.h"

class LevelJump : public zw::Component {
 public:
  std::string levelName;

  void OnTriggerEnter(zw::Collider& other) override;
  void Update() override;

  bool loadRequested() const { return loadRequested_; }

  static void Reflect(zw::FieldBuilder<LevelJump>& f) { f.Field("levelName", &LevelJump::levelName); }

 private:
  bool loadRequested_ = false;
};
