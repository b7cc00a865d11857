#pragma once
// Keeps its object gently afloat: it bobs up and down about where it started
// and turns about its vertical axis, like an item waiting to be picked up.
// Runs on the scaled frame time, so it stands still while the game is paused.
//
//   { "type": "HoverSpin", "bobHeight": 0.06, "bobPeriod": 2.4, "degreesPerSecond": 40 }
#include "engine/component.h"
#include "engine/math.h"
#include "engine/registry.h"

class HoverSpin : public zw::Component {
 public:
  float bobHeight = 0.05f;       // up and down from the start, in local units
  float bobPeriod = 2.5f;        // seconds for one rise and fall (<= 0: no bobbing)
  float degreesPerSecond = 30;   // turn about the local vertical axis

  void Start() override;
  void Update() override;

  static void Reflect(zw::FieldBuilder<HoverSpin>& f) {
    f.Field("bobHeight", &HoverSpin::bobHeight)
        .Field("bobPeriod", &HoverSpin::bobPeriod)
        .Field("degreesPerSecond", &HoverSpin::degreesPerSecond);
  }

 private:
  zw::Vec3 home_{0, 0, 0};
  float phase_ = 0;  // seconds into the bob
};
