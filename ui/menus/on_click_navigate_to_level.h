#pragma once
// The previous and next level arrows. The previous arrow can be pressed
// above level 1 (in test mode above level 0), the next one below the
// scene's last level when that next level is not locked; a disabled arrow shows an empty label, an enabled one
// the text its label had when the arrow was created. A press is accepted
// once every 0.1 s and steps the level by one; the level change brings the
// arrows up to date. The panels in `show` and `hide` (the game-over card's
// switch to the play panel) are switched only when the step was taken: a
// refused step (test mode's previous arrow on level 1 asks for level 0)
// changes nothing. The next arrow also follows the locks, so a level opened
// while the card is shown (a rewarded ad) enables it.
#include <string>

#include "engine/handle.h"
#include "engine/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/icon.h"
#include "engine/ui/label.h"
#include "scoring/player_level.h"
#include "scoring/player_score.h"
#include "engine/subscriptions.h"
#include "ui/display_widget.h"
#include "ui/manager_ref.h"
#include "ui/show_panels.h"

class OnClickNavigateToLevel : public DisplayWidget {
 public:
  static constexpr float kDebounceSeconds = 0.1f;

  bool navigateBack = false;
  float debounceCountDown = 0;
  std::string stringLabel;
  PanelList show;
  PanelList hide;

  void SetButton();
  void OnLevelChange(int newLevel, int oldLevel) { SetButton(); }
  void OnLockedChange() { SetButton(); }
  void OnClick();

  void SetLabel() override { SetButton(); }
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

  static void Reflect(zw::FieldBuilder<OnClickNavigateToLevel>& f) {
    f.Field("navigateBack", &OnClickNavigateToLevel::navigateBack)
        .Field("show", &OnClickNavigateToLevel::show)
        .Field("hide", &OnClickNavigateToLevel::hide);
  }

 protected:
  bool ManagersPresent() override { return playerLevel_.Get() != nullptr; }
  void AttachHandlers() override;

 private:
  ManagerRef<PlayerLevel> playerLevel_;
  ManagerRef<PlayerScore> playerScore_;
  zw::Handle<zw::Button> uiButton_;
  zw::Handle<zw::Label> uiLabel_;
  zw::Handle<zw::Icon> uiIcon_;
  zw::Subscriptions clicks_;
};
