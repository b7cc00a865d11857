/*
 * Keeps two lists, the leaderboard of the current scene and level and the logged-in player's own
 * rows, and submits scores that beat the latter. Update turns the refresh flags into table reads
 * once their pending times run out; a successful reply replaces its list and raises an event.
 * Scores that come before the own rows or the Facebook id are known wait in held_, which SendHeld
 * empties one request at a time. Logging out drops the lists and the held scores.
 */
#include "online/highscores_azure.h"

#include <algorithm>
#include <string>

#include "engine/analytics.h"
#include "engine/log.h"
#include "engine/manager_ref.h"
#include "engine/world.h"
#include "core/player_scene.h"
#include "engine/time.h"
#include "online/azure_table.h"
#include "online/change_id.h"
#include "online/service_azure.h"
#include "scoring/player_level.h"
#include "scoring/player_score.h"

zw::Handle<HighscoresAzure> HighscoresAzure::instance_;

HighscoresAzure* HighscoresAzure::Instance() { return zw::FindCached(instance_); }

void HighscoresAzure::Awake() {
  if (!instance_.Get()) instance_ = this;
}

// A row that fails Validate is reported and the search goes on, so a later row for the same level
// can still answer. With none left the result is -1, below every valid score.
int HighscoresAzure::GetHighscoreBySceneAndLevel(int scene, int level) {
  for (const HighscoreDataModel& row : scoresHighscores_) {
    if (row.scene != scene || row.level != level) continue;
    if (Validate(row)) return row.score;
    zw::Analytics::Get().CustomEvent("Azure.GetHighscore: ValidateFailed",
                                     {{"Scene", int32_t{row.scene}},
                                      {"Level", int32_t{row.level}},
                                      {"Score", int32_t{row.score}}});
  }
  return -1;
}

// Relies on the list running from highest to lowest: walking from the back, the first greater
// score is the nearest one. With 90, 70, 50 and a score of 60, 50 is passed over and 70 returned;
// for 90 nothing is greater, so 90 itself comes back.
int HighscoresAzure::GetNextScoreOnLeaderboard(int score) const {
  for (auto it = scoresLeaderboard_.rbegin(); it != scoresLeaderboard_.rend(); ++it)
    if (it->score > score) return it->score;
  return score;
}

const HighscoreDataModel* HighscoresAzure::GetLeaderboardByIndex(int index) const {
  if (index < 0 || index >= LeaderboardCount()) return nullptr;
  return &scoresLeaderboard_[static_cast<size_t>(index)];
}

void HighscoresAzure::SetHighscore(const HighscoreDataModel& row) {
  for (HighscoreDataModel& held : scoresHighscores_) {
    if (held.scene == row.scene && held.level == row.level) {
      if (row.score > held.score) held.score = row.score;
      return;
    }
  }
  scoresHighscores_.push_back(row);
}

void HighscoresAzure::ClearLists() {
  scoresLeaderboard_ = {};
  scoresHighscores_ = {};
}

bool HighscoresAzure::Validate(const HighscoreDataModel& row) const {
  // Without a score keeper no bound is known, which makes every row invalid.
  PlayerScore* playerScore = PlayerScore::Instance();
  const int max = playerScore ? playerScore->MaxPossibleScore(row.scene, row.level) : 0;
  // A bound of 0 means not known yet, and until it is known UpsertScore sends nothing. With a
  // bound of 500, scores 0 and 500 pass, -1 and 501 fail.
  if (max <= 0) {
    zw::log::Warning("HighscoreAzure::Validate: MaxPossibleScore not set yet, maxScore = " +
                     std::to_string(max));
    return false;
  }
  if (row.score >= 0 && row.score <= max) return true;
  zw::log::Error("HighscoreAzure::Validate: Error, player score (" + std::to_string(row.score) +
                 ") should be 0 <= and <= " + std::to_string(max));
  return false;
}

// ---- network side ----------------------------------------------------------

void HighscoresAzure::Start() { RegisterCallBacks(); }
void HighscoresAzure::OnEnable() { RegisterCallBacks(); }
void HighscoresAzure::OnDisable() { UnRegisterCallBacks(); }
void HighscoresAzure::OnDestroy() { UnRegisterCallBacks(); }

