/*
 * Supplies CountingLabel with the stored best, kept at 0 or above. A new best counts up from the
 * shown number, while a level change drops the target so that the value is read again.
 */
#include "ui/game_over/label_game_over_high_score.h"

#include <algorithm>

void LabelGameOverHighScore::AttachHandlers() {
  PlayerLevel* pl = playerLevel_.Get();
  Listen(pl, pl->onLevelChange, this, &LabelGameOverHighScore::OnLevelChange);
  PlayerScore* ps = playerScore_.Get();
  Listen(ps, ps->onHighScoreChange, this, &LabelGameOverHighScore::OnHighScoreChange);
}

void LabelGameOverHighScore::OnLevelChange(int newLevel, int oldLevel) {
  targetScore = 0;
  SetLabel();
}

bool LabelGameOverHighScore::ReadValue(int& value) {
  PlayerScore* ps = playerScore_.Get();
  if (!ps) return false;
  // A level without a stored score reads -1: shown as 0.
  value = std::max(ps->GetHighScore(), 0);
  return true;
}

bool LabelGameOverHighScore::Visible() {
  PlayerScore* ps = playerScore_.Get();
  // Without a star SetLabel still runs, but shows an empty text.
  return ps && ps->GetHighStarRatingForLevel() > 0;
}

ZW_REGISTER_COMPONENT(LabelGameOverHighScore);
