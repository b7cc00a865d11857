#pragma once
// The level switcher, one per scene. All levels stay loaded side by side;
// on a level change it deactivates the old level's toss controller ("Toss")
// and scoring volumes ("TossTarget1".."TossTarget10"), activates the new
// level's, and sends the game camera behind the new hit target. It restarts
// the current toss controller on a game reset, and on the frame after the
// active volumes change or play begins re-anchors the floating score texts
// ("PointsTextTarget1".."10" below the interface camera) to the volumes of
// the level now active. A level chosen before it started is taken up when
// it starts.
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"
#include "engine/subscriptions.h"

namespace zw {
class GameObject;
}

class PlayerLevel;
class PlayerState;
class ThirdPersonCamera;

class SwitchToLevel : public zw::Component {
 public:
  static constexpr int kMaxTargets = 10;

  void RegisterCallBacks();
  void UnRegisterCallBacks();
  bool registered() const { return registered_; }

  void OnLevelChange(int newLevel, int oldLevel);
  void OnGamePlaying();
  void OnGameReset();

  void UpdateTargets();
  void UpdateHUDs();

  bool hudUpdatePending() const { return updateHUDs_; }

  void Start() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  zw::Handle<ThirdPersonCamera> thirdPersonCamera_;
  zw::Handle<zw::GameObject> uiCamera_;
  zw::Subscriptions subscriptions_;
  bool registered_ = false;
  bool updateHUDs_ = false;
  bool started_ = false;
};
