#pragma once
// Draws the eye to the help button on the level that needs it: when the
// button is shown while level 3 of scene 1 is current and not yet won, it
// grows, shrinks and grows again (one second each), shows the instructions,
// and after three seconds returns to its own size and hides them. Shown in
// any other case, it only hides the instructions.
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/registry.h"
#include "ui/help/pulse.h"

class ButtonHelpAnimate : public zw::Component {
 public:
  static constexpr int kScene = 1;
  static constexpr int kLevel = 3;

  zw::Handle<zw::GameObject> helpInstructions;
  zw::Handle<zw::GameObject> tweenTarget;
  zw::Vec3 normal{1, 1, 1};
  float animationDuration = 3;
  bool mStarted = false;
  float endAnimation = 0;
  ScalePulse pulse;

  void StartAnimation();

  void Start() override;
  void OnEnable() override {
    if (mStarted) StartAnimation();
  }
  void Update() override;

  static void Reflect(zw::FieldBuilder<ButtonHelpAnimate>& f) {
    f.Field("helpInstructions", &ButtonHelpAnimate::helpInstructions)
        .Field("tweenTarget", &ButtonHelpAnimate::tweenTarget)
        .Field("animationDuration", &ButtonHelpAnimate::animationDuration);
  }
};

// A button that pulses without end while it can be pressed; a disabled
// button stops where it is and resumes when enabled again.
class ButtonPlayAnimate : public zw::Component {
 public:
  zw::Handle<zw::GameObject> tweenTarget;
  bool mStarted = false;
  ScalePulse pulse;

  void Start() override;
  void Update() override;

  static void Reflect(zw::FieldBuilder<ButtonPlayAnimate>& f) {
    f.Field("tweenTarget", &ButtonPlayAnimate::tweenTarget);
  }
};
