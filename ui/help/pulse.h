#pragma once
// The half-pulse step shared by the help and play buttons' pulses: every
// cycleDuration seconds the target's scale tweens (ease in and out) to its
// own scale times `large`, then times `small`, alternately.
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/ui/tween_scale.h"

struct ScalePulse {
  zw::Vec3 large{1.1f, 1.1f, 1.1f};
  zw::Vec3 small{0.9f, 0.9f, 0.9f};
  float cycleDuration = 1;
  zw::Vec3 mScale{1, 1, 1};
  bool mInflate = false;
  float nextCycle = 0;

  // Counts down and starts the next half pulse when it is due.
  void Step(zw::GameObject& target, float dt) {
    nextCycle -= dt;
    if (nextCycle > 0) return;
    nextCycle = cycleDuration;
    zw::TweenScale::Begin(target, mScale * (mInflate ? small : large), cycleDuration);
    mInflate = !mInflate;
  }
};
