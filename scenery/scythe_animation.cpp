/*
 * Runs the swing as a chase: currentAngle_ moves towards desiredAngle_, and each step also turns
 * the blade about a point fixed in Start. When the two meet, the target drops to 0, which begins
 * the return; a trigger entry raises it again.
 */
#include "scenery/scythe_animation.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/transform.h"

void ScytheAnimation::Start() {
  zw::GameObject* pivot = rotateAroundObject.Get();
  rotateAroundPoint_ = (pivot ? pivot : &gameObject())->transform().position();
  if (!rotateObject.Get()) rotateObject = &gameObject();
}

void ScytheAnimation::Update() {
  const float dt = zw::Time::Get().deltaTime();
  float step = 0;
  if (desiredAngle_ > currentAngle_) {
    // The cap at the remaining angle prevents overshoot. With rotateAngle 90, speed 2 and dt 0.1,
    // the step is 18 degrees.
    step = std::min(dt * rotateAngle * rotateSpeedForward, desiredAngle_ - currentAngle_);
  } else if (desiredAngle_ < currentAngle_) {
    // With positive settings both values are negative, so max picks the shorter move.
    step = std::max(-dt * rotateAngle * rotateSpeedBackward, desiredAngle_ - currentAngle_);
  } else {
    // This frame returns without moving; the way back starts on the next one.
    if (desiredAngle_ != 0) desiredAngle_ = 0;
    return;
  }
  currentAngle_ += step;
  if (zw::GameObject* blade = rotateObject.Get()) blade->transform().RotateAround(rotateAroundPoint_, rotateAroundAxis, step);
}

void ScytheAnimation::OnTriggerEnter(zw::Collider&) { desiredAngle_ = rotateAngle; }

void ScytheAnimation::Reflect(zw::FieldBuilder<ScytheAnimation>& f) {
  f.Field("rotateAngle", &ScytheAnimation::rotateAngle)
      .Field("rotateObject", &ScytheAnimation::rotateObject)
      .Field("rotateAroundObject", &ScytheAnimation::rotateAroundObject)
      .Field("rotateAroundAxis", &ScytheAnimation::rotateAroundAxis)
      .Field("rotateSpeedForward", &ScytheAnimation::rotateSpeedForward)
      .Field("rotateSpeedBackward", &ScytheAnimation::rotateSpeedBackward);
}

ZW_REGISTER_COMPONENT(ScytheAnimation);
