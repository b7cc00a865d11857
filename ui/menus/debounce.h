#pragma once
// A press filter for buttons: after an accepted press, further presses are
// dropped until `seconds` of frame time have passed.
#include "engine/time.h"

struct Debounce {
  float countDown = 0;

  void Tick() {
    if (countDown > 0) countDown -= zw::Time::Get().deltaTime();
  }
  // True when the press is accepted (and starts the wait).
  bool Accept(float seconds) {
    if (countDown > 0) return false;
    countDown = seconds;
    return true;
  }
};
