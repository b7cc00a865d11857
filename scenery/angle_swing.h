#pragma once
// One swing of a modifier's angle set off by a trigger: from the angle it had
// at start, at angleRateOfChangeForward degrees per second until it is
// angleMaxDelta away, then back at angleRateOfChangeBackward until it passes
// the start, where it ends exactly on the start angle. An entry while a swing
// runs does not start another.
struct AngleSwing {
  float angleMaxDelta = 30;
  float angleRateOfChangeForward = -240;
  float angleRateOfChangeBackward = 120;

  float angleOriginal = 0;
  float angleCurrent = 0;
  float rate = 0;
  bool swinging = false;

  void Begin(float angle) {
    angleOriginal = angleCurrent = angle;
    swinging = false;
  }
  // An entry into the trigger volume.
  void Enter() {
    if (swinging) return;
    rate = angleRateOfChangeForward;
    swinging = true;
  }
  // One frame of the swing; returns the angle to set.
  float Step(float dt);
};
