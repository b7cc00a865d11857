/*
 * Picks the cycle's next colour and writes colours to this object's own light, doing nothing when
 * ownLight() gives null.
 */
#include "scenery/cycle_color.h"

#include "engine/render/light.h"

zw::Color CycleColor::NextColor(const zw::Color& after) const {
  // Every colour other than red leads to red, so an unexpected one rejoins the cycle.
  return ColorsEqual(after, named_colors::kRed) ? named_colors::kGreen : named_colors::kRed;
}

void CycleColor::ApplyColor(const zw::Color& c) {
  if (zw::Light* light = ownLight()) light->color = c;
}

void CycleColor::Hold() {
  zw::Light* light = ownLight();
  // Compares with the light itself, so a colour changed elsewhere is put back.
  if (light && !ColorsEqual(light->color, currentColor_)) light->color = currentColor_;
}

void CycleColor::Reflect(zw::FieldBuilder<CycleColor>& f) {
  f.Field<float>("cycleInterval", &CycleColor::cycleInterval)
      .Field<float>("cycleTransition", &CycleColor::cycleTransition);
}

ZW_REGISTER_COMPONENT(CycleColor);
