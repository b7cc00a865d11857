/*
 * Shows PlayerScore's remaining toss items, asked for again on each rebuild: 3 left gives "3
 * items".
 */
#include "ui/hud/label_toss_items.h"

#include "ui/text_append.h"

void LabelTossItems::AttachHandlers() {
  PlayerScore* ps = playerScore_.Get();
  Listen(ps, ps->onTossItemsChange, this, &LabelTossItems::OnTossItemsChange);
}

void LabelTossItems::SetLabel() {
  PlayerScore* ps = playerScore_.Get();
  if (!ps) return;
  // Emptied first, because both appends add to the previous text.
  tossItemsLabel.clear();
  AppendInt(tossItemsLabel, ps->GetTossItemsLeft());
  tossItemsLabel.append(" items");
  ShowText(tossItemsLabel);
}

ZW_REGISTER_COMPONENT(LabelTossItems);