void HighscoresAzure::RegisterCallBacks() {
  if (registered_) return;
  PlayerState* state = PlayerState::Instance();
  ServiceAzure* service = ServiceAzure::Instance();
  // Both must exist before registered_ is set; until then a call changes nothing, so Start or a
  // later OnEnable can try again.
  if (!state || !service) return;
  registered_ = true;
  subscriptions_.Listen(state, state->onStateChange, this, &HighscoresAzure::OnStateChange);
  subscriptions_.Listen(service, service->onLoginChange, this, &HighscoresAzure::OnLoginChange);
}

void HighscoresAzure::UnRegisterCallBacks() {
  if (!registered_) return;
  registered_ = false;
  subscriptions_.Clear();
}

bool HighscoresAzure::IsLoggedIn() const {
  ServiceAzure* service = ServiceAzure::Instance();
  return service && service->IsLoggedIn() && service->Client();
}

std::shared_ptr<AzureTable> HighscoresAzure::Table() {
  if (!table_) {
    ServiceAzure* service = ServiceAzure::Instance();
    if (service && service->Client()) table_ = service->Client()->GetTable("AllTimeHighscores");
  }
  return table_;
}

void HighscoresAzure::Update() {
  const float dt = zw::Time::Get().deltaTime();
  const bool loggedIn = IsLoggedIn();
  // The pending time runs down only while a refresh is wanted. A refresh asked for during a read
  // therefore waits until the reply sets the time to 0 or, with no reply, until it has run out;
  // after a failure it waits for kFailed.
  if (refreshLeaderboard_ && loggedIn) {
    if (leaderboardPending_ <= 0) {
      refreshLeaderboard_ = false;
      ReadLeaderboard();
    } else {
      leaderboardPending_ -= dt;
    }
  }
  if (refreshHighscores_ && loggedIn) {
    if (highscoresPending_ <= 0) {
      refreshHighscores_ = false;
      ReadHighscores();
    } else {
      highscoresPending_ -= dt;
    }
  } else {
    highscoresTimeSinceRefresh_ += dt;
  }
  // Unlike the read timers this one runs down in every frame, so a submission whose reply never
  // comes stops blocking the held scores after kPending.
  if (upsertPending_ > 0) upsertPending_ -= dt;
  if (!held_.empty() && upsertPending_ <= 0) SendHeld();
}

void HighscoresAzure::ReadLeaderboard() {
  std::shared_ptr<AzureTable> table = IsLoggedIn() ? Table() : nullptr;
  if (!table) {
    zw::log::Warning("ReadLeaderboard: not logged in, returning ...");
    return;
  }
  PlayerScene* scene = PlayerScene::Instance();
  PlayerLevel* level = PlayerLevel::Instance();
  const int sceneNumber = scene ? scene->GetScene() : 0;
  const int levelNumber = level ? level->GetLevel() : 0;
  leaderboardPending_ = kPending;
  TableQuery query{.filter = "scene eq '" + std::to_string(sceneNumber) + "' and level eq '" +
                             std::to_string(levelNumber) + "'",
                   .orderBy = {{"score", true}, {"updatedAt", false}},
                   .top = 50,
                   .select = "scene,level,score,facebookId"};
  // Capturing this holds because the requester is this component too, and replies reach only a
  // live requester.
  table->ReadAsync<HighscoreDataModel>(
      query, this, [this](const AzureReply<std::vector<HighscoreDataModel>>& r) { OnReadLeaderboardCompleted(r); });
}

void HighscoresAzure::OnReadLeaderboardCompleted(const AzureReply<std::vector<HighscoreDataModel>>& reply) {
  // A reply that arrives after logging out is dropped, or it would refill the list OnLoginChange
  // has cleared. The zero lets a later read start at once.
  if (!IsLoggedIn()) {
    zw::log::Warning("OnReadLeaderboardCompleted: not logged in, returning ...");
    leaderboardPending_ = 0;
    return;
  }
  if (reply.failed) {
    zw::log::Warning("OnReadLeaderboardCompleted: Read Error Status:" + std::to_string(reply.status) +
                     " Url: " + reply.url);
    leaderboardPending_ = kFailed;
    return;
  }
  zw::log::Info("OnReadLeaderboardCompleted: " + reply.url + " data: " + reply.body);
  scoresLeaderboard_ = reply.data;
  const HighscoreDataModel* first = scoresLeaderboard_.empty() ? nullptr : &scoresLeaderboard_.front();
  zw::Analytics::Get().CustomEvent("Azure.Leaderboard", {{"Scene", int32_t{first ? first->scene : 0}},
                                                         {"Level", int32_t{first ? first->level : 0}},
                                                         {"Count", int32_t{LeaderboardCount()}}});
  zw::Analytics::Get().CustomEvent("Azure.LeaderboardCompleted:", {{"Delay", kPending - leaderboardPending_}});
  leaderboardPending_ = 0;
  onLeaderboardRefreshed.Raise();
}

