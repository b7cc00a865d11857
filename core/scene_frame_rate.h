#pragma once
// How often the 3D scene is drawn in each state of the game. In play every
// frame is drawn; on the pages, the menus, a pause and the game-over card the
// scene behind the interface only moves slowly (an orbiting camera, water,
// swaying scenery), so it is drawn every few frames while the interface,
// input and the simulation keep the full rate. On the software renderer a
// drawing of the main page's scene costs more processor time than a whole
// frame of play, so these intervals are what keeps a resting state under a
// quarter of the processor time of play.
#include "core/player_state.h"

namespace scene_frame_rate {

// The main page and the scene menu: the camera circling the set piece, whose
// speed is set so that one picture every tenth frame (6 a second) turns it by
// about 0.4 degrees.
inline constexpr int kStartPageInterval = 10;
// The level menu, a pause, the game-over card and the loading panel:
// scenery moving behind them at 7.5 pictures a second.
inline constexpr int kRestingInterval = 8;

// 1 (every frame) in play, else one of the intervals above.
int IntervalFor(PlayerState::PlayerStates state);

// Sets the renderer's scene interval for the state; no renderer, no effect.
void Apply(PlayerState::PlayerStates state);

// Off: every state draws every frame (a run that saves its last frame as a
// picture, which must show the scene as it is then).
void SetRestingEnabled(bool enabled);

}  // namespace scene_frame_rate
