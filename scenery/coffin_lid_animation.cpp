/*
 * Opens and closes a coffin lid in a loop. Two countdowns take turns, each arming the other when
 * it runs out and setting the angle to aim for; the lid then turns towards that angle by a limited
 * step per frame.
 */
#include "scenery/coffin_lid_animation.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/transform.h"

void CoffinLidAnimation::Start() {
  zw::GameObject* pivot = rotateAroundObject.Get();
  // The pivot position is read once, so the lid does not follow a pivot that moves later.
  rotateAroundPoint_ = (pivot ? pivot : &gameObject())->transform().position();
  currentDelayUntilOpen_ = delayUntilOpen;
}

void CoffinLidAnimation::Update() {
  const float dt = zw::Time::Get().deltaTime();
  if (currentDelayUntilOpen_ > 0) {
    currentDelayUntilOpen_ -= dt;
    if (currentDelayUntilOpen_ <= 0) {
      // The closing delay starts with the opening movement. By default the lid moves for 1 s,
      // stands open for 1 s and then starts back.
      currentDelayUntilClose_ = delayUntilClose;
      desiredAngle_ = openAngle;
    }
  } else if (currentDelayUntilClose_ > 0) {
    currentDelayUntilClose_ -= dt;
    if (currentDelayUntilClose_ <= 0) {
      currentDelayUntilOpen_ = delayUntilOpen;
      desiredAngle_ = 0;
    }
  }
  // A full swing takes one second whatever openAngle is: at 90 degrees and a 0.02 s frame the step
  // is at most 1.8. The absolute value keeps the clamp bounds in order for a negative openAngle.
  const float most = dt * std::abs(openAngle);
  const float step = std::clamp(desiredAngle_ - currentAngle_, -most, most);
  if (step == 0) return;
  currentAngle_ += step;
  // The rotation is relative, so currentAngle_ must grow by exactly the same step to stay true to
  // the lid.
  transform().RotateAround(rotateAroundPoint_, rotateAroundAxis, step);
}

void CoffinLidAnimation::Reflect(zw::FieldBuilder<CoffinLidAnimation>& f) {
  f.Field("delayUntilOpen", &CoffinLidAnimation::delayUntilOpen)
      .Field("delayUntilClose", &CoffinLidAnimation::delayUntilClose)
      .Field("openAngle", &CoffinLidAnimation::openAngle)
      .Field("rotateAroundObject", &CoffinLidAnimation::rotateAroundObject)
      .Field("rotateAroundAxis", &CoffinLidAnimation::rotateAroundAxis);
}

ZW_REGISTER_COMPONENT(CoffinLidAnimation);
