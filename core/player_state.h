#pragma once
// The single holder of the game's current state. It announces state changes
// and the game-flow commands (game over, reset, pause, resume) through events,
// freezes the frame clock while the game is paused, and keeps the real-time
// stamp of the last analytics submission.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/handle.h"
#include "engine/registry.h"

class PlayerState : public zw::Component {
 public:
  enum class PlayerStates : int32_t {
    Undefined = 0,
    LevelSelect = 1,
    Playing = 2,
    GameOver = 3,
    Loading = 4,
    Paused = 5,
    Start = 6,
  };

  // The live instance, or nullptr when none exists (or it was destroyed).
  static PlayerState* Instance() { return instance_.Get(); }
  static void SetInstance(PlayerState* state) { instance_ = state; }

  zw::Event<bool> onGameOver;
  zw::Event<> onGameReset;
  zw::Event<> onGamePlaying;
  zw::Event<> onGamePause;
  zw::Event<> onGameResume;
  zw::Event<PlayerStates> onStateChange;

  PlayerStates State() const { return state_; }
  // Writing the current value again does nothing; see the .cpp for the rule.
  void SetState(PlayerStates value);

  // Commands: each only raises its event; none changes the state.
  void GameOver(bool won) { onGameOver.Raise(won); }
  void ResetGame() { onGameReset.Raise(); }
  void PauseGame() { onGamePause.Raise(); }
  void ResumeGame() { onGameResume.Raise(); }

  // Seconds of real time since start, so pausing does not hold it back.
  float AnalyticsLastSubmitTime() const { return analyticsLastSubmitTime_; }
  void SetAnalyticsLastSubmitTime(float seconds) { analyticsLastSubmitTime_ = seconds; }
  // More than 60 s of real time since the last submission mark.
  bool AnalyticsSubmitDue() const;
  void AnalyticsSubmitQueueNow();
  void AnalyticsSubmitQueueIfDue();

  void Awake() override;
  void OnDestroy() override;

  static constexpr float kAnalyticsSubmitInterval = 60.0f;

 private:
  static float RealtimeNow();

  PlayerStates state_ = PlayerStates::Undefined;
  float analyticsLastSubmitTime_ = 0;
  static zw::Handle<PlayerState> instance_;
};

// Scene files name the states ("Playing").
const std::vector<std::pair<std::string, PlayerState::PlayerStates>>& PlayerStatesNames();
