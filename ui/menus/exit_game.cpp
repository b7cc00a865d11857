/*
 * Polls the back key each frame and ends the application on a press.
 */
#include "ui/menus/exit_game.h"

#include "core/player_state.h"
#include "ui/back_key.h"
#include "engine/log.h"
#include "engine/platform.h"

void ExitGame::Update() {
  if (backKey_.Pressed()) Quit();
}

void ExitGame::Quit() {
  zw::log::Info("ExitGame::Quit, back key");
  QuitApplication();
}

void ExitGame::QuitApplication() {
  // Must come before Quit; without a PlayerState the application still quits.
  if (PlayerState* state = PlayerState::Instance()) state->AnalyticsSubmitQueueNow();
  zw::Platform::Get().Quit();
}

ZW_REGISTER_COMPONENT(ExitGame);
