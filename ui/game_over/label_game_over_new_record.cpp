/*
 * Rebuilds the text from the score keeper's own state; a high-score event only triggers this, and
 * its value is not used.
 */
#include "ui/game_over/label_game_over_new_record.h"

void LabelGameOverNewRecord::AttachHandlers() {
  PlayerScore* ps = playerScore_.Get();
  Listen(ps, ps->onHighScoreChange, this, &LabelGameOverNewRecord::OnHighScoreChange);
}

void LabelGameOverNewRecord::SetLabel() {
  PlayerScore* ps = playerScore_.Get();
  if (!ps) return;
  label = ps->GetGameWon() && ps->GetNewHighScore() ? "New Record!" : "";
  ShowText(label);
}

ZW_REGISTER_COMPONENT(LabelGameOverNewRecord);
