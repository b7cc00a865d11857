#pragma once
// The game-over panel's score: "Score: " followed by the game's score,
// counting up when the score rises while the panel is shown (a bonus).
#include "engine/registry.h"
#include "scoring/player_score.h"
#include "ui/game_over/counting_label.h"
#include "ui/manager_ref.h"

class LabelGameOverScore : public CountingLabel {
 public:
  void OnScoreChange(int newScore) { CountTo(newScore); }

 protected:
  bool ManagersPresent() override { return playerScore_.Get() != nullptr; }
  void AttachHandlers() override;
  bool ReadValue(int& value) override;
  const char* Prefix() const override { return "Score: "; }

 private:
  ManagerRef<PlayerScore> playerScore_;
};
