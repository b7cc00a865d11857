#pragma once
// The marker under a help target: hidden until the help button shows it,
// then it spins about its own up axis (360 degrees a second) for four
// seconds and hides itself again. Showing it again while it spins restarts
// nothing.
#include "engine/component.h"
#include "engine/registry.h"

class HelpTargetAnimation : public zw::Component {
 public:
  float rotationSpeed = 360;
  float animationTime = 4;
  bool started = false;
  float animationTimeLeft = 0;

  void StartAnimation();
  void StopAnimation();

  void Awake() override;
  void OnEnable() override { StartAnimation(); }
  void OnDisable() override { started = false; }
  void Update() override;

  static void Reflect(zw::FieldBuilder<HelpTargetAnimation>& f) {
    f.Field("rotationSpeed", &HelpTargetAnimation::rotationSpeed)
        .Field("animationTime", &HelpTargetAnimation::animationTime);
  }
};
