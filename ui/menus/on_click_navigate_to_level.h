#pragma once
// The previous and next level arrows. The previous arrow can be pressed
// above level 1 (in test mode above level 0), the next one below the
// scene's last level when that next level is not locked; a disabled arrow shows an empty label, an enabled one
// the text its label had when the arrow was created. A press is accepted
// once every 0.1 s and steps the level by one; the level change brings the
// arrows up to date.
#include <string>

#include "engine/handle.h"
#include "engine/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/icon.h"
#include "engine/ui/label.h"
#include "scoring/player_level.h"
#include "engine/subscriptions.h"
#include "ui/display_widget.h"
#include "ui/manager_ref.h"

class OnClickNavigateToLevel : public DisplayWidget {
 public:
  static constexpr float kDebounceSeconds = 0.1f;

  bool navigateBack = false;
  float debounceCountDown = 0;
  std::string stringLabel;

  void SetButton();
  void OnLevelChange(int newLevel, int oldLevel) { SetButton(); }
  void OnClick();

  void SetLabel() override { SetButton(); }
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

  static void Reflect(zw::FieldBuilder<OnClickNavigateToLevel>& f) {
    f.Field("navigateBack", &OnClickNavigateToLevel::navigateBack);
  }

 protected:
  bool ManagersPresent() override { return playerLevel_.Get() != nullptr; }
  void AttachHandlers() override;

 private:
  ManagerRef<PlayerLevel> playerLevel_;
  zw::Handle<zw::Button> uiButton_;
  zw::Handle<zw::Label> uiLabel_;
  zw::Handle<zw::Icon> uiIcon_;
  zw::Subscriptions clicks_;
};
