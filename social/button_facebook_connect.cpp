/*
 * Keeps a login button in step with the state of PlayerFacebook. Update compares that state with
 * the copies in facebookConnected and userName and calls SetButton when they differ. SetButton
 * redraws everything but the picture, which Update adds through SetPicture once there is one. A
 * click only starts the login; its outcome is noticed by a later Update.
 */
#include "social/button_facebook_connect.h"

#include "core/player_config.h"
#include "core/player_scene.h"
#include "engine/ui/lookup.h"

namespace {
// An empty handle is skipped, so a button may lack some of these objects.
void Show(const zw::Handle<zw::GameObject>& object, bool shown) {
  if (zw::GameObject* o = object.Get()) o->SetActive(shown);
}
}  // namespace

void ButtonFacebookConnect::Start() {
  PlayerScene* scene = PlayerScene::Instance();
  testMode = scene && scene->GetTestMode();
  uiLabel = zw::FindLabel(gameObject());
  if (hideOnTV) {
    PlayerConfig* config = PlayerConfig::Instance();
    if (config && config->IsTV()) {
      gameObject().SetActive(false);
      return;
    }
  }
  SetButton();
}

bool ButtonFacebookConnect::pictureShown() const {
  zw::Sprite* picture = userPicture.Get();
  return picture && picture->gameObject().activeSelf() && picture->mainTexture() != nullptr;
}

void ButtonFacebookConnect::SetButton() {
  PlayerFacebook* fb = facebook_.Get();
  facebookConnected = fb && fb->IsLoggedIn();
  Show(loginText, !facebookConnected);
  Show(loginBackground, !facebookConnected);
  Show(userBackground, facebookConnected);
  // Cleared on each redraw, so no picture of an earlier user stays; pictureShown is then false,
  // and Update sets the picture again.
  if (zw::Sprite* picture = userPicture.Get()) {
    picture->SetTexture(nullptr);
    picture->gameObject().SetActive(false);
  }
  if (facebookConnected) {
    GetUser();
  } else {
    userName = "<not connected>";
  }
  if (zw::Label* name = nameLabel.Get()) {
    name->gameObject().SetActive(facebookConnected);
    // Shows the text up to the first space; without a space find gives npos and the whole name is
    // shown.
    name->SetText(facebookConnected ? userName.substr(0, userName.find(' ')) : std::string());
  }
}

void ButtonFacebookConnect::SetPicture() {
  Show(userBackground, true);
  PlayerFacebook* fb = facebook_.Get();
  if (zw::Sprite* picture = userPicture.Get(); picture && fb) {
    picture->gameObject().SetActive(true);
    picture->SetTexture(fb->UserPicture());
  }
}

void ButtonFacebookConnect::GetUser() {
  PlayerFacebook* fb = facebook_.Get();
  userName = fb ? fb->UserName() : "";
  newLabel = testMode ? userName : "";
}

void ButtonFacebookConnect::Update() {
  PlayerFacebook* fb = facebook_.Get();
  if (zw::Label* status = connectStatusLabel.Get()) {
    if (testMode && fb) {
      status->SetText(fb->ConnectStatus());
    } else {
      status->SetText("");
    }
  }
  if (!fb) return;
  if (fb->IsLoggedIn() != facebookConnected) SetButton();
  if (!facebookConnected) return;
  // SetButton copies the new name through GetUser, so this redraws once for each change and not on
  // each Update.
  if (userName != fb->UserName()) SetButton();
  // facebookConnected is tested again because the SetButton call above may have changed it.
  // pictureShown stops the repeat once a texture is set.
  if (facebookConnected && userPicture.Get() && !pictureShown() && fb->UserPicture()) SetPicture();
}

void ButtonFacebookConnect::OnClick() {
  if (testMode) newLabel = "Click!";
  if (facebookConnected) return;
  if (PlayerFacebook* fb = facebook_.Get()) fb->Login();
}

ZW_REGISTER_COMPONENT(ButtonFacebookConnect);
