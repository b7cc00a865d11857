#include "ui/menus/on_click_quit_game.h"

#include "engine/game_object.h"
#include "ui/menus/exit_game.h"

void OnClickQuitGame::OnClick() { ExitGame::QuitApplication(); }

ZW_REGISTER_COMPONENT(OnClickQuitGame);
