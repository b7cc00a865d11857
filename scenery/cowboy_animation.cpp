/*
 * Drives a figure that walks to a prop and then pushes and pulls it back and forth. Update picks
 * the state from the distance to the start position, moves the figure and then lets the prop
 * follow the hand. Events of the player state reset, pause and resume him. Start must have
 * recorded the original positions before Reset may use them.
 */
#include "scenery/cowboy_animation.h"

#include <cmath>

#include "core/player_state.h"
#include "engine/animation/animator.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/transform.h"

namespace {
constexpr const char* kStateParameter = "State";
}

void CowboyAnimation::Subscribe() {
  PlayerState* state = playerState();
  // Both OnEnable and Start call this, so a state machine already subscribed to is skipped and no
  // handler is added twice. If another one has taken its place, the old subscriptions go first.
  if (!state || subscribedTo_.Get() == state) return;
  subscriptions_.Clear();
  subscriptions_.Listen(state, state->onGameReset, this, &CowboyAnimation::OnGameReset);
  subscriptions_.Listen(state, state->onGamePause, this, &CowboyAnimation::OnGamePause);
  subscriptions_.Listen(state, state->onGameResume, this, &CowboyAnimation::OnGameResume);
  subscribedTo_ = state;
}

void CowboyAnimation::OnEnable() {
  Subscribe();
  // Before Start the original position is still zero, and a reset would move the figure there.
  if (started_) Reset();
}

void CowboyAnimation::Start() {
  started_ = true;
  // The figure's position is kept in local space and the prop's in world space; Reset writes each
  // back the same way.
  originalPosition_ = transform().localPosition();
  if (zw::GameObject* item = pushPullItem.Get()) itemOriginalPosition_ = item->transform().position();
  // The animator is fetched before Reset, which writes the idle state to it.
  animator_ = gameObject().GetComponent<zw::Animator>();
  // The state machine may have come after this figure was enabled.
  Subscribe();
  Reset();
}

void CowboyAnimation::Shutdown() {
  // Leaves the state machine when it still exists.
  subscriptions_.Clear();
  // Forgetting the state machine lets the next OnEnable subscribe again, even to the same one.
  subscribedTo_.Reset();
  ClearPlayerState();
}

void CowboyAnimation::WriteState(int value) {
  if (zw::Animator* a = animator_.Get()) a->SetInteger(kStateParameter, value);
}

void CowboyAnimation::Reset() {
  speed_ = 0;
  transform().SetLocalPosition(originalPosition_);
  animationState_ = AnimationState::idle;
  WriteState(0);
  currentDelayUntilWalk_ = delayUntilWalk;
  itemContact_ = false;
  if (zw::GameObject* item = pushPullItem.Get()) item->transform().SetPosition(itemOriginalPosition_);
  // The side the prop is kept on follows the walking direction: a positive walkSpeed gives -1, so
  // the prop is pushed towards negative world z.
  pushDirection_ = walkSpeed < 0 ? 1.0f : -1.0f;
}

// Only the speed and the clip change. animationState_ is left alone because OnGameResume restores
// both from it.
void CowboyAnimation::OnGamePause() {
  speed_ = 0;
  WriteState(0);
}

void CowboyAnimation::OnGameResume() {
  WriteState(static_cast<int>(animationState_));
  switch (animationState_) {
    case AnimationState::pulling: speed_ = pullSpeed; break;
    case AnimationState::pushing: speed_ = pushSpeed; break;
    case AnimationState::walking: speed_ = walkSpeed; break;
    // An idle figure stands still, so the speed of 0 set by the reset or the pause remains.
    case AnimationState::idle: break;
  }
}

void CowboyAnimation::Switch(AnimationState state, float speed) {
  animationState_ = state;
  speed_ = speed;
  WriteState(static_cast<int>(state));
}

void CowboyAnimation::Update() {
  const float dt = zw::Time::Get().deltaTime();
  zw::Vec3 local = transform().localPosition();
  // The distance has no sign, so the thresholds work for either walking direction. It is measured
  // before this frame's move, and a switch below already sets the speed for that move.
  const float d = std::fabs(originalPosition_.x - local.x);
  // With the defaults he idles for 5 s, walks to 1.3, pushes to 4.0, pulls back to 1.3 and pushes
  // again. After the first walk only pushing and pulling alternate, until a reset.
  switch (animationState_) {
    case AnimationState::idle:
      currentDelayUntilWalk_ -= dt;
      if (currentDelayUntilWalk_ <= 0) Switch(AnimationState::walking, walkSpeed);
      break;
    case AnimationState::walking:
      if (d >= positionDeltaStartPush) Switch(AnimationState::pushing, pushSpeed);
      break;
    case AnimationState::pushing:
      if (d >= positionDeltaStartPull) Switch(AnimationState::pulling, pullSpeed);
      break;
    case AnimationState::pulling:
      if (d <= positionDeltaStartPush) Switch(AnimationState::pushing, pushSpeed);
      break;
  }
  if (speed_ == 0) return;
  // Speed counts along negative x, so the negative pullSpeed takes him back towards the start.
  local.x -= speed_ * dt;
  transform().SetLocalPosition(local);
  MoveItem();
}

// Keeps the prop pushPullDistance from the hand along world z once the hand
// has come that close.
void CowboyAnimation::MoveItem() {
  zw::GameObject* hand = cowboyHand.Get();
  zw::GameObject* item = pushPullItem.Get();
  if (!hand || !item) return;
  zw::Vec3 itemPos = item->transform().position();
  const float gap = std::fabs(hand->transform().position().z - itemPos.z);
  if (!itemContact_) {
    if (gap > pushPullDistance) return;
    // Contact lasts until the next reset. Without it, a pull that widens the gap would leave the
    // prop behind.
    itemContact_ = true;
  }
  if (gap != pushPullDistance) {
    // With a distance of 0.25 and direction -1, a gap of 0.20 moves the prop by -0.05, away from
    // the hand, and a gap of 0.30 by +0.05, after it.
    itemPos.z += (pushPullDistance - gap) * pushDirection_;
    item->transform().SetPosition(itemPos);
  }
}

void CowboyAnimation::Reflect(zw::FieldBuilder<CowboyAnimation>& f) {
  f.Field("delayUntilWalk", &CowboyAnimation::delayUntilWalk)
      .Field("positionDeltaStartPush", &CowboyAnimation::positionDeltaStartPush)
      .Field("positionDeltaStartPull", &CowboyAnimation::positionDeltaStartPull)
      .Field("walkSpeed", &CowboyAnimation::walkSpeed)
      .Field("pushSpeed", &CowboyAnimation::pushSpeed)
      .Field("pullSpeed", &CowboyAnimation::pullSpeed)
      .Field("cowboyHand", &CowboyAnimation::cowboyHand)
      .Field("pushPullItem", &CowboyAnimation::pushPullItem)
      .Field("pushPullDistance", &CowboyAnimation::pushPullDistance);
}

ZW_REGISTER_COMPONENT(CowboyAnimation);
