#pragma once
// A cowboy figure that idles, walks up to a prop, pushes it ahead of him and
// then pulls it back and pushes it again, between two distances from where he
// started, for as long as the scene runs. His state is written to his
// animator's "State" parameter, which picks the matching clip. He follows the
// game flow: a game reset puts him and the prop back, a pause stops him and
// shows the idle clip, a resume carries on where he was.
//
// He walks along his local -x (for a positive walkSpeed); the prop is kept
// pushPullDistance away from his hand along the world z axis, so his parent
// is turned so that his walk runs along world z.
//
//   { "type": "CowboyAnimation", "cowboyHand": "./Body/ArmR/Hand", "pushPullItem": "Yard/Barrel" }
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/manager_ref.h"
#include "engine/registry.h"
#include "engine/subscriptions.h"

namespace zw {
class Animator;
class GameObject;
}
class PlayerState;

class CowboyAnimation : public zw::Component {
 public:
  enum class AnimationState : int { idle = 0, walking = 1, pushing = 2, pulling = 3 };

  float delayUntilWalk = 5.0f;
  float positionDeltaStartPush = 1.3f;
  float positionDeltaStartPull = 4.0f;
  float walkSpeed = 0.5f;
  float pushSpeed = 0.4f;
  float pullSpeed = -0.7f;
  zw::Handle<zw::GameObject> cowboyHand;
  zw::Handle<zw::GameObject> pushPullItem;
  float pushPullDistance = 0.25f;

  void Reset();
  void OnGameReset() { Reset(); }
  void OnGamePause();
  void OnGameResume();
  void Shutdown();

  // The cached state machine, fetched again when it is gone; nullptr when
  // there is none. Clearing drops the cache.
  PlayerState* playerState() { return playerState_.Get(); }
  void ClearPlayerState() { playerState_ = {}; }

  AnimationState animationState() const { return animationState_; }
  float speed() const { return speed_; }
  bool itemContact() const { return itemContact_; }

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override { Shutdown(); }
  void OnDestroy() override { Shutdown(); }

  static void Reflect(zw::FieldBuilder<CowboyAnimation>& f);

 private:
  void Subscribe();
  void Switch(AnimationState state, float speed);
  void WriteState(int value);
  void MoveItem();

  zw::Handle<zw::Animator> animator_;
  float currentDelayUntilWalk_ = 0;
  float speed_ = 0;
  AnimationState animationState_ = AnimationState::idle;
  zw::Vec3 originalPosition_{0, 0, 0};
  bool itemContact_ = false;
  zw::Vec3 itemOriginalPosition_{0, 0, 0};
  float pushDirection_ = -1;
  bool started_ = false;
  zw::ManagerRef<PlayerState> playerState_;
  zw::Handle<PlayerState> subscribedTo_;
  zw::Subscriptions subscriptions_;
};
