// The star rule, level and scene unlocks, the target score.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "scoring_fixture.h"

namespace scoring_test {
namespace {

TEST(StarRule, ThresholdsOnTheTruncatedPercentage) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  struct Case {
    int max, score, stars;
  };
  const std::vector<Case> cases = {
      {10000, 4999, 0}, {10000, 5000, 1}, {10000, 7999, 1}, {10000, 8000, 2},  {10000, 9999, 2},
      {10000, 10000, 3}, {10000, 12000, 3}, {10000, -1, 0},  {10000, -500, 0}, {3, 2, 1},
      {3, 1, 0},         {0, 5000, 0},      {-10000, -9000, 0}, {1, kMax, 3},    {1, kMin, 0},
      {kMax, kMax, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlayerScore::StarRating(c.max, c.score), c.stars) << c.score << " of " << c.max;
}

class StarsTest : public ScoringTest {};

TEST_F(StarsTest, LevelsOpenOneAfterAnother) {
  struct Case {
    const char* name;
    std::vector<int> highScores;  // levels 1.. of scene 1 (-1: no record), max score 10000
    int level;
    bool testMode;
    int levels;
    int expected;
  };
  const std::vector<Case> cases = {
      {"level 1 is always open", {}, 1, false, 9, 0},
      {"level 2 locked behind an unscored level 1", {}, 2, false, 9, -1},
      {"level 2 locked behind a starless level 1", {4999}, 2, false, 9, -1},
      {"one star on level 1 opens level 2", {5000}, 2, false, 9, 0},
      {"a record of its own opens a level", {-1, -1, 0}, 3, false, 9, 0},
      {"stars of a scored level", {9000, 8000}, 2, false, 9, 2},
      {"the chain runs back to level 1", {10000, 10000, 10000, 6000}, 5, false, 9, 0},
      {"a starless level in the chain locks the rest", {10000, 100, -1, -1}, 4, false, 9, -1},
      {"test mode opens level 5 behind a starless level 4", {10000, 10000, 10000, 100}, 5, true, 9, 0},
      {"test mode opens any level", {}, 7, true, 9, 0},
      {"beyond the scene's levels", {10000, 10000, 10000, 10000, 10000, 10000}, 7, false, 6, -2},
      {"locked and beyond the scene's levels", {}, 7, false, 6, -2},
      {"beyond, but with a record of its own", {-1, -1, -1, -1, -1, -1, 5000}, 7, false, 6, 1},
  };
  for (const Case& c : cases) {
    Build({.levels = c.levels, .testMode = c.testMode});
    for (int l = 1; l <= 9; ++l) SetMax(1, l, 10000);
    for (size_t i = 0; i < c.highScores.size(); ++i)
      if (c.highScores[i] >= 0) SetHigh(1, static_cast<int>(i) + 1, c.highScores[i]);
    EXPECT_EQ(score_->GetHighStarRatingForLevel(1, c.level), c.expected) << c.name;
  }
}

TEST_F(StarsTest, LevelBeyondCountOnlyAppliesToTheCurrentScene) {
  Build({.scene = 2, .levels = 6});
  FillScene(1, 6, 10000);
  SetMax(1, 7, 10000);
  // Level 7 of scene 1 (not current) is judged by its chain only.
  EXPECT_EQ(score_->GetHighStarRatingForLevel(1, 7), 0);
  FillScene(2, 6, 10000);
  EXPECT_EQ(score_->GetHighStarRatingForLevel(2, 7), -2);
}

TEST_F(StarsTest, ScenesOpenByStarsCollectedBefore) {
  struct Case {
    const char* name;
    int scene1Levels;     // levels 1..n of scene 1 with 3 stars each...
    int scene1Extra;      // ...plus one level with this many stars (0: none)
    bool level9Star;      // level 9 of scene 1 holds a star
    int expectedScene2;
    int neededScene2;
  };
  const std::vector<Case> cases = {
      {"14 stars, level 9 starless", 4, 2, false, -1, 1},
      {"15 stars", 5, 0, false, 0, 0},
      {"a star on level 9", 4, 2, true, 0, 1},
      {"nothing played", 0, 0, false, -1, 15},
  };
  for (const Case& c : cases) {
    Build();
    for (int l = 1; l <= 9; ++l) SetMax(1, l, 10000);
    for (int l = 1; l <= c.scene1Levels; ++l) SetHigh(1, l, 10000);
    if (c.scene1Extra) SetHigh(1, c.scene1Levels + 1, c.scene1Extra == 2 ? 8000 : 5000);
    if (c.level9Star) SetHigh(1, 9, 5000);
    EXPECT_EQ(score_->GetStarRatingForScene(2), c.expectedScene2) << c.name;
    EXPECT_EQ(score_->GetStarsNeededToUnlockScene(2), c.neededScene2) << c.name;
  }
}

TEST_F(StarsTest, SceneStarsCountTheUnbrokenRunFromLevelOne) {
  Build();
  for (int l = 1; l <= 9; ++l) SetMax(1, l, 10000);
  SetHigh(1, 2, 10000);
  SetHigh(1, 3, 10000);
  EXPECT_EQ(score_->GetStarRatingForScene(1), 0);  // level 1 has no record
  SetHigh(1, 1, 8000);
  EXPECT_EQ(score_->GetStarRatingForScene(1), 8);
  SetHigh(1, 2, 0);  // a record of 0 ends the run
  EXPECT_EQ(score_->GetStarRatingForScene(1), 2);

  // Test mode skips the gaps instead, also a max score of 0.
  scene_->testMode = true;
  SetMax(1, 4, 0);
  SetHigh(1, 4, 10000);
  SetHigh(1, 5, 10000);
  EXPECT_EQ(score_->GetStarRatingForScene(1), 2 + 3 + 3);
}

TEST_F(StarsTest, StarsNeededPerScene) {
  Build();
  // Scene 1: 27 stars; scene 2: 9 stars; scene 3 none.
  FillScene(1, 9, 10000);
  FillScene(2, 3, 10000);
  EXPECT_EQ(PlayerScore::GetStarsTotalToUnlockScene(1), 0);
  EXPECT_EQ(PlayerScore::GetStarsTotalToUnlockScene(5), 0);
  EXPECT_EQ(score_->GetStarsCurrentToUnlockScene(2), 27);
  EXPECT_EQ(score_->GetStarsNeededToUnlockScene(2), 0);
  EXPECT_EQ(score_->GetStarsCurrentToUnlockScene(3), 36);
  EXPECT_EQ(score_->GetStarsNeededToUnlockScene(3), 0);
  EXPECT_EQ(score_->GetStarsCurrentToUnlockScene(4), 36);
  EXPECT_EQ(score_->GetStarsNeededToUnlockScene(4), 24);
  // Scene 4 is locked: no stars, 24 missing and level 9 of scene 3 starless.
  EXPECT_EQ(score_->GetStarRatingForScene(4), -1);
  EXPECT_EQ(score_->GetStarRatingForScene(3), 0);
}

TEST_F(StarsTest, TargetIsTheNextStarThenTheLeaderboard) {
  struct Case {
    int high;  // -1: no record
    int expected;
  };
  const std::vector<Case> cases = {
      {-1, 5000}, {0, 5000}, {4999, 5000}, {5000, 8000}, {6000, 8000}, {8000, 10000}, {8500, 10000},
  };
  for (const Case& c : cases) {
    Build();
    level_->SetLevel(1);
    SetMax(1, 1, 10000);
    if (c.high >= 0) SetHigh(1, 1, c.high);
    EXPECT_EQ(score_->GetTargetScore(), c.expected) << c.high;
  }

  // Three stars: the lowest leaderboard score above the player's, else the
  // player's own.
  Build();
  level_->SetLevel(1);
  SetMax(1, 1, 10000);
  SetHigh(1, 1, 11000);
  EXPECT_EQ(score_->GetTargetScore(), 11000);
  std::vector<HighscoreDataModel> board(3);
  board[0].score = 15000;
  board[1].score = 12000;
  board[2].score = 9000;
  online_->SetLeaderboardRows(board);
  EXPECT_EQ(score_->GetTargetScore(), 12000);

  Build({.online = false});
  level_->SetLevel(1);
  SetMax(1, 1, 10000);
  SetHigh(1, 1, 11000);
  EXPECT_EQ(score_->GetTargetScore(), 11000);
  SetMax(1, 1, 0);
  EXPECT_EQ(score_->GetTargetScore(), 0);
}

TEST_F(StarsTest, UnlockingWritesARecordOfZero) {
  Build({.levels = 3});
  level_->SetLevel(2);
  int locked = 0;
  RaiseCounter rec{&locked};
  score_->onLockedChange.Add(&rec, &RaiseCounter::On);
  EXPECT_EQ(score_->GetHighStarRatingForLevel(1, 3), -1);

  score_->UnlockNextLevel();
  EXPECT_EQ(Get("HighScoreV2_", 1, 3), 0);
  EXPECT_EQ(score_->GetHighStarRatingForLevel(1, 3), 0);
  EXPECT_EQ(locked, 1);

  // A next level with a record keeps it, but listeners still hear.
  SetHigh(1, 3, 7000);
  score_->UnlockNextLevel();
  EXPECT_EQ(Get("HighScoreV2_", 1, 3), 7000);
  EXPECT_EQ(locked, 2);

  // The current level, with a running score that is cleared first.
  score_->IncreaseScore(4);
  score_->UnlockLevel();
  EXPECT_EQ(score_->GetScore(), 0);
  EXPECT_EQ(Get("HighScoreV2_", 1, 2), 0);
  EXPECT_EQ(locked, 3);

  // On the last level the record goes one beyond the scene's count.
  level_->SetLevel(3);
  score_->UnlockNextLevel();
  EXPECT_EQ(Get("HighScoreV2_", 1, 4), 0);
  score_->onLockedChange.Remove(&rec, &RaiseCounter::On);
}

}  // namespace
}  // namespace scoring_test
