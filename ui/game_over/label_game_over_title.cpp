/*
 * Takes the title from the won state; without a score keeper it stays unchanged.
 */
#include "ui/game_over/label_game_over_title.h"

void LabelGameOverTitle::SetLabel() {
  PlayerScore* ps = playerScore_.Get();
  if (!ps) return;
  label = ps->GetGameWon() ? "You Won!" : "Try Again";
  ShowText(label);
}

ZW_REGISTER_COMPONENT(LabelGameOverTitle);
