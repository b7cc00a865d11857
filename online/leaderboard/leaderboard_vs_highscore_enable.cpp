/*
 * Chooses which of the leaderboard, high score and button objects are active. SetState reads
 * everything afresh from the managers, so the events carry no data and merely set refreshState;
 * Update then runs it once, however many events came before. A missing manager counts as "no" for
 * its condition.
 */
#include "online/leaderboard/leaderboard_vs_highscore_enable.h"

#include "core/player_config.h"
#include "engine/log.h"
#include "online/leaderboard/leaderboard_data_source_mgr.h"
#include "online/social_identity.h"
#include "scoring/player_level.h"
#include "scoring/player_score.h"

namespace {
// Unset objects are skipped, and SetActive is called only on a real change, so repeated SetState
// calls do not disturb objects already in the right state.
void Show(zw::Handle<zw::GameObject>& object, bool shown) {
  if (zw::GameObject* o = object.Get(); o && o->activeSelf() != shown) o->SetActive(shown);
}
}  // namespace

LeaderboardDataSourceMgr* LeaderboardVsHighscoreEnable::Source() {
  if (LeaderboardDataSourceMgr* s = source_.Get()) return s;
  LeaderboardDataSourceMgr* s = LeaderboardDataSourceMgr::For(gameObject());
  source_ = s;
  return s;
}

void LeaderboardVsHighscoreEnable::Start() {
  started = true;
  if (!highscoreLabel.Get()) zw::log::Warning("LeaderboardVsHighscoreEnable::Start: highscoreLabel == null");
  RegisterCallBacks();
  SetState();
}

void LeaderboardVsHighscoreEnable::OnEnable() {
  RegisterCallBacks();
  if (started) SetState();
}

void LeaderboardVsHighscoreEnable::OnDisable() { UnRegisterCallBacks(); }
void LeaderboardVsHighscoreEnable::OnDestroy() { UnRegisterCallBacks(); }

void LeaderboardVsHighscoreEnable::RegisterCallBacks() {
  if (registered) return;
  LeaderboardDataSourceMgr* source = Source();
  SocialIdentity* identity = SocialIdentity::Instance();
  PlayerLevel* level = PlayerLevel::Instance();
  // All three are needed before anything is subscribed; Update retries every frame until they
  // exist.
  if (!source || !identity || !level) return;
  subscriptions_.Listen(source, source->onDataChanged, this, &LeaderboardVsHighscoreEnable::OnDataChanged);
  subscriptions_.Listen(identity, identity->onLoginChange, this, &LeaderboardVsHighscoreEnable::OnLoginChange);
  subscriptions_.Listen(level, level->onLevelLoadProgress, this, &LeaderboardVsHighscoreEnable::OnLevelLoadProgress);
  registered = true;
}

void LeaderboardVsHighscoreEnable::UnRegisterCallBacks() {
  subscriptions_.Clear();
  registered = false;
}

void LeaderboardVsHighscoreEnable::OnLevelLoadProgress(float) {
  PlayerLevel* level = PlayerLevel::Instance();
  if (!level) return;
  const bool loading = level->Loading();
  // Progress events matter only when Loading() flips. The first one of a load requests a refresh,
  // the following ones return here, and the next request comes with an event that finds loading
  // over.
  if (loading == lastLevelLoading) return;
  lastLevelLoading = loading;
  refreshState = true;
}

void LeaderboardVsHighscoreEnable::Update() {
  if (!registered) RegisterCallBacks();
  if (!refreshState) return;
  // Cleared first, so a change flagged while SetState switches objects is kept for the next frame.
  refreshState = false;
  SetState();
}

void LeaderboardVsHighscoreEnable::SetState() {
  LeaderboardDataSourceMgr* source = Source();
  const bool items = source && source->TotalItemCount() > 0;
  PlayerConfig* config = PlayerConfig::Instance();
  const bool tv = config && config->IsTV();
  SocialIdentity* identity = SocialIdentity::Instance();
  const bool socialLogin = identity && identity->IsLoggedIn();
  PlayerScore* score = PlayerScore::Instance();
  // Any rating other than -1 counts as open, 0 included.
  const bool levelOpen = score && score->GetHighStarRatingForLevel() != -1;
  PlayerLevel* level = PlayerLevel::Instance();
  const bool loading = level && level->Loading();

  // With no items, no TV and no social login, the label and the connect button show. A social
  // login then swaps the connect button for the invite button, and items arriving replace the
  // label with the scroll view.
  Show(leaderboardScrollView, items);
  Show(highscoreLabel, !items);
  Show(connectButton, !items && !tv && !socialLogin);
  Show(inviteButton, socialLogin);
  Show(globalLeaderboardButton, items && levelOpen && !loading);
}

ZW_REGISTER_COMPONENT(LeaderboardVsHighscoreEnable);
