#pragma once
// The main page's Quit button: ends the game as the back key there does.
// A TV box has no quitting from a page (its home key leaves the game), so
// there the button hides itself.
#include "engine/registry.h"
#include "common/click_handler.h"

class OnClickQuitGame : public ClickHandler {
 public:
  void OnClick() override;
  void Start() override;
};
