#pragma once
// How often the 3D scene is drawn in each state of the game. In play every
// frame is drawn; on the pages, the menus, a pause and the game-over card the
// scene behind the interface only moves slowly (an orbiting camera, water,
// swaying scenery), so it is drawn every sixth frame (10 a second at 60)
// while the interface, input and the simulation keep the full rate: on the
// software renderer that brings those states to about a fifth of the
// processor time of play, where every fourth frame left them at 0.3 of it.
#include "core/player_state.h"

namespace scene_frame_rate {

// Frames between two drawings of the scene while resting.
inline constexpr int kRestingInterval = 6;

// 1 (every frame) or kRestingInterval.
int IntervalFor(PlayerState::PlayerStates state);

// Sets the renderer's scene interval for the state; no renderer, no effect.
void Apply(PlayerState::PlayerStates state);

// Off: every state draws every frame (a run that saves its last frame as a
// picture, which must show the scene as it is then).
void SetRestingEnabled(bool enabled);

}  // namespace scene_frame_rate
