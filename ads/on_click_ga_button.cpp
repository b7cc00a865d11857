/*
 * On a press, logs the current scene and asks the player state to submit its analytics queue if
 * due.
 */
#include "ads/on_click_ga_button.h"

#include "core/player_scene.h"
#include "core/player_state.h"
#include "engine/log.h"
#include "engine/registry.h"

void OnClickGA_Button::Start() { playerState_ = PlayerState::Instance(); }

void OnClickGA_Button::OnClick() {
  PlayerState* state = playerState_.Get();
  // Start may have found no state, or it has gone since: look again.
  if (!state) state = PlayerState::Instance();
  if (!state) return;
  const PlayerScene* scene = PlayerScene::Instance();
  zw::log::Info("OnClickGA_Button::OnClick, scene = " + std::to_string(scene ? scene->GetScene() : 0));
  state->AnalyticsSubmitQueueIfDue();
}

ZW_REGISTER_COMPONENT(OnClickGA_Button);
