#pragma once
// The pause, resume and reset buttons: each click raises the state
// machine's command once (no state, no debounce). What a pause, resume or
// reset does is up to the listeners and to the panels shown with it.
#include "engine/registry.h"
#include "common/click_handler.h"

class OnClickPauseGame : public ClickHandler {
 public:
  void OnClick() override;
};

class OnClickResumeGame : public ClickHandler {
 public:
  void OnClick() override;
};

class OnClickResetGame : public ClickHandler {
 public:
  void OnClick() override;
};
