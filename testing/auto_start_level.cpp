#include "testing/auto_start_level.h"

#include "core/player_state.h"
#include "engine/log.h"
#include "scoring/player_level.h"
#include "testing/script_hooks.h"

void AutoStartLevel::Update() {
  if (done_) return;
  done_ = true;
  PlayerLevel* pl = PlayerLevel::Instance();
  if (!pl) {
    zw::log::Warning("AutoStartLevel::Update, no PlayerLevel; no level started");
    return;
  }
  if (pl->GetLevel() != 0) return;
  if (setPlaying) {
    // Starts the way the level menu does: the play panel in place of the menu.
    const std::string error = gameplay_script::StartLevel(level);
    if (!error.empty()) zw::log::Warning("AutoStartLevel::Update, " + error);
    return;
  }
  // The level roots may have been activated after the level model woke up.
  pl->SetMaxLevel();
  pl->SetLevel(level);
}

ZW_REGISTER_COMPONENT(AutoStartLevel);
