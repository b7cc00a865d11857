// PlayerScore: the star rule, the stars of levels and scenes, the target
// score and the unlocking of levels. No separate unlock record exists: a level
// is open when it has a stored high score (0 is enough) or when the level
// before it has at least one star; a scene opens by the stars collected in the
// scenes before it.
#include <algorithm>

#include "engine/log.h"
#include "scoring/highscore_table.h"
#include "scoring/player_level.h"
#include "scoring/player_score.h"
#include "scoring/safe_int.h"
#include "core/player_scene.h"

namespace {
constexpr int kLocked = -1;
constexpr int kBeyondSceneLevels = -2;
}  // namespace

// ---- star rule ---------------------------------------------------------------------

int PlayerScore::StarPercent(int maxScore, int score) {
  // Single precision as the rule is defined; absurd ratios are clamped before
  // the conversion so that it stays defined.
  float p = static_cast<float>(score) / static_cast<float>(maxScore) * 100.0f;
  p = std::clamp(p, -1000.0f, 1000.0f);
  return scoring::TruncToInt(p);
}

int PlayerScore::StarRating(int maxScore, int score) {
  if (maxScore <= 0) return 0;
  const int p = StarPercent(maxScore, score);
  if (p >= 100) return 3;
  if (p >= 80) return 2;
  if (p >= 50) return 1;
  return 0;
}

int PlayerScore::GetLastStarRating() {
  int level = 0;
  if (!CurrentLevel(level)) return 0;
  return StarRating(GetMaxScoreForLevel(level), score_);
}

// ---- level ratings -------------------------------------------------------------------

int PlayerScore::LevelRating(int scene, int level, bool testMode) {
  const int h = GetHighScoreForLevel(scene, level);
  const int m = GetMaxScoreForLevel(scene, level);
  int rating = StarRating(m, h);
  if (level <= 1 || h >= 0) return rating;

  // No record: locked unless the level before holds a star (or in test mode).
  if (!testMode && LevelRating(scene, level - 1, testMode) <= 0) rating = kLocked;

  int currentScene = 0;
  PlayerLevel* pl = playerLevel();
  if (pl && CurrentScene(currentScene) && scene == currentScene && level > pl->GetMaxLevel())
    rating = kBeyondSceneLevels;
  return rating;
}

int PlayerScore::GetHighStarRatingForLevel(int scene, int level) {
  return LevelRating(scene, level, GetTestMode());
}

int PlayerScore::GetHighStarRatingForLevel(int level) {
  int scene = 0;
  if (!CurrentScene(scene)) return kLocked;
  return GetHighStarRatingForLevel(scene, level);
}

int PlayerScore::GetHighStarRatingForLevel() {
  int level = 0;
  if (!CurrentLevel(level)) return kLocked;
  return GetHighStarRatingForLevel(level);
}

// ---- scene ratings -------------------------------------------------------------------

int PlayerScore::GetStarRatingForScene(int scene) {
  const bool testMode = GetTestMode();
  int sum = 0;
  // Stars count over the unbroken run of scored levels from level 1 on; test
  // mode skips the gaps instead.
  for (int level = 1; level <= maxLevelsPerScene; ++level) {
    const int h = GetHighScoreForLevel(scene, level);
    if (h <= 0) {
      if (testMode) continue;
      break;
    }
    const int m = GetMaxScoreForLevel(scene, level);
    if (m <= 0) {
      if (testMode) continue;
      break;
    }
    sum += StarRating(m, h);
  }
  if (scene >= 2 && sum <= 0 && GetStarsNeededToUnlockScene(scene) >= 1 &&
      GetHighStarRatingForLevel(scene - 1, maxLevelsPerScene) < 1)
    return kLocked;
  return sum;
}

int PlayerScore::GetStarsTotalToUnlockScene(int scene) {
  switch (scene) {
    case 2: return 15;
    case 3: return 36;
    case 4: return 60;
    default: return 0;
  }
}

int PlayerScore::GetStarsCurrentToUnlockScene(int scene) {
  if (scene < 2 || scene > 4) return 0;
  int stars = 0;
  for (int before = 1; before < scene; ++before) stars += std::max(GetStarRatingForScene(before), 0);
  return stars;
}

int PlayerScore::GetStarsNeededToUnlockScene(int scene) {
  return std::max(GetStarsTotalToUnlockScene(scene) - GetStarsCurrentToUnlockScene(scene), 0);
}

// ---- target score --------------------------------------------------------------------

int PlayerScore::GetTargetScore() {
  const int m = GetMaxScore();
  if (m <= 0) return 0;
  const int h = GetHighScore();
  const int p = StarPercent(m, h);
  if (p >= 100) {
    // Three stars: the next better score on the leaderboard.
    HighscoreTable* online = HighscoreTable::Instance();
    return online ? online->GetNextScoreOnLeaderboard(h) : h;
  }
  if (p >= 80) return m;
  if (p < 50) return scoring::TruncToInt(static_cast<float>(m) * 0.5f);
  return scoring::TruncToInt(static_cast<float>(m) * 0.8f);
}

int PlayerScore::GetMinWinScore() { return GetMaxScore() / 2; }

// ---- unlocks -------------------------------------------------------------------------

void PlayerScore::UnlockLevel() {
  SetScore(0);
  SaveScore();  // a level without a record gets the record 0, which opens it
  onLockedChange.Raise();
}

void PlayerScore::UnlockNextLevel() {
  PlayerLevel* pl = playerLevel();
  int scene = 0;
  if (!pl || !CurrentScene(scene)) {
    zw::log::Warning("PlayerScore::UnlockNextLevel, no PlayerLevel or PlayerScene; nothing unlocked");
    return;
  }
  const int level = pl->GetLevel();
  if (level > pl->GetMaxLevel()) return;
  SaveScore(scene, scoring::SaturatingAdd(level, 1), 0);
  onLockedChange.Raise();
}
