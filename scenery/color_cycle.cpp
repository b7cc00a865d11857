/*
 * Runs the hold and fade timing shared by the colour cycles. One countdown serves both phases, and
 * derived classes choose the next colour and show it through NextColor, ApplyColor and Hold.
 */
#include "scenery/color_cycle.h"

#include "engine/game_object.h"
#include "engine/render/light.h"
#include "engine/time.h"

bool ColorsEqual(const zw::Color& a, const zw::Color& b) {
  const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

zw::Color MixColors(const zw::Color& from, const zw::Color& to, float t) {
  return {from.r * (1 - t) + to.r * t, from.g * (1 - t) + to.g * t, from.b * (1 - t) + to.b * t,
          from.a * (1 - t) + to.a * t};
}

zw::Light* ColorCycle::ownLight() const { return gameObject().GetComponent<zw::Light>(); }

void ColorCycle::Start() {
  currentCycle_ = cycleInterval;
  // The cycle starts from the light's own colour; without a light it starts from black.
  if (zw::Light* light = ownLight()) currentColor_ = light->color;
}

void ColorCycle::Update() {
  currentCycle_ -= zw::Time::Get().deltaTime();
  if (transition_) {
    if (currentCycle_ <= 0) {
      transition_ = false;
      currentCycle_ = cycleInterval;
    }
  } else if (currentCycle_ <= 0) {
    transition_ = true;
    currentCycle_ = cycleTransition;
    // currentColor_ already names the target during a fade, so the old colour is saved first as
    // the blend's starting point.
    previousColor_ = currentColor_;
    currentColor_ = NextColor(previousColor_);
  }
  if (transition_) {
    // A fade of no length shows the new colour at once.
    const float t = cycleTransition > 0 ? (cycleTransition - currentCycle_) / cycleTransition : 1.0f;
    ApplyColor(MixColors(previousColor_, currentColor_, t));
  } else {
    Hold();
  }
}
