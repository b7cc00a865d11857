#pragma once
// On a lost game, what was missing for a star: "2 more right items for a
// star" (the points short of the one-star score, in right items at their
// base points, rounded up); empty on a won game.
#include <string>

#include "engine/registry.h"
#include "scoring/player_score.h"
#include "ui/display_widget.h"
#include "ui/manager_ref.h"

namespace game_over {
// The sentence for a score short of minWinScore, with right items worth
// pointsPerItem each; empty when nothing is missing.
std::string MissingForStar(int score, int minWinScore, int pointsPerItem);
}  // namespace game_over

class LabelGameOverMissing : public DisplayWidget {
 public:
  std::string label;  // the last text shown

  void SetLabel() override;
  void OnScoreChange(int) { SetLabel(); }

 protected:
  bool ManagersPresent() override { return playerScore_.Get() != nullptr; }
  void AttachHandlers() override;

 private:
  ManagerRef<PlayerScore> playerScore_;
};
