#pragma once
// The logout button: shown (its caption and the button itself) only while a
// login exists; a press ends the login.
#include "common/click_handler.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/manager_ref.h"
#include "engine/registry.h"
#include "social/player_facebook.h"

class ButtonFacebookLogout : public ClickHandler {
 public:
  bool facebookConnected = false;
  zw::Handle<zw::GameObject> label;

  void SetButton();
  void OnClick() override;
  void Start() override;
  void Update() override;

 private:
  zw::ManagerRef<PlayerFacebook> facebook_;
};
