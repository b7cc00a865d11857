#pragma once
// The score to aim for: "Target: " followed by PlayerScore::GetTargetScore().
// Rebuilt on every event that can move the target (score, records, level,
// and the online leaderboard, which sets the target once a level's best
// reaches its max score).
#include <string>

#include "engine/registry.h"
#include "online/highscores_azure.h"
#include "scoring/player_level.h"
#include "scoring/player_score.h"
#include "ui/display_widget.h"
#include "ui/manager_ref.h"

class LabelTargetScore : public DisplayWidget {
 public:
  std::string label;  // the last text shown

  void SetLabel() override;

  void OnScoreChange(int newScore) { SetLabel(); }
  void OnHighScoreChange(int newHighScore) { SetLabel(); }
  void OnScoreMaxChange(int newScoreMax) { SetLabel(); }
  void OnTargetScoreChange() { SetLabel(); }
  void OnLevelChange(int newLevel, int oldLevel) { SetLabel(); }
  void OnLeaderboardRefreshed() { SetLabel(); }
  void OnHighscoresRefreshed() { SetLabel(); }

 protected:
  bool ManagersPresent() override;
  void AttachHandlers() override;

 private:
  ManagerRef<PlayerScore> playerScore_;
  ManagerRef<PlayerLevel> playerLevel_;
  ManagerRef<HighscoresAzure> highscores_;
};
