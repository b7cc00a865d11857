#pragma once
// A diagnostic button: sends the queued analytics events now if they are due.
#include "common/click_handler.h"
#include "engine/handle.h"

class PlayerState;

class OnClickGA_Button : public ClickHandler {
 public:
  void Start() override;
  void OnClick() override;

 private:
  zw::Handle<PlayerState> playerState_;
};
