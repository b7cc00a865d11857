#pragma once
// The page of the device-code login, shown while a login is on its way or
// has just failed: the address to open and the code to enter, in letters
// large enough to read from across a room, a QR code of the address for a
// phone's camera, the time the code still works, and a Cancel button (the
// back key presses it). A failed login shows its sentence and a Close
// button instead. While the page is shown, the objects in `hide` (the main
// page, the game-over card and its buttons) are hidden, so neither their
// buttons nor their back key react; those that were shown come back after.
//
// It also shows a notice of the login provider (an invitation that cannot
// be sent on this device) in a message box.
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/manager_ref.h"
#include "engine/registry.h"
#include "engine/subscriptions.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "social/player_facebook.h"

namespace zw {
class Texture;
}

class DeviceLoginPanel : public zw::Component {
 public:
  zw::Handle<zw::GameObject> dialog;  // shown while open
  std::vector<zw::Handle<zw::GameObject>> hide;  // hidden while open
  zw::Handle<zw::Label> messageLabel;
  zw::Handle<zw::Label> addressLabel;
  zw::Handle<zw::Label> hintLabel;
  zw::Handle<zw::Label> codeLabel;
  zw::Handle<zw::Label> countdownLabel;
  zw::Handle<zw::Sprite> qrImage;
  zw::Handle<zw::Button> cancelButton;
  zw::Handle<zw::Label> cancelLabel;

  static constexpr int kQrScale = 6;

  bool isOpen() const { return open_; }
  void Cancel();

  void Start() override;
  void Update() override;
  void OnDestroy() override { subscriptions_.Clear(); }

  static void Reflect(zw::FieldBuilder<DeviceLoginPanel>& f) {
    f.Field("dialog", &DeviceLoginPanel::dialog)
        .Field("hide", &DeviceLoginPanel::hide)
        .Field("messageLabel", &DeviceLoginPanel::messageLabel)
        .Field("addressLabel", &DeviceLoginPanel::addressLabel)
        .Field("hintLabel", &DeviceLoginPanel::hintLabel)
        .Field("codeLabel", &DeviceLoginPanel::codeLabel)
        .Field("countdownLabel", &DeviceLoginPanel::countdownLabel)
        .Field("qrImage", &DeviceLoginPanel::qrImage)
        .Field("cancelButton", &DeviceLoginPanel::cancelButton)
        .Field("cancelLabel", &DeviceLoginPanel::cancelLabel);
  }

 private:
  void Open();
  void Close();
  void Refresh();
  void SetQr(const std::string& address);

  zw::ManagerRef<PlayerFacebook> facebook_;
  zw::Subscriptions subscriptions_;
  bool open_ = false;
  int shownPhase_ = -1;
  int shownSeconds_ = -1;
  std::vector<zw::Handle<zw::GameObject>> hidden_;  // what Open() hid
  std::string qrAddress_;
  std::shared_ptr<zw::Texture> qrTexture_;
  bool pageOpened_ = false;  // no square could be drawn: the address was opened instead
};
