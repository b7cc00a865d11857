/*
 * Turns presses of level buttons into calls on PlayerLevel, each button with its own debounce: one
 * kind picks a fixed level, the other steps on by one.
 */
#include "ui/menus/on_click_select_level.h"

#include "core/player_state.h"
#include "engine/log.h"
#include "scoring/player_level.h"

void OnClickSelectLevel::OnClick() {
  if (!debounce_.Accept(kDebounceSeconds)) return;
  PlayerLevel* pl = PlayerLevel::Instance();
  if (!pl) {
    zw::log::Warning("OnClickSelectLevel::OnClick, no PlayerLevel; level " + std::to_string(level) + " not chosen");
    return;
  }
  // The level would not change here, so the game is reset directly instead of through SetLevel.
  if (pl->GetLevel() == level) {
    if (PlayerState* state = PlayerState::Instance()) state->ResetGame();
    return;
  }
  pl->SetLevel(level);
}

ZW_REGISTER_COMPONENT(OnClickSelectLevel);

void OnClickSelectNextLevel::OnClick() {
  if (!debounce_.Accept(OnClickSelectLevel::kDebounceSeconds)) return;
  if (PlayerLevel* pl = PlayerLevel::Instance()) pl->AdjustLevel(1);
}

ZW_REGISTER_COMPONENT(OnClickSelectNextLevel);
