#pragma once
// The cauldron's lights run red, green, yellow, blue: each colour holds
// cycleInterval seconds and fades into the next in cycleTransition seconds.
// The light on this object (when there is one) and cycleLight1 and
// cycleLight2 (when set) all take the colour.
//
//   { "type": "CycleColorCouldron", "cycleLight1": "../Glow:Light", "cycleInterval": 5 }
#include "engine/handle.h"
#include "engine/registry.h"
#include "scenery/color_cycle.h"

class CycleColorCouldron : public ColorCycle {
 public:
  zw::Handle<zw::Light> cycleLight1;
  zw::Handle<zw::Light> cycleLight2;

  CycleColorCouldron() {
    cycleInterval = 5;
    cycleTransition = 1;
  }

  static void Reflect(zw::FieldBuilder<CycleColorCouldron>& f);

 protected:
  zw::Color NextColor(const zw::Color& after) const override;
  void ApplyColor(const zw::Color& c) override;
  void Hold() override;
};
