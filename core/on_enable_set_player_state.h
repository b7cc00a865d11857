#pragma once
// Writes its state to PlayerState whenever its object becomes enabled, also
// the first time. Scenes put it on panels whose showing marks a new state.
#include "core/player_state.h"
#include "engine/component.h"
#include "engine/registry.h"

class OnEnableSetPlayerState : public zw::Component {
 public:
  PlayerState::PlayerStates playerState = PlayerState::PlayerStates::Undefined;

  void OnEnable() override;

  static void Reflect(zw::FieldBuilder<OnEnableSetPlayerState>& f) {
    f.Enum("playerState", &OnEnableSetPlayerState::playerState, PlayerStatesNames());
  }
};
