/*
 * Steps through four colours and writes each to as many as three lights. Hold compares two
 * remembered colours rather than reading a light, since any of the lights may be missing.
 */
#include "scenery/cycle_color_couldron.h"

#include "engine/render/light.h"

zw::Color CycleColorCouldron::NextColor(const zw::Color& after) const {
  using namespace named_colors;
  if (ColorsEqual(after, kRed)) return kGreen;
  if (ColorsEqual(after, kGreen)) return kYellow;
  if (ColorsEqual(after, kYellow)) return kBlue;
  // Blue, or a colour outside the cycle, leads back to red.
  return kRed;
}

void CycleColorCouldron::ApplyColor(const zw::Color& c) {
  if (zw::Light* light = ownLight()) light->color = c;
  if (zw::Light* light = cycleLight1.Get()) light->color = c;
  if (zw::Light* light = cycleLight2.Get()) light->color = c;
}

void CycleColorCouldron::Hold() {
  // Once the two match, further calls write nothing, even if a light was altered elsewhere.
  if (ColorsEqual(previousColor_, currentColor_)) return;
  ApplyColor(currentColor_);
  previousColor_ = currentColor_;
}

void CycleColorCouldron::Reflect(zw::FieldBuilder<CycleColorCouldron>& f) {
  f.Field("cycleLight1", &CycleColorCouldron::cycleLight1)
      .Field("cycleLight2", &CycleColorCouldron::cycleLight2)
      .Field<float>("cycleInterval", &CycleColorCouldron::cycleInterval)
      .Field<float>("cycleTransition", &CycleColorCouldron::cycleTransition);
}

ZW_REGISTER_COMPONENT(CycleColorCouldron);
