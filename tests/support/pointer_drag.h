#pragma once
// Real finger swipes through the input module of a running engine.
#include <cmath>

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/math.h"

namespace zw_test {

// Presses at `from`, drags evenly by `delta` (screen pixels, y down: an upward
// swipe has a negative y) over `frames` frames and releases, running one
// engine frame after the press, each move and the release.
inline void Drag(zw::Engine& engine, zw::Vec2 from, zw::Vec2 delta, int frames = 12) {
  zw::Input& input = *zw::Input::Current();
  input.InjectPointerDown(from);
  engine.RunFrame();
  for (int i = 1; i <= frames; ++i) {
    input.InjectPointerMove(from + delta * (static_cast<float>(i) / frames));
    engine.RunFrame();
  }
  input.InjectPointerUp(from + delta);
  engine.RunFrame();
}

// The drag of an upward swipe `pixels` long at `degrees` from the vertical
// (positive to the right).
inline zw::Vec2 UpwardDrag(float pixels, float degrees) {
  const float a = glm::radians(degrees);
  return {pixels * std::sin(a), -pixels * std::cos(a)};
}

}  // namespace zw_test
