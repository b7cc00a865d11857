/*
 * Turns each finished leaderboard read into ranked items and drops them when there is no backend
 * login. A login change or an enabling runs UpdateState, which only sets a flag; the next Update
 * passes it to the table as a read request, and the table's event later leads back to
 * OnLeaderboardRefreshed. A clear and a rebuild both raise onDataChanged last, so listeners find
 * the items and the player's index already matching.
 */
#include "online/leaderboard/leaderboard_data_source_mgr.h"

#include <string>

#include "engine/game_object.h"
#include "engine/manager_ref.h"
#include "online/highscores_azure.h"
#include "online/service_azure.h"
#include "online/social_identity.h"
#include "scoring/player_score.h"

zw::Handle<LeaderboardDataSourceMgr> LeaderboardDataSourceMgr::instance_;

LeaderboardDataSourceMgr* LeaderboardDataSourceMgr::Instance() { return zw::FindCached(instance_); }

LeaderboardDataSourceMgr* LeaderboardDataSourceMgr::For(const zw::GameObject& object) {
  if (auto* own = object.GetComponentInParent<LeaderboardDataSourceMgr>()) return own;
  return Instance();
}

const LeaderboardItemData* LeaderboardDataSourceMgr::GetItemDataByIndex(int index) const {
  if (index < 0 || index >= TotalItemCount()) return nullptr;
  return &mItemDataList[static_cast<size_t>(index)];
}

void LeaderboardDataSourceMgr::Start() {
  started = true;
  currentUserIndex_ = -1;
  RegisterCallBacks();
  UpdateState();
}

void LeaderboardDataSourceMgr::OnEnable() {
  RegisterCallBacks();
  UpdateState();
}

void LeaderboardDataSourceMgr::OnDisable() { UnRegisterCallBacks(); }
void LeaderboardDataSourceMgr::OnDestroy() { UnRegisterCallBacks(); }

// Subscribes to both managers or to neither: while one is missing, registered stays false and the
// next Start or OnEnable tries again. Once it is true, a further call adds no second subscription.
void LeaderboardDataSourceMgr::RegisterCallBacks() {
  if (registered) return;
  ServiceAzure* service = ServiceAzure::Instance();
  HighscoresAzure* table = HighscoresAzure::Instance();
  if (!service || !table) return;
  subscriptions_.Listen(service, service->onLoginChange, this, &LeaderboardDataSourceMgr::UpdateState);
  subscriptions_.Listen(table, table->onLeaderboardRefreshed, this, &LeaderboardDataSourceMgr::OnLeaderboardRefreshed);
  registered = true;
}

void LeaderboardDataSourceMgr::UnRegisterCallBacks() {
  subscriptions_.Clear();
  registered = false;
}

void LeaderboardDataSourceMgr::UpdateState() {
  ServiceAzure* service = ServiceAzure::Instance();
  if (service && service->IsLoggedIn()) {
    // An enabling before Start requests nothing; Start sets started and calls UpdateState itself.
    if (started) refreshLeaderboard = true;
    return;
  }
  // Also withdraws a request that Update has not passed on yet.
  refreshLeaderboard = false;
  mItemDataList.clear();
  currentUserIndex_ = -1;
  onDataChanged.Raise();
}

void LeaderboardDataSourceMgr::Update() {
  if (!refreshLeaderboard) return;
  refreshLeaderboard = false;
  if (HighscoresAzure* table = HighscoresAzure::Instance()) table->RefreshLeaderboard();
}

void LeaderboardDataSourceMgr::OnLeaderboardRefreshed() {
  SocialIdentity* identity = SocialIdentity::Instance();
  const std::string userId = identity ? identity->UserId() : std::string();
  // Without a score keeper no minimum is known: every row is kept.
  PlayerScore* score = PlayerScore::Instance();
  const int minScore = score ? score->GetMinWinScore() : 0;

  mItemDataList.clear();
  currentUserIndex_ = -1;
  // Index of the next item to append, so its rank is kept + 1. With minScore 100 and rows of 300,
  // 150 and 80, the first two get ranks 1 and 2 and the 80 is skipped; if the 150 is the player's,
  // currentUserIndex_ is 1.
  int kept = 0;
  if (HighscoresAzure* table = HighscoresAzure::Instance()) {
    for (int i = 0; i < table->LeaderboardCount(); ++i) {
      const HighscoreDataModel* row = table->GetLeaderboardByIndex(i);
      if (!row || row->score < minScore) continue;
      mItemDataList.push_back({row->facebookId, row->score, kept + 1});
      // An empty id names nobody: rows sent before the player's id was known
      // are not the player's.
      if (currentUserIndex_ == -1 && !userId.empty() && row->facebookId == userId) currentUserIndex_ = kept;
      ++kept;
    }
  }
  onDataChanged.Raise();
}

ZW_REGISTER_COMPONENT(LeaderboardDataSourceMgr);
