/*
 * Shows or hides the logout button as the login comes and goes, and passes a press on to
 * PlayerFacebook.
 */
#include "social/button_facebook_logout.h"

#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/lookup.h"
#include "social/show_when_logged_in.h"

void ButtonFacebookLogout::Start() {
  // Looked up before SetButton(), which shows or hides the caption through this handle.
  if (zw::Label* l = zw::FindLabel(gameObject())) label = &l->gameObject();
  SetButton();
}

void ButtonFacebookLogout::SetButton() {
  PlayerFacebook* fb = facebook_.Get();
  facebookConnected = fb && fb->IsLoggedIn();
  ShowWhenLoggedIn(gameObject(), label.Get(), facebookConnected);
}

void ButtonFacebookLogout::Update() {
  PlayerFacebook* fb = facebook_.Get();
  if ((fb && fb->IsLoggedIn()) != facebookConnected) SetButton();
}

void ButtonFacebookLogout::OnClick() {
  // Goes by the state SetButton() last applied.
  if (!facebookConnected) return;
  if (PlayerFacebook* fb = facebook_.Get()) fb->Logout(false);
}

ZW_REGISTER_COMPONENT(ButtonFacebookLogout);
