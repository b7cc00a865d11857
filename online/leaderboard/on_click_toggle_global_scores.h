#pragma once
// The button that switches the leaderboard between everyone and friends
// only. The choice is stored ("ShowGlobalLeaderboard": above 0 everyone) and
// sent to the backend with a friends refresh; the button stays disabled
// until that refresh completes, and then the leaderboard is read again in
// the new mode.
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"
#include "engine/subscriptions.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "online/friends_azure.h"

class OnClickToggleGlobalScores : public zw::Component {
 public:
  const char* keyName = FriendsAzure::kShowGlobalLeaderboardKey;
  static constexpr const char* kShowEveryone = "Show everyone";
  static constexpr const char* kShowFriendsOnly = "Show friends only";

  bool toggleStateChanged = false;  // a switch is waiting for its friends refresh
  bool started = false;
  bool registered = false;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void RegisterCallBacks();
  void UnRegisterCallBacks();
  // Shows the label of the mode in force; enabled unless a switch is waiting.
  void SetButton();
  void OnClick();
  void OnFriendsRefreshed();
  void OnLevelChange(int scene, int level) { SetButton(); }
  void OnLockedChange() { SetButton(); }
  void OnHighScoreChange(int) { SetButton(); }

 private:
  zw::Handle<zw::Button> button_;
  zw::Handle<zw::Label> label_;
  zw::Subscriptions subscriptions_;
};
