#pragma once
// The invite button: a press asks PlayerFacebook to invite friends. Like the
// logout button it shows only while a login exists.
#include "common/click_handler.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/manager_ref.h"
#include "engine/registry.h"
#include "social/player_facebook.h"

class ButtonFacebookInvite : public ClickHandler {
 public:
  void OnClick() override;
  void Start() override { SetButton(); }
  void Update() override;

 private:
  void SetButton();
  bool shown_ = true;
  zw::ManagerRef<PlayerFacebook> facebook_;
};
