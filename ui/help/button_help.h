#pragma once
// The help button of the play panel. Its label (the first label on or below
// it, with whatever shares that object) shows only on levels that carry
// help objects (an active "HelpGesture" or "HelpTarget1"); a press makes the
// marker ("HelpTargetAnimation") under each active help target
// "HelpTarget1".."HelpTarget4" spin. Re-checked on every level change.
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/registry.h"
#include "engine/subscriptions.h"
#include "scoring/player_level.h"
#include "common/click_handler.h"

class ButtonHelp : public ClickHandler {
 public:
  static constexpr int kMaxHelpTargets = 4;

  zw::Handle<zw::GameObject> helpLabel;

  void SetButton();
  void OnLevelChange(int newLevel, int oldLevel) { SetButton(); }
  void OnClick() override;

  void Start() override;
  void OnEnable() override;
  void OnDestroy() override { subscriptions_.Clear(); }

 private:
  zw::Subscriptions subscriptions_;
  bool started_ = false;
};
