#pragma once
// The game-over panel's high score: "High Score: " followed by the level's
// best, shown only once the level has been won (empty otherwise). It counts up
// when a new best arrives while the panel is shown, and re-reads the best of
// a new level at once.
#include "engine/registry.h"
#include "scoring/player_level.h"
#include "scoring/player_score.h"
#include "ui/game_over/counting_label.h"
#include "ui/manager_ref.h"

class LabelGameOverHighScore : public CountingLabel {
 public:
  void OnLevelChange(int newLevel, int oldLevel);
  void OnHighScoreChange(int newHighScore) { CountTo(newHighScore); }

 protected:
  bool ManagersPresent() override { return playerLevel_.Get() && playerScore_.Get(); }
  void AttachHandlers() override;
  bool ReadValue(int& value) override;
  bool Visible() override;
  const char* Prefix() const override { return "High Score: "; }

 private:
  ManagerRef<PlayerLevel> playerLevel_;
  ManagerRef<PlayerScore> playerScore_;
};
