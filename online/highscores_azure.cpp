#include "online/highscores_azure.h"

#include <string>

#include "engine/analytics.h"
#include "engine/log.h"
#include "engine/manager_ref.h"
#include "engine/world.h"
#include "scoring/player_score.h"

zw::Handle<HighscoresAzure> HighscoresAzure::instance_;

HighscoresAzure* HighscoresAzure::Instance() { return zw::FindCached(instance_); }

void HighscoresAzure::Awake() {
  if (!instance_.Get()) instance_ = this;
}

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
// Reads of the leaderboard and of the player's own rows, submissions, their
// hold-offs and the reaction to login changes belong here, on top of the
// backend client. Until that client exists the player is never logged in, so
// nothing below ever reaches the network.

bool HighscoresAzure::IsLoggedIn() const { return false; }

void HighscoresAzure::UpsertScore(int scene, int level, int score) {
  if (!IsLoggedIn()) return;
}

ZW_REGISTER_COMPONENT(HighscoresAzure);
