#pragma once
// A gentle heartbeat: grows and shrinks its object's transform scale about
// the scale it started with, to draw the eye (a button that asks to be
// pressed, say). Runs on the scaled frame time, so it stands still while the
// game is paused.
//
//   { "type": "PulseScale", "amount": 0.04, "period": 1.6 }
#include "engine/component.h"
#include "engine/math.h"
#include "engine/registry.h"

class PulseScale : public zw::Component {
 public:
  float amount = 0.04f;  // largest growth, as a fraction of the start scale
  float period = 1.6f;   // seconds for one beat (<= 0: still)

  void Start() override;
  void Update() override;
  void OnDisable() override;

  static void Reflect(zw::FieldBuilder<PulseScale>& f) {
    f.Field("amount", &PulseScale::amount).Field("period", &PulseScale::period);
  }

 private:
  zw::Vec3 base_{1, 1, 1};
  float phase_ = 0;  // seconds into the beat
  bool started_ = false;
};
