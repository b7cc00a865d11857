// The end of a game: saving, the play count, the won flag and the order in
// which everything is announced.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scoring_fixture.h"

namespace scoring_test {
namespace {

// Collects what the end of a game announces, in order: the score keeper's
// events, the analytics events and the state machine's onGameOver.
struct Journal {
  std::vector<std::string> lines;
  zw::AnalyticsCapture* capture = nullptr;
  size_t seenEvents = 0;
  void Flush() {
    for (; seenEvents < capture->Events().size(); ++seenEvents) lines.push_back(capture->Events()[seenEvents].name);
  }
  void OnHighScoreChange(int v) { Flush(); lines.push_back("onHighScoreChange " + std::to_string(v)); }
  void OnGameOver(bool won) { Flush(); lines.push_back(won ? "onGameOver won" : "onGameOver lost"); }
};

class GameOverTest : public ScoringTest {
 protected:
  // Level 2 of scene 1, max score 10000, then the given hits and misses at
  // age 4 s (1000 and -500 points) and an adjustment.
  void PlayAndEnd(int hits, int misses = 0, int adjust = 0) {
    level_->SetLevel(2);
    SetMax(1, 2, 10000);
    for (int i = 0; i < hits; ++i) score_->IncreaseScore(4);
    for (int i = 0; i < misses; ++i) score_->DecreaseScore(4);
    score_->AdjustScore(adjust);
    journal_.capture = &capture_;
    journal_.seenEvents = capture_.Events().size();
    score_->onHighScoreChange.Add(&journal_, &Journal::OnHighScoreChange);
    state_->onGameOver.Add(&journal_, &Journal::OnGameOver);
    score_->GameOver();
    journal_.Flush();
    score_->onHighScoreChange.Remove(&journal_, &Journal::OnHighScoreChange);
    state_->onGameOver.Remove(&journal_, &Journal::OnGameOver);
  }
  zw::AnalyticsCapture capture_;
  Journal journal_;
};

TEST_F(GameOverTest, NewHighScoreIsSavedAnnouncedAndCounted) {
  Build();
  PlayAndEnd(6);
  EXPECT_EQ(journal_.lines, (std::vector<std::string>{"Save.HighScoreV2", "onHighScoreChange 6000",
                                                      "Set.PlayCount", "onGameOver won"}));
  EXPECT_EQ(Get("HighScoreV2_", 1, 2), 6000);
  EXPECT_EQ(Get("PlayCount_", 1, 2), 1);
  EXPECT_TRUE(score_->GetNewHighScore());
  EXPECT_EQ(online_->upserts, (std::vector<StubHighscores::Upsert>{{1, 2, 6000}}));
}

TEST_F(GameOverTest, OutcomeTable) {
  struct Case {
    const char* name;
    int previousHigh;  // -1: none
    int hits, misses, adjust;
    int storedHigh;    // -1: no key
    bool newHigh;
    bool won;
  };
  const std::vector<Case> cases = {
      {"exactly half wins", -1, 5, 0, 0, 5000, true, true},
      {"one point less loses", -1, 5, 0, -1, 4999, true, false},
      {"not beaten", 7000, 6, 0, 0, 7000, false, true},
      {"equal is not new", 6000, 6, 0, 0, 6000, false, true},
      {"negative score saves nothing", -1, 0, 1, 200, -1, false, false},
      {"zero on a fresh level is a new high score", -1, 0, 0, 0, 0, true, false},
  };
  for (const Case& c : cases) {
    Build();
    if (c.previousHigh >= 0) SetHigh(1, 2, c.previousHigh);
    capture_.Clear();
    PlayAndEnd(c.hits, c.misses, c.adjust);
    if (c.storedHigh >= 0) {
      EXPECT_EQ(Get("HighScoreV2_", 1, 2), c.storedHigh) << c.name;
    } else {
      EXPECT_FALSE(Has("HighScoreV2_", 1, 2)) << c.name;
    }
    EXPECT_EQ(score_->GetNewHighScore(), c.newHigh) << c.name;
    EXPECT_EQ(score_->GetGameWon(), c.won) << c.name;
    EXPECT_EQ(journal_.lines.back(), c.won ? "onGameOver won" : "onGameOver lost") << c.name;
    EXPECT_EQ(Get("PlayCount_", 1, 2), 1) << c.name;
    EXPECT_EQ(capture_.Named("Set.PlayCount").size(), 1u) << c.name;
  }
}

TEST_F(GameOverTest, EachGameCountsOnce) {
  Build();
  PlayAndEnd(3);
  level_->SetLevel(1);
  PlayAndEnd(2);
  EXPECT_EQ(Get("PlayCount_", 1, 2), 2);
  auto counts = capture_.Named("Set.PlayCount");
  ASSERT_EQ(counts.size(), 2u);
  EXPECT_EQ(std::get<int32_t>(*counts[1]->Find("Count")), 2);
  EXPECT_EQ(Get("HighScoreV2_", 1, 2), 3000);
  EXPECT_FALSE(score_->GetNewHighScore());
}

TEST_F(GameOverTest, MissingManagersAreSkipped) {
  // No state machine: the game is saved but nobody hears of its end.
  Build();
  engine_->world().Destroy(state_);
  RunFrames(1);
  level_->SetLevel(1);
  score_->IncreaseScore(4);
  score_->GameOver();
  EXPECT_EQ(Get("HighScoreV2_", 1, 1), 1000);

  // No scene manager: nothing can be saved, nothing crashes.
  Build();
  engine_->world().Destroy(scene_);
  RunFrames(1);
  level_->SetLevel(1);
  score_->IncreaseScore(4);
  score_->GameOver();
  EXPECT_FALSE(score_->GetNewHighScore());
  EXPECT_FALSE(score_->GetGameWon());
}

}  // namespace
}  // namespace scoring_test
