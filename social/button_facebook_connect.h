#pragma once
// The connect button: logged out it shows its caption ("Connect") on its
// background, and a press starts a login; connected it shows the player's
// picture in its frame and the player's first name instead. It follows the
// login by looking at PlayerFacebook every frame. In test mode its status
// label shows PlayerFacebook's last status or error text.
//
// hideOnTV hides the whole button on a TV box (the game-over card, where the
// leaderboard takes the room).
#include <string>

#include "common/click_handler.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/manager_ref.h"
#include "engine/registry.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "social/player_facebook.h"

class ButtonFacebookConnect : public ClickHandler {
 public:
  zw::Handle<zw::Label> connectStatusLabel;
  zw::Handle<zw::Sprite> userPicture;
  zw::Handle<zw::GameObject> userBackground;
  zw::Handle<zw::GameObject> loginText;
  zw::Handle<zw::GameObject> loginBackground;
  zw::Handle<zw::Label> nameLabel;  // the player's first name when connected; may be absent
  bool hideOnTV = false;

  std::string userName = "<not connected>";
  std::string newLabel;
  bool facebookConnected = false;
  bool testMode = false;
  zw::Handle<zw::Label> uiLabel;

  void SetButton();
  void SetPicture();
  void GetUser();
  void OnClick() override;

  void Start() override;
  void Update() override;

  static void Reflect(zw::FieldBuilder<ButtonFacebookConnect>& f) {
    f.Field("connectStatusLabel", &ButtonFacebookConnect::connectStatusLabel)
        .Field("userPicture", &ButtonFacebookConnect::userPicture)
        .Field("userBackground", &ButtonFacebookConnect::userBackground)
        .Field("loginText", &ButtonFacebookConnect::loginText)
        .Field("loginBackground", &ButtonFacebookConnect::loginBackground)
        .Field("nameLabel", &ButtonFacebookConnect::nameLabel)
        .Field("hideOnTV", &ButtonFacebookConnect::hideOnTV);
  }

 private:
  bool pictureShown() const;
  zw::ManagerRef<PlayerFacebook> facebook_;
};
