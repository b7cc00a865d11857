/*
 * Moves a triggered swing on by one frame, out and back, until it rests on its start angle.
 */
#include "scenery/angle_swing.h"

#include <cmath>

float AngleSwing::Step(float dt) {
  if (!swinging) return angleCurrent;
  angleCurrent += rate * dt;
  const float delta = angleCurrent - angleOriginal;
  const float sign = angleRateOfChangeForward > 0 ? 1.0f : -1.0f;
  // With the default rates and frames of 0.1 s the angle goes 0, -24, -48, turns round there, and
  // then climbs by 12 a frame. The limit is only tested after a step, so a swing can overshoot it.
  // The sign makes the end test work for swings in either direction.
  if (std::fabs(delta) >= angleMaxDelta) {
    rate = angleRateOfChangeBackward;
  } else if (delta * sign <= 0) {
    swinging = false;
    angleCurrent = angleOriginal;
  }
  return angleCurrent;
}
