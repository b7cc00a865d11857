/*
 * Turns a game state into a drawing interval in frames and hands it to the current renderer, with
 * one switch that forces the interval to 1.
 */
#include "core/scene_frame_rate.h"

#include "engine/render/renderer.h"

namespace scene_frame_rate {
namespace {
bool g_resting = true;
}  // namespace

int IntervalFor(PlayerState::PlayerStates state) {
  using S = PlayerState::PlayerStates;
  if (!g_resting) return 1;
  switch (state) {
    case S::Start:
      return kStartPageInterval;
    case S::LevelSelect:
    case S::Paused:
    case S::GameOver:
    case S::Loading:
      return kRestingInterval;
    case S::Playing:
    case S::Undefined:
      break;
  }
  return 1;
}

void Apply(PlayerState::PlayerStates state) {
  if (zw::Renderer* renderer = zw::Renderer::Current()) renderer->SetSceneFrameInterval(IntervalFor(state));
}

// Takes effect at the next Apply; the renderer's interval is not touched here.
void SetRestingEnabled(bool enabled) { g_resting = enabled; }

}  // namespace scene_frame_rate
