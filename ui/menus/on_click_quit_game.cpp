/*
 * Passes a click on to ExitGame and, at Start, hides its own button on a TV.
 */
#include "ui/menus/on_click_quit_game.h"

#include "core/player_config.h"
#include "engine/game_object.h"
#include "ui/menus/exit_game.h"

void OnClickQuitGame::OnClick() { ExitGame::QuitApplication(); }

void OnClickQuitGame::Start() {
  const PlayerConfig* config = PlayerConfig::Instance();
  // Without a PlayerConfig the button stays visible.
  if (config && config->IsTV()) gameObject().SetActive(false);
}

ZW_REGISTER_COMPONENT(OnClickQuitGame);
