/*
 * The trigger only sets a flag, and Update() does the load, so several entries before it cause one
 * load.
 */
#include "core/level_jump.h"

#include "engine/log.h"
#include "engine/world.h"

void LevelJump::OnTriggerEnter(zw::Collider&) {
  if (levelName.empty()) {
    zw::log::Warning("LevelJump::OnTriggerEnter, levelName is empty on '" + gameObject().name() + "'");
    return;
  }
  loadRequested_ = true;
}

void LevelJump::Update() {
  if (!loadRequested_) return;
  // Cleared before loading, so a failed load is not retried every frame.
  loadRequested_ = false;
  zw::SceneLoadResult result = gameObject().world().LoadScene(levelName);
  if (!result) zw::log::Error("LevelJump::Update, loading '" + levelName + "' failed: " + result.error);
}

ZW_REGISTER_COMPONENT(LevelJump);
