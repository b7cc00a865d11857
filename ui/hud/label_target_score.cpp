/*
 * Seven manager events share one action here: each handler calls SetLabel, which asks PlayerScore
 * for the target afresh and shows it. The events' arguments are ignored, so the text follows the
 * managers' state and not the event.
 */
#include "ui/hud/label_target_score.h"

#include "ui/text_append.h"

// All three must exist, since AttachHandlers dereferences them unchecked; SetLabel itself needs
// only PlayerScore.
bool LabelTargetScore::ManagersPresent() {
  return playerScore_.Get() && playerLevel_.Get() && highscores_.Get();
}

void LabelTargetScore::AttachHandlers() {
  PlayerScore* ps = playerScore_.Get();
  Listen(ps, ps->onScoreChange, this, &LabelTargetScore::OnScoreChange);
  Listen(ps, ps->onHighScoreChange, this, &LabelTargetScore::OnHighScoreChange);
  Listen(ps, ps->onScoreMaxChange, this, &LabelTargetScore::OnScoreMaxChange);
  Listen(ps, ps->onTargetScoreChange, this, &LabelTargetScore::OnTargetScoreChange);
  PlayerLevel* pl = playerLevel_.Get();
  Listen(pl, pl->onLevelChange, this, &LabelTargetScore::OnLevelChange);
  HighscoresAzure* hs = highscores_.Get();
  Listen(hs, hs->onLeaderboardRefreshed, this, &LabelTargetScore::OnLeaderboardRefreshed);
  Listen(hs, hs->onHighscoresRefreshed, this, &LabelTargetScore::OnHighscoresRefreshed);
}

void LabelTargetScore::SetLabel() {
  PlayerScore* ps = playerScore_.Get();
  if (!ps) return;
  // Asking may record the level's max score, whose event rebuilds this
  // label inside the call: take the number first, then build the text.
  const int target = ps->GetTargetScore();
  // assign replaces whatever a nested SetLabel left in label, so prefix and number appear once.
  label.assign("Target: ");
  AppendInt(label, target);
  ShowText(label);
}

ZW_REGISTER_COMPONENT(LabelTargetScore);
