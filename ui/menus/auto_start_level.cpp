#include "ui/menus/auto_start_level.h"

#include "core/player_state.h"
#include "engine/log.h"
#include "scoring/player_level.h"

void AutoStartLevel::Update() {
  if (done_) return;
  done_ = true;
  PlayerLevel* pl = PlayerLevel::Instance();
  if (!pl) {
    zw::log::Warning("AutoStartLevel::Update, no PlayerLevel; no level started");
    return;
  }
  // The level roots may have been activated after the level model woke up.
  pl->SetMaxLevel();
  if (pl->GetLevel() == 0) pl->SetLevel(level);
  if (setPlaying) {
    if (PlayerState* state = PlayerState::Instance()) state->SetState(PlayerState::PlayerStates::Playing);
  }
}

ZW_REGISTER_COMPONENT(AutoStartLevel);
