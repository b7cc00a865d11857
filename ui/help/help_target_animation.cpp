/*
 * Spins a marker for a limited time, started by OnEnable and ended by the countdown in Update,
 * which deactivates the object.
 */
#include "ui/help/help_target_animation.h"

#include "engine/game_object.h"
#include "engine/time.h"

void HelpTargetAnimation::Awake() { gameObject().SetActive(false); }

void HelpTargetAnimation::StartAnimation() {
  started = true;
  animationTimeLeft = animationTime;
}

void HelpTargetAnimation::StopAnimation() {
  started = false;
  gameObject().SetActive(false);
}

void HelpTargetAnimation::Update() {
  if (!started) return;
  const float dt = zw::Time::Get().deltaTime();
  // An animationTime of 0 or less skips the countdown, so the marker spins until it is disabled.
  if (animationTimeLeft > 0) {
    animationTimeLeft -= dt;
    if (animationTimeLeft <= 0) {
      StopAnimation();
      return;
    }
  }
  transform().Rotate({0, rotationSpeed * dt, 0});
}

ZW_REGISTER_COMPONENT(HelpTargetAnimation);
