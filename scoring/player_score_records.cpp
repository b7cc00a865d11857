// PlayerScore: the records kept per scene and level in the preferences store
// (high score, max score, play count) and the high score's sync with the
// online table.
#include <cstdint>
#include <optional>

#include "engine/analytics.h"
#include "engine/log.h"
#include "scoring/highscore_table.h"
#include "scoring/level_toss_count.h"
#include "scoring/player_score.h"
#include "scoring/record_store.h"
#include "scoring/safe_int.h"

// ---- high score ------------------------------------------------------------------

int PlayerScore::GetHighScoreForLevel(int scene, int level) {
  const int local =
      records::ReadWithOlderForm(records::kHighScore, records::kHighScoreOlder, scene, level).value_or(-1);
  HighscoreTable* online = HighscoreTable::Instance();
  const int onlineScore = online ? online->GetHighscoreBySceneAndLevel(scene, level) : -1;

  // The table answers -1 when it holds no row: only a real row is adopted,
  // so a damaged local value below -1 is never "improved" to -1.
  if (onlineScore >= 0 && onlineScore > local) {
    // Adopt the backend's better score locally.
    SaveHighScore(scene, level, onlineScore);
    if (local < 0 && onlineScore >= 0) onLockedChange.Raise();  // the level has just opened
    return onlineScore;
  }
  if (onlineScore < local && online) online->UpsertScore(scene, level, local);
  return local;
}

int PlayerScore::GetHighScoreForLevel(int level) {
  int scene = 0;
  if (!CurrentScene(scene)) return -1;
  return GetHighScoreForLevel(scene, level);
}

int PlayerScore::GetHighScore() {
  int scene = 0, level = 0;
  if (!CurrentScene(scene) || !CurrentLevel(level)) return -1;
  return GetHighScoreForLevel(scene, level);
}

void PlayerScore::SaveHighScore(int scene, int level, int highScore) {
  records::WriteInt(records::Key(records::kHighScore, scene, level), highScore);
  zw::Analytics::Get().CustomEvent(
      "Save.HighScoreV2",
      {{"Scene", int32_t{scene}}, {"Level", int32_t{level}}, {"Score", int32_t{highScore}}});
  // The online table decides whether it is uploaded.
  if (HighscoreTable* online = HighscoreTable::Instance()) online->UpsertScore(scene, level, highScore);
}

void PlayerScore::SaveScore(int scene, int level, int newScore) {
  if (GetHighScoreForLevel(scene, level) < newScore) SaveHighScore(scene, level, newScore);
}

void PlayerScore::SaveScore() {
  int scene = 0, level = 0;
  if (!CurrentScene(scene) || !CurrentLevel(level)) {
    zw::log::Warning("PlayerScore::SaveScore, no PlayerScene or PlayerLevel; score not saved");
    newHighScore_ = false;
    return;
  }
  const int previous = GetHighScoreForLevel(scene, level);
  SaveScore(scene, level, score_);
  if (previous < score_) {
    newHighScore_ = true;
    onHighScoreChange.Raise(score_);
  } else {
    newHighScore_ = false;
  }
}

// ---- max score -------------------------------------------------------------------

int PlayerScore::GetMaxScoreForLevel(int scene, int level) {
  if (auto stored = records::ReadWithOlderForm(records::kMaxScore, records::kMaxScoreOlder, scene, level))
    return *stored;
  // Asked before the level's first game: what that game will record (the
  // level's own item count, or the ten-item default for a level not in the
  // loaded scene), without recording it.
  int items = kDefaultTossItems;
  int current = 0;
  if (CurrentScene(current) && current == scene) items = scoring::LevelTossCount(level).value_or(kDefaultTossItems);
  return scoring::ClampToInt(static_cast<int64_t>(items) * scoreIncrease);
}

int PlayerScore::GetMaxScoreForLevel(int level) {
  int scene = 0;
  if (!CurrentScene(scene)) return 0;
  return GetMaxScoreForLevel(scene, level);
}

int PlayerScore::GetMaxScore() {
  int scene = 0, level = 0;
  if (!CurrentScene(scene) || !CurrentLevel(level)) return 0;
  return GetMaxScoreForLevel(scene, level);
}

int PlayerScore::SetScoreMax(int scene, int level, int tossItemsMax) {
  const int value = scoring::ClampToInt(static_cast<int64_t>(tossItemsMax) * scoreIncrease);
  const std::string key = records::Key(records::kMaxScore, scene, level);
  // A value of another kind under the key counts as no record, and is replaced.
  // Only a chosen level has a record (level 0 is none).
  if (level >= 1 && !records::ReadInt(key)) {
    records::WriteInt(key, value);
    onScoreMaxChange.Raise(value);
  }
  onTargetScoreChange.Raise();
  return value;
}

int PlayerScore::SetScoreMax() {
  int scene = 0, level = 0;
  if (!CurrentScene(scene) || !CurrentLevel(level)) {
    onTargetScoreChange.Raise();
    return scoring::ClampToInt(static_cast<int64_t>(tossItems_) * scoreIncrease);
  }
  return SetScoreMax(scene, level, tossItems_);
}

int PlayerScore::MaxPossibleScore(int scene, int level) {
  // Clamped step by step so that no product of scene settings can wrap.
  const int64_t bonus = 10 * static_cast<int64_t>(scoring::ClampToInt(static_cast<int64_t>(maxTimeBonus) * timeLimit));
  return scoring::ClampToInt(static_cast<int64_t>(GetMaxScoreForLevel(scene, level)) + bonus + 500);
}

// ---- play count ------------------------------------------------------------------

int PlayerScore::GetPlayCount() {
  int scene = 0, level = 0;
  if (!CurrentScene(scene) || !CurrentLevel(level)) return 0;
  return records::ReadInt(records::Key(records::kPlayCount, scene, level)).value_or(0);
}

void PlayerScore::SetPlayCount(int playCount) {
  int scene = 0, level = 0;
  if (!CurrentScene(scene) || !CurrentLevel(level)) {
    zw::log::Warning("PlayerScore::SetPlayCount, no PlayerScene or PlayerLevel; count not saved");
    return;
  }
  records::WriteInt(records::Key(records::kPlayCount, scene, level), playCount);
  zw::Analytics::Get().CustomEvent(
      "Set.PlayCount",
      {{"Scene", int32_t{scene}}, {"Level", int32_t{level}}, {"Count", int32_t{playCount}}});
}

void PlayerScore::IncrementPlayCount() { SetPlayCount(scoring::SaturatingAdd(GetPlayCount(), 1)); }
