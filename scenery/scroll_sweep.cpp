/*
 * Turns a wrapped phase into an eased position for the Scroll, which is looked up on each update.
 */
#include "scenery/scroll_sweep.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/time.h"
#include "scenery/scroll.h"

void ScrollSweep::Update() {
  Scroll* scroll = gameObject().GetComponent<Scroll>();
  if (!scroll || period <= 0) return;
  phase_ = std::fmod(phase_ + zw::Time::Get().deltaTime() / period, 1.0f);
  // phase_ 0.25 gives k = 0.5; 0.5 gives 1, the far end.
  const float k = 0.5f - 0.5f * std::cos(phase_ * 2 * 3.14159265f);
  scroll->pos = from + (to - from) * k;
}

ZW_REGISTER_COMPONENT(ScrollSweep);
