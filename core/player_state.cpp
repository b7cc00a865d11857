#include "core/player_state.h"

#include <cmath>

#include "core/scene_frame_rate.h"
#include "engine/frame_log.h"
#include "engine/prefs.h"
#include "engine/time.h"

zw::Handle<PlayerState> PlayerState::instance_;

const std::vector<std::pair<std::string, PlayerState::PlayerStates>>& PlayerStatesNames() {
  using S = PlayerState::PlayerStates;
  static const std::vector<std::pair<std::string, S>> names = {
      {"Undefined", S::Undefined}, {"LevelSelect", S::LevelSelect}, {"Playing", S::Playing},
      {"GameOver", S::GameOver},   {"Loading", S::Loading},         {"Paused", S::Paused},
      {"Start", S::Start},
  };
  return names;
}

namespace {
// The state column of the frame log.
const char* CurrentStateName() {
  const PlayerState* state = PlayerState::Instance();
  if (!state) return nullptr;
  for (const auto& [name, value] : PlayerStatesNames())
    if (value == state->State()) return name.c_str();
  return nullptr;
}
}  // namespace

void PlayerState::Awake() {
  // A later instance replaces an earlier one.
  instance_ = this;
  zw::FrameLog::SetStateSource(&CurrentStateName);
  analyticsLastSubmitTime_ = RealtimeNow();
}

void PlayerState::SetState(PlayerStates value) {
  if (value == state_) return;
  state_ = value;
  if (value == PlayerStates::Playing) onGamePlaying.Raise();

  // A handler of onGamePlaying may have written the state again: act on the
  // value as it is now. Only a pause freezes time; any other state thaws a
  // frozen or slowed clock but leaves a faster one alone.
  const PlayerStates now = state_;
  zw::Time& time = zw::Time::Get();
  if (now == PlayerStates::Paused) {
    time.SetTimeScale(0);
    // Nobody watches the frames of a pause: fold the store's log back now.
    if (zw::Prefs* prefs = zw::Prefs::Current()) prefs->Checkpoint();
  } else if (time.timeScale() < 1) {
    time.SetTimeScale(1);
  }
  scene_frame_rate::Apply(now);
  onStateChange.Raise(now);
}

void PlayerState::OnDestroy() {
  // Without a state the scene is drawn every frame again.
  if (instance_.Get() == this) scene_frame_rate::Apply(PlayerStates::Undefined);
}

float PlayerState::RealtimeNow() { return static_cast<float>(zw::Time::Get().realtimeSinceStartup()); }

bool PlayerState::AnalyticsSubmitDue() const {
  return std::fabs(RealtimeNow() - analyticsLastSubmitTime_) > kAnalyticsSubmitInterval;
}

void PlayerState::AnalyticsSubmitQueueNow() { analyticsLastSubmitTime_ = RealtimeNow(); }

void PlayerState::AnalyticsSubmitQueueIfDue() {
  if (AnalyticsSubmitDue()) analyticsLastSubmitTime_ = RealtimeNow();
}

ZW_REGISTER_COMPONENT(PlayerState);