void HighscoresAzure::ReadHighscores() {
  ServiceAzure* service = ServiceAzure::Instance();
  std::shared_ptr<AzureTable> table = IsLoggedIn() ? Table() : nullptr;
  if (!table || !service) {
    zw::log::Warning("ReadHighscores: not logged in, returning ...");
    return;
  }
  highscoresPending_ = kPending;
  // Filtered by the backend's user id, not the Facebook id, which may still be empty at this
  // point.
  TableQuery query{.filter = "userId eq '" + service->UserId() + "'",
                   .orderBy = {{"scene", false}, {"level", false}},
                   .select = "scene,level,score"};
  table->ReadAsync<HighscoreDataModel>(
      query, this, [this](const AzureReply<std::vector<HighscoreDataModel>>& r) { OnReadHighscoresCompleted(r); });
}

void HighscoresAzure::OnReadHighscoresCompleted(const AzureReply<std::vector<HighscoreDataModel>>& reply) {
  // Reset before the checks, so a failed reply too starts a new kStaleAfter span before
  // OnStateChange asks again.
  highscoresTimeSinceRefresh_ = 0;
  if (!IsLoggedIn()) {
    zw::log::Warning("OnReadHighscoresCompleted: not logged in, returning ...");
    highscoresPending_ = 0;
    return;
  }
  if (reply.failed) {
    zw::log::Warning("OnReadHighscoresCompleted: Read Error Status:" + std::to_string(reply.status) +
                     " Url: " + reply.url);
    highscoresPending_ = kFailed;
    return;
  }
  zw::log::Info("OnReadHighscoresCompleted: " + reply.url + " data: " + reply.body);
  scoresHighscores_ = reply.data;
  zw::Analytics::Get().CustomEvent("Azure.HighscoresCompleted:", {{"Delay", kPending - highscoresPending_}});
  highscoresPending_ = 0;
  // Has to be set before SendHeld, which sends nothing until the own rows are known.
  ownRowsRead_ = true;
  onHighscoresRefreshed.Raise();
  SendHeld();
}

HighscoreDataModel HighscoresAzure::GetScore(int scene, int level, int score) const {
  HighscoreDataModel row;
  row.revision = 1;
  row.scene = scene;
  row.level = level;
  row.score = score;
  // The social layer supplies the player's id once it knows it; until then
  // the server files the row under the logged-in user's own id.
  ServiceAzure* service = ServiceAzure::Instance();
  row.facebookId = service ? service->FacebookUserId() : "";
  row.testData = "false";
  row.changeId = ChangeId(row.facebookId, scene, level, score,
                          service ? service->changeIdSeparators() : kDefaultChangeIdSeparators);
  return row;
}

// Keeps one entry per scene and level with the best score: holding 40, 70 and 50 for one level
// leaves a single 70.
void HighscoresAzure::Hold(int scene, int level, int score) {
  for (Held& h : held_) {
    if (h.scene == scene && h.level == level) {
      h.score = std::max(h.score, score);
      return;
    }
  }
  held_.push_back({scene, level, score});
}

void HighscoresAzure::SendHeld() {
  ServiceAzure* service = ServiceAzure::Instance();
  // These checks keep the loop below finite: without the own rows or the Facebook id, UpsertScore
  // would hold again each entry just taken out, and logged out it would drop them.
  if (!ownRowsRead_ || !IsLoggedIn() || !service || service->FacebookUserId().empty()) return;
  // One submission is in flight at a time: the rest wait for its reply.
  while (!held_.empty() && upsertPending_ <= 0) {
    // Copied before the erase, which destroys the entry. A score that does not beat the known row
    // leaves upsertPending_ as it is and the loop goes on to the next entry; one that is sent
    // raises it to kPending and ends the loop.
    const Held h = held_.front();
    held_.erase(held_.begin());
    UpsertScore(h.scene, h.level, h.score);
  }
}

