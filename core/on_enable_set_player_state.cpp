#include "core/on_enable_set_player_state.h"

#include "engine/log.h"

void OnEnableSetPlayerState::OnEnable() {
  PlayerState* state = PlayerState::Instance();
  if (!state) {
    // No state holder yet: skip; the next enabling tries again.
    zw::log::Warning("OnEnableSetPlayerState::OnEnable, PlayerState.Instance == null on '" +
                     gameObject().name() + "'");
    return;
  }
  state->SetState(playerState);
}

ZW_REGISTER_COMPONENT(OnEnableSetPlayerState);
