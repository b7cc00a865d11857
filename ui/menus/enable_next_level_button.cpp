/*
 * Derives the button's enabled state from the star rating of the level after the current one. The
 * event handlers and SetLabel all end in SetButton, which reads the managers afresh.
 */
#include "ui/menus/enable_next_level_button.h"

#include "engine/game_object.h"
#include "engine/ui/lookup.h"

void EnableNextLevelButton::Awake() {
  DisplayWidget::Awake();
  uiButton_ = zw::FindButton(gameObject());
}

// The managers are used unchecked, so this may run only once ManagersPresent holds.
void EnableNextLevelButton::AttachHandlers() {
  PlayerScore* ps = playerScore_.Get();
  Listen(ps, ps->onLockedChange, this, &EnableNextLevelButton::OnLockedChange);
  PlayerLevel* pl = playerLevel_.Get();
  Listen(pl, pl->onLevelChange, this, &EnableNextLevelButton::OnLevelChange);
  HighscoresAzure* hs = highscores_.Get();
  Listen(hs, hs->onHighscoresRefreshed, this, &EnableNextLevelButton::OnHighscoresRefreshed);
}

void EnableNextLevelButton::SetButton() {
  zw::Button* button = uiButton_.Get();
  PlayerScore* ps = playerScore_.Get();
  PlayerLevel* pl = playerLevel_.Get();
  if (!button || !ps || !pl) return;
  const int next = ps->GetHighStarRatingForLevel(pl->GetLevel() + 1);
  // -1 is a locked level, -2 one beyond the scene's levels; 0 is open without stars and enables
  // the button.
  button->isEnabled = next != -1 && next != -2;
}

ZW_REGISTER_COMPONENT(EnableNextLevelButton);