void HighscoresAzure::UpsertScore(int scene, int level, int score) {
  if (!IsLoggedIn()) return;
  ServiceAzure* service = ServiceAzure::Instance();
  if (!ownRowsRead_ || !service || service->FacebookUserId().empty()) {
    // What the server holds is not known yet: sending now would re-send
    // rows it has (and hear 409 for each).
    Hold(scene, level, score);
    return;
  }
  // An equal score is not sent either: a held 70 stops 70 and lets 71 through. With no valid row
  // held is -1, so a first score of 0 passes.
  const int held = GetHighscoreBySceneAndLevel(scene, level);
  if (held >= score) {
    zw::log::Info("UpsertScore: score (" + std::to_string(score) + ") <= current high score (" +
                  std::to_string(held) + "), returning ...");
    return;
  }
  if (upsertPending_ > 0) {
    zw::log::Info("UpsertScore: Prior upsert still pending, returning ...");
    return;
  }
  HighscoreDataModel row = GetScore(scene, level, score);
  std::string event = "Azure.UpsertScore: ValidateFailed";
  std::shared_ptr<AzureTable> table = Table();
  if (Validate(row) && table) {
    upsertPending_ = kPending;
    table->InsertAsync<HighscoreDataModel>(row, this,
                                           [this](const AzureReply<HighscoreDataModel>& r) { OnUpsertCompleted(r); });
    event = "Azure.UpsertScore:";
  }
  zw::Analytics::Get().CustomEvent(
      event, {{"Scene", int32_t{scene}}, {"Level", int32_t{level}}, {"Score", int32_t{score}}});
}

void HighscoresAzure::OnUpsertCompleted(const AzureReply<HighscoreDataModel>& reply) {
  if (!IsLoggedIn()) {
    zw::log::Warning("OnUpsertCompleted: not logged in, returning ...");
    upsertPending_ = 0;
    return;
  }
  if (reply.failed) {
    zw::log::Warning("Upsert Error Status: " + std::to_string(reply.status) + " Url: " + reply.url);
    // The server already has a row that the client does not know of, so Update is made to read the
    // own rows again.
    if (reply.status == 409) {
      zw::log::Info("Requesting highscores refresh since client does not have updated highscores from server");
      refreshHighscores_ = true;
    }
    // Has to come before upsertPending_ is overwritten, as the elapsed time is worked out from
    // what is left of kPending.
    zw::Analytics::Get().CustomEvent("Azure.UpsertFailed:",
                                     {{"Delay", int32_t(static_cast<int>((kPending - upsertPending_) * 1000))},
                                      {"StatusCode", int32_t{reply.status}}});
    upsertPending_ = kFailed;
    return;
  }
  zw::log::Info("OnUpsertCompleted: " + reply.body + " status code:" + std::to_string(reply.status) +
                " data:" + ToJson(reply.data).dump());
  SetHighscore(reply.data);
  zw::Analytics::Get().CustomEvent("Azure.UpsertCompleted:", {{"Delay", kPending - upsertPending_}});
  // Freed before SendHeld, whose loop does not start while a submission is pending.
  upsertPending_ = 0;
  refreshLeaderboard_ = true;
  SendHeld();
}

void HighscoresAzure::OnStateChange(PlayerState::PlayerStates state) {
  if (state != PlayerState::PlayerStates::Playing && highscoresTimeSinceRefresh_ > kStaleAfter)
    refreshHighscores_ = true;
}

void HighscoresAzure::OnLoginChange() {
  // Only a logout goes further. The highscores flag it sets stays up until Update finds a user
  // logged in, so the next login starts with a read of the own rows.
  if (IsLoggedIn()) return;
  refreshLeaderboard_ = false;
  leaderboardPending_ = 0;
  refreshHighscores_ = true;
  highscoresPending_ = 0;
  highscoresTimeSinceRefresh_ = 0;
  upsertPending_ = 0;
  // The held scores belong to the player who left, so they are dropped, and the next player's
  // scores are held until that player's rows have been read.
  ownRowsRead_ = false;
  held_.clear();
  ClearLists();
}

ZW_REGISTER_COMPONENT(HighscoresAzure);
