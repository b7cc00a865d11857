/*
 * Shows the state of the device login without being told of changes: each frame Update asks the
 * provider for its phase and opens, refreshes or closes the page to match. The buttons' effect
 * goes the other way, since Cancel changes only the provider and the page follows at the next
 * Update. The last phase and second shown are remembered, so that labels are written only when one
 * of them changes.
 */
#include "social/device_login_panel.h"

#include <cmath>

#include "engine/platform.h"
#include "engine/render/qr_code.h"
#include "engine/render/texture.h"
#include "engine/ui/message_box.h"
#include "engine/ui/ui_system.h"
#include "social/device_login_provider.h"

namespace {
void SetLabel(const zw::Handle<zw::Label>& label, const std::string& text) {
  if (zw::Label* l = label.Get()) l->SetText(text);
}
void ShowLabel(const zw::Handle<zw::Label>& label, bool shown) {
  if (zw::Label* l = label.Get()) l->gameObject().SetActive(shown);
}
}  // namespace

void DeviceLoginPanel::Start() {
  if (zw::GameObject* d = dialog.Get()) d->SetActive(false);
  if (zw::Button* b = cancelButton.Get()) subscriptions_.Listen(b, b->onClick, this, &DeviceLoginPanel::Cancel);
}

void DeviceLoginPanel::Update() {
  PlayerFacebook* fb = facebook_.Get();
  DeviceLoginProvider* device = fb ? fb->DeviceProvider() : nullptr;
  // Cleared as soon as it is shown, or the same box would be raised again every frame. This does
  // not depend on the page being open.
  if (device && !device->notice().empty()) {
    zw::MessageBox::Show("Invite friends", device->notice());
    device->ClearNotice();
  }
  // A failed login keeps the page open so that its sentence can be read, until Cancel sets the
  // provider back to idle. Without a provider the page closes.
  const bool wanted = device && (device->InProgress() || device->phase() == DeviceLoginProvider::Phase::Failed);
  if (wanted && !open_) Open();
  if (!wanted && open_) Close();
  if (open_ && device) Refresh();
}

void DeviceLoginPanel::Open() {
  open_ = true;
  shownPhase_ = -1;
  // The seconds are never below 0, so -1 makes the first Refresh after opening write the labels
  // instead of returning early.
  shownSeconds_ = -1;
  hidden_.clear();
  for (const zw::Handle<zw::GameObject>& h : hide) {
    zw::GameObject* o = h.Get();
    // Objects that are already off are not recorded; otherwise Close would switch on things that
    // were hidden before the page came up.
    if (!o || !o->activeSelf()) continue;
    o->SetActive(false);
    hidden_.push_back(h);
  }
  if (zw::GameObject* d = dialog.Get()) d->SetActive(true);
  zw::UiSystem* ui = zw::UiSystem::Current();
  if (zw::Button* b = cancelButton.Get(); ui && b && ui->focusVisible()) ui->SetFocus(b);
}

void DeviceLoginPanel::Close() {
  open_ = false;
  if (zw::GameObject* d = dialog.Get()) d->SetActive(false);
  for (const zw::Handle<zw::GameObject>& h : hidden_)
    if (zw::GameObject* o = h.Get()) o->SetActive(true);
  hidden_.clear();
}

void DeviceLoginPanel::Cancel() {
  PlayerFacebook* fb = facebook_.Get();
  if (DeviceLoginProvider* device = fb ? fb->DeviceProvider() : nullptr) device->Cancel();
}

void DeviceLoginPanel::Refresh() {
  DeviceLoginProvider* device = facebook_.Get()->DeviceProvider();
  const auto phase = device->phase();
  // Rounded up, so 0.3 seconds left still shows as 1, and 0 appears only when the time is over.
  const int seconds = static_cast<int>(std::ceil(std::max(0.0f, device->secondsLeft())));
  if (static_cast<int>(phase) == shownPhase_ && seconds == shownSeconds_) return;
  const bool waiting = phase == DeviceLoginProvider::Phase::Waiting;
  if (static_cast<int>(phase) != shownPhase_) {
    shownPhase_ = static_cast<int>(phase);
    switch (phase) {
      case DeviceLoginProvider::Phase::Requesting:
        SetLabel(messageLabel, "Asking for a code ...");
        break;
      case DeviceLoginProvider::Phase::Waiting:
        SetLabel(messageLabel, "On your phone or computer, open");
        break;
      default:
        SetLabel(messageLabel, device->error());
        break;
    }
    SetLabel(addressLabel, waiting ? device->verificationUri() : "");
    SetLabel(codeLabel, waiting ? device->userCode() : "");
    SetLabel(hintLabel, waiting ? "and enter this code:" : "");
    SetLabel(cancelLabel, phase == DeviceLoginProvider::Phase::Failed ? "Close" : "Cancel");
    ShowLabel(addressLabel, waiting);
    ShowLabel(codeLabel, waiting);
    ShowLabel(hintLabel, waiting);
    ShowLabel(countdownLabel, waiting);
    SetQr(waiting ? device->verificationUri() : "");
  }
  shownSeconds_ = seconds;
  if (waiting) {
    // Pads the seconds to two digits: 65 seconds left reads "1:05".
    const std::string secs = std::to_string(seconds % 60);
    SetLabel(countdownLabel, "The code works for " + std::to_string(seconds / 60) + ":" +
                                 (secs.size() < 2 ? "0" + secs : secs) + " more." +
                                 (pageOpened_ ? " The page is open in a new tab." : " Or scan the square with your phone."));
  }
}

// Makes the picture once per address. An empty address only hides the image; the texture stays,
// and a later login with the same address shows it again without drawing it anew.
void DeviceLoginPanel::SetQr(const std::string& address) {
  zw::Sprite* image = qrImage.Get();
  if (!image) return;
  if (address.empty()) {
    image->gameObject().SetActive(false);
    return;
  }
  if (address != qrAddress_) {
    qrAddress_ = address;
    zw::QrImage qr;
    pageOpened_ = false;
    if (!zw::MakeQrImage(address, kQrScale, qr)) {
      // No square to scan (the browser build draws none: the player is on
      // the device already): the page opens in a new tab instead.
      qrTexture_.reset();
      pageOpened_ = zw::Platform::Get().OpenURL(address);
    } else {
      qrTexture_ = std::make_shared<zw::Texture>();
      // Filtering is off so that the edges of the squares stay sharp when the image is scaled.
      qrTexture_->CreateFromRGBA(qr.side, qr.side, qr.rgba.data(), {.linearFilter = false});
      image->SetTexture(qrTexture_);
    }
  }
  image->gameObject().SetActive(qrTexture_ != nullptr);
}

ZW_REGISTER_COMPONENT(DeviceLoginPanel);
