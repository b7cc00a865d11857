#include "scenery/pulse_scale.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/transform.h"

void PulseScale::Start() {
  base_ = transform().localScale();
  started_ = true;
}

void PulseScale::Update() {
  const float dt = zw::Time::Get().deltaTime();
  if (dt <= 0 || period <= 0) return;
  phase_ = std::fmod(phase_ + dt, period);
  // 0 to 1 and back: the object never gets smaller than it started.
  const float beat = 0.5f - 0.5f * std::cos(phase_ / period * 2 * glm::pi<float>());
  transform().SetLocalScale(base_ * (1 + amount * beat));
}

void PulseScale::OnDisable() {
  // Hidden at its resting size, and shown again from there.
  if (!started_) return;
  phase_ = 0;
  transform().SetLocalScale(base_);
}

ZW_REGISTER_COMPONENT(PulseScale);
