#include "ui/menus/exit_game.h"

#include "core/player_state.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/platform.h"

void ExitGame::Update() {
  const zw::Input* input = zw::Input::Current();
  if (!input) return;
  if (input->GetKeyDown(zw::Key::Escape) || input->GetJoystickButtonDown(kBackJoystickButton)) Quit();
}

void ExitGame::Quit() {
  zw::log::Info("ExitGame::Quit, back key");
  if (PlayerState* state = PlayerState::Instance()) state->AnalyticsSubmitQueueNow();
  zw::Platform::Get().Quit();
}

ZW_REGISTER_COMPONENT(ExitGame);
