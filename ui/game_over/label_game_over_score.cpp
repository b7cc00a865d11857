/*
 * Feeds CountingLabel the current score as its starting value, and each later score change as a
 * new target.
 */
#include "ui/game_over/label_game_over_score.h"

void LabelGameOverScore::AttachHandlers() {
  PlayerScore* ps = playerScore_.Get();
  Listen(ps, ps->onScoreChange, this, &LabelGameOverScore::OnScoreChange);
}

bool LabelGameOverScore::ReadValue(int& value) {
  PlayerScore* ps = playerScore_.Get();
  if (!ps) return false;
  value = ps->GetScore();
  return true;
}

ZW_REGISTER_COMPONENT(LabelGameOverScore);
