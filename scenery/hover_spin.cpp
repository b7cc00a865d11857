/*
 * Sets the position from home_ and the phase, so the bob cannot drift, while the turn builds up
 * through Rotate.
 */
#include "scenery/hover_spin.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/transform.h"

void HoverSpin::Start() { home_ = transform().localPosition(); }

void HoverSpin::Update() {
  const float dt = zw::Time::Get().deltaTime();
  if (dt <= 0) return;
  if (bobPeriod > 0) {
    // Wraps into one period: with bobPeriod 2.5, 2.4 + 0.2 becomes 0.1.
    phase_ = std::fmod(phase_ + dt, bobPeriod);
    const float lift = bobHeight * std::sin(phase_ / bobPeriod * 2 * glm::pi<float>());
    transform().SetLocalPosition(home_ + zw::Vec3(0, lift, 0));
  }
  if (degreesPerSecond != 0) transform().Rotate(zw::Vec3(0, degreesPerSecond * dt, 0));
}

ZW_REGISTER_COMPONENT(HoverSpin);
