/*
 * Hands each click to the matching PlayerState command, looking the instance up every time; with
 * no instance the click does nothing.
 */
#include "ui/hud/game_flow_buttons.h"

#include "core/player_state.h"

void OnClickPauseGame::OnClick() {
  if (PlayerState* state = PlayerState::Instance()) state->PauseGame();
}

void OnClickResumeGame::OnClick() {
  if (PlayerState* state = PlayerState::Instance()) state->ResumeGame();
}

void OnClickResetGame::OnClick() {
  if (PlayerState* state = PlayerState::Instance()) state->ResetGame();
}

ZW_REGISTER_COMPONENT(OnClickPauseGame);
ZW_REGISTER_COMPONENT(OnClickResumeGame);
ZW_REGISTER_COMPONENT(OnClickResetGame);
