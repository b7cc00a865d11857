/*
 * Applies the login state to the invite button and repeats that only when the state differs from
 * the one last applied.
 */
#include "social/button_facebook_invite.h"

#include "engine/ui/label.h"
#include "engine/ui/lookup.h"
#include "social/show_when_logged_in.h"

void ButtonFacebookInvite::SetButton() {
  PlayerFacebook* fb = facebook_.Get();
  shown_ = fb && fb->IsLoggedIn();
  zw::Label* label = zw::FindLabel(gameObject());
  ShowWhenLoggedIn(gameObject(), label ? &label->gameObject() : nullptr, shown_);
}

void ButtonFacebookInvite::Update() {
  PlayerFacebook* fb = facebook_.Get();
  // A missing PlayerFacebook counts as logged out here, as in SetButton().
  if ((fb && fb->IsLoggedIn()) != shown_) SetButton();
}

void ButtonFacebookInvite::OnClick() {
  if (PlayerFacebook* fb = facebook_.Get()) fb->InviteFriendsSimple();
}

ZW_REGISTER_COMPONENT(ButtonFacebookInvite);
