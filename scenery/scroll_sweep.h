#pragma once
// Drives a Scroll on the same object: its pos sweeps smoothly from `from` to
// `to` and back, once every period seconds, on the scaled frame time.
//
//   { "type": "ScrollSweep", "from": -0.6, "to": 0.6, "period": 6 }
#include "engine/component.h"
#include "engine/registry.h"

class ScrollSweep : public zw::Component {
 public:
  float from = -0.5f;
  float to = 0.5f;
  float period = 6;  // seconds there and back (<= 0: still)

  void Update() override;

  static void Reflect(zw::FieldBuilder<ScrollSweep>& f) {
    f.Field("from", &ScrollSweep::from).Field("to", &ScrollSweep::to).Field("period", &ScrollSweep::period);
  }

 private:
  float phase_ = 0;
};
