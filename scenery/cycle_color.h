#pragma once
// The light on this object alternates between red and green: it holds its
// colour cycleInterval seconds, then fades to red (to green when it was red).
//
//   { "type": "CycleColor", "cycleInterval": 10, "cycleTransition": 0.5 }
#include "engine/registry.h"
#include "scenery/color_cycle.h"

class CycleColor : public ColorCycle {
 public:
  static void Reflect(zw::FieldBuilder<CycleColor>& f);

 protected:
  zw::Color NextColor(const zw::Color& after) const override;
  void ApplyColor(const zw::Color& c) override;
  void Hold() override;
};
