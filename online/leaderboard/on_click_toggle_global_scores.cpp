/*
 * Switches a stored preference between everyone's scores and friends only, then brings the
 * leaderboard up to date in order: the click requests a friends refresh, and only when that is
 * reported is a new leaderboard read requested. toggleStateChanged marks the time in between,
 * during which the button is disabled and further clicks are ignored.
 */
#include "online/leaderboard/on_click_toggle_global_scores.h"

#include "engine/game_object.h"
#include "engine/prefs.h"
#include "online/highscores_azure.h"
#include "scoring/player_level.h"
#include "scoring/player_score.h"

void OnClickToggleGlobalScores::Awake() {
  button_ = gameObject().GetComponent<zw::Button>();
  label_ = gameObject().GetComponentInChildren<zw::Label>(true);
  if (zw::Button* b = button_.Get()) b->onClick.Add(this, &OnClickToggleGlobalScores::OnClick);
}

void OnClickToggleGlobalScores::Start() {
  started = true;
  RegisterCallBacks();
  SetButton();
}

void OnClickToggleGlobalScores::OnEnable() {
  RegisterCallBacks();
  if (started) SetButton();
}

void OnClickToggleGlobalScores::OnDisable() {
  UnRegisterCallBacks();
  // Once unsubscribed, this object no longer hears the friends refresh that would clear the flag;
  // left set, it would keep the button disabled after the next enabling.
  toggleStateChanged = false;
}

void OnClickToggleGlobalScores::OnDestroy() { UnRegisterCallBacks(); }

void OnClickToggleGlobalScores::RegisterCallBacks() {
  if (registered) return;
  PlayerLevel* level = PlayerLevel::Instance();
  PlayerScore* score = PlayerScore::Instance();
  FriendsAzure* friends = FriendsAzure::Instance();
  // Subscribes to all three or none, leaving registered false so that a later enabling tries
  // again.
  if (!level || !score || !friends) return;
  subscriptions_.Listen(level, level->onLevelChange, this, &OnClickToggleGlobalScores::OnLevelChange);
  subscriptions_.Listen(score, score->onLockedChange, this, &OnClickToggleGlobalScores::OnLockedChange);
  subscriptions_.Listen(score, score->onHighScoreChange, this, &OnClickToggleGlobalScores::OnHighScoreChange);
  subscriptions_.Listen(friends, friends->onFriendsRefreshed, this, &OnClickToggleGlobalScores::OnFriendsRefreshed);
  registered = true;
}

void OnClickToggleGlobalScores::UnRegisterCallBacks() {
  subscriptions_.Clear();
  registered = false;
}

void OnClickToggleGlobalScores::SetButton() {
  // A key never stored reads as 0, which means friends only, so the label offers everyone. A click
  // then stores 1 and the label changes to kShowFriendsOnly.
  const bool everyone = zw::Prefs::Get().GetInt(keyName, 0) > 0;
  if (zw::Button* b = button_.Get()) b->isEnabled = !toggleStateChanged;
  // The label offers the other mode.
  if (zw::Label* l = label_.Get()) l->SetText(everyone ? kShowFriendsOnly : kShowEveryone);
}

void OnClickToggleGlobalScores::OnClick() {
  if (toggleStateChanged) return;  // a switch is still under way
  zw::Prefs& prefs = zw::Prefs::Get();
  prefs.SetInt(keyName, prefs.GetInt(keyName, 0) <= 0 ? 1 : 0);
  prefs.Save();
  // Set before SetButton, which derives the button's enabled state from it.
  toggleStateChanged = true;
  SetButton();
  if (FriendsAzure* friends = FriendsAzure::Instance()) friends->RequestPostRefreshFriends();
}

void OnClickToggleGlobalScores::OnFriendsRefreshed() {
  // Friends refreshes that no click here is waiting for cause no leaderboard read.
  if (!toggleStateChanged) return;
  toggleStateChanged = false;
  if (HighscoresAzure* table = HighscoresAzure::Instance()) table->RefreshLeaderboard();
  SetButton();
}

ZW_REGISTER_COMPONENT(OnClickToggleGlobalScores);
