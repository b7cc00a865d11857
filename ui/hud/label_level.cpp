/*
 * Shows the level number, read from the manager on start and enabling and taken from the event in
 * between.
 */
#include "ui/hud/label_level.h"

#include "ui/text_append.h"

void LabelLevel::ReadLevel() {
  if (PlayerLevel* pl = playerLevel_.Get()) level = pl->GetLevel();
}

void LabelLevel::Start() {
  ReadLevel();
  started = true;
  RegisterCallBacks();
  SetLabel();
}

void LabelLevel::OnEnable() {
  if (started) {
    // The level may have changed while the handlers were detached, so it is read again before the
    // text is built.
    ReadLevel();
    SetLabel();
  }
  RegisterCallBacks();
}

void LabelLevel::AttachHandlers() {
  PlayerLevel* pl = playerLevel_.Get();
  Listen(pl, pl->onLevelChange, this, &LabelLevel::OnLevelChange);
}

void LabelLevel::OnLevelChange(int newLevel, int oldLevel) {
  level = newLevel;
  SetLabel();
}

void LabelLevel::SetLabel() {
  levelLabel.assign("Level ");
  AppendInt(levelLabel, level);
  ShowText(levelLabel);
}

ZW_REGISTER_COMPONENT(LabelLevel);
