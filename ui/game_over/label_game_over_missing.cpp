/*
 * Turns the gap between the score and the one-star score into a count of right items, rewritten on
 * each score change the label hears.
 */
#include "ui/game_over/label_game_over_missing.h"

#include <algorithm>

namespace game_over {

std::string MissingForStar(int score, int minWinScore, int pointsPerItem) {
  if (score >= minWinScore || pointsPerItem <= 0) return "";
  const long long shortBy = static_cast<long long>(minWinScore) - score;
  // Integer division rounded up: 25 points short at 10 an item gives (25 + 9) / 10 = 3 items.
  const long long items = std::max(1LL, (shortBy + pointsPerItem - 1) / pointsPerItem);
  return std::to_string(items) + (items == 1 ? " more right item for a star" : " more right items for a star");
}

}  // namespace game_over

void LabelGameOverMissing::AttachHandlers() {
  PlayerScore* ps = playerScore_.Get();
  Listen(ps, ps->onScoreChange, this, &LabelGameOverMissing::OnScoreChange);
}

void LabelGameOverMissing::SetLabel() {
  PlayerScore* ps = playerScore_.Get();
  if (!ps) return;
  label = ps->GetGameWon() ? "" : game_over::MissingForStar(ps->GetScore(), ps->GetMinWinScore(), ps->scoreIncrease);
  ShowText(label);
}

ZW_REGISTER_COMPONENT(LabelGameOverMissing);
