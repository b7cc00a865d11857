#pragma once
// The main page's Quit button: ends the game as the back key there does.
#include "engine/registry.h"
#include "common/click_handler.h"

class OnClickQuitGame : public ClickHandler {
 public:
  void OnClick() override;
};
