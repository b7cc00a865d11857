#pragma once
// "New Record!" on the game-over panel when the game was won and beat the
// level's stored best; empty otherwise (a lost game never shows it).
#include <string>

#include "engine/registry.h"
#include "scoring/player_score.h"
#include "ui/display_widget.h"
#include "ui/manager_ref.h"

class LabelGameOverNewRecord : public DisplayWidget {
 public:
  std::string label;  // the last text shown

  void SetLabel() override;
  void OnHighScoreChange(int newHighScore) { SetLabel(); }

 protected:
  bool ManagersPresent() override { return playerScore_.Get() != nullptr; }
  void AttachHandlers() override;

 private:
  ManagerRef<PlayerScore> playerScore_;
};
