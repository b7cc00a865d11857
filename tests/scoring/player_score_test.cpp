// The running score, toss items and the score keeper's subscriptions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "scoring_fixture.h"

namespace scoring_test {
namespace {

// Checks the score keeper: points for hits and misses, the toss item count, the events it raises
// and its subscriptions to the level model, the state machine and the online table. IntRecorder is
// the listener: On keeps the announced values in order, so a test can compare the whole sequence,
// and OnPlain counts an event that carries no value. A test builds the fixture, acts on the score
// keeper or one of its sources, then compares the score with what was recorded.
struct IntRecorder {
  std::vector<int> values;
  int plain = 0;
  void On(int v) { values.push_back(v); }
  void OnPlain() { ++plain; }
};

class PlayerScoreTest : public ScoringTest {};

TEST_F(PlayerScoreTest, PointsForHitsAndMisses) {
  Build();
  struct Case {
    bool hit;
    float age;
    int points;
  };
  // A hit is worth 1000 and a miss -500, and each second short of 4 moves that by 30 points away
  // from zero. At 2.5 s a hit gives 1000 + 1.5 * 30 = 1045; at 3.99 s the extra 0.3 is lost; from
  // 4 s on nothing is added.
  const std::vector<Case> cases = {
      {true, 0.0f, 1120},   {true, 1.0f, 1090},   {true, 2.5f, 1045},  {true, 3.99f, 1000},
      {true, 4.0f, 1000},   {true, 30.0f, 1000},  {false, 0.0f, -620}, {false, 1.0f, -590},
      {false, 4.0f, -500},  {false, 9.0f, -500},
  };
  for (const Case& c : cases) {
    // Done before the recorder is attached, or the reset from the previous case would be recorded
    // too.
    score_->SetScore(0);
    IntRecorder rec;
    score_->onScoreChange.Add(&rec, &IntRecorder::On);
    const int got = c.hit ? score_->IncreaseScore(c.age) : score_->DecreaseScore(c.age);
    EXPECT_EQ(got, c.points) << (c.hit ? "hit" : "miss") << " at " << c.age;
    EXPECT_EQ(score_->GetScore(), c.points);
    EXPECT_EQ(rec.values, std::vector<int>{c.points});
    // The recorder ends with this pass while the score keeper lives on, so it has to be detached
    // each time.
    score_->onScoreChange.Remove(&rec, &IntRecorder::On);
  }
}

TEST_F(PlayerScoreTest, MissesHaveNoLowerBound) {
  Build();
  IntRecorder rec;
  score_->onScoreChange.Add(&rec, &IntRecorder::On);
  score_->DecreaseScore(4);
  score_->DecreaseScore(4);
  EXPECT_EQ(score_->GetScore(), -1000);
  // The event carries the new total, not the points just lost.
  EXPECT_EQ(rec.values, (std::vector<int>{-500, -1000}));
  score_->onScoreChange.Remove(&rec, &IntRecorder::On);
}

TEST_F(PlayerScoreTest, UnchangedValuesRaiseNothing) {
  Build();
  IntRecorder scoreRec, itemsRec, targetRec;
  score_->onScoreChange.Add(&scoreRec, &IntRecorder::On);
  score_->onTossItemsChange.Add(&itemsRec, &IntRecorder::On);
  score_->onTargetScoreChange.Add(&targetRec, &IntRecorder::OnPlain);

  score_->SetScore(0);
  score_->AdjustScore(0);
  EXPECT_TRUE(scoreRec.values.empty());
  score_->AdjustScore(500);
  EXPECT_EQ(scoreRec.values, std::vector<int>{500});

  score_->SetTossItems(10);
  score_->SetTossedItems(3);
  EXPECT_EQ(score_->GetTossItemsLeft(), 7);
  // The event gives the items left, not the number set: 10 - 0 = 10, then 10 - 3 = 7.
  EXPECT_EQ(itemsRec.values, (std::vector<int>{10, 7}));
  // The same item count again: no item event, but the target may have moved.
  const int targetsBefore = targetRec.plain;
  score_->SetTossItems(10);
  EXPECT_EQ(itemsRec.values.size(), 2u);
  EXPECT_EQ(targetRec.plain, targetsBefore + 1);
  score_->SetTossedItems(3);
  EXPECT_EQ(itemsRec.values.size(), 2u);
}

TEST_F(PlayerScoreTest, LevelChangeAndResetClearTheScore) {
  Build({.levels = 3});
  IntRecorder rec;
  score_->onScoreChange.Add(&rec, &IntRecorder::On);
  level_->SetLevel(1);  // score already 0: nothing to announce
  EXPECT_TRUE(rec.values.empty());

  score_->IncreaseScore(4);
  level_->SetLevel(2);
  EXPECT_EQ(score_->GetScore(), 0);
  score_->IncreaseScore(4);
  state_->ResetGame();
  EXPECT_EQ(score_->GetScore(), 0);
  // One hit and one clearing for each half: the level change brings the first 0, the reset the
  // second.
  EXPECT_EQ(rec.values, (std::vector<int>{1000, 0, 1000, 0}));
  score_->onScoreChange.Remove(&rec, &IntRecorder::On);
}

TEST_F(PlayerScoreTest, SubscribesOnlyWhenAllThreeSourcesExist) {
  // Without an online table nothing is subscribed: level changes and resets
  // leave the score alone.
  Build({.levels = 3, .online = false});
  EXPECT_FALSE(score_->Registered());
  score_->IncreaseScore(4);
  level_->SetLevel(1);
  state_->ResetGame();
  // Neither the new level nor the reset reached the score keeper, so the hit's points are still
  // there.
  EXPECT_EQ(score_->GetScore(), 1000);

  // Once the table exists, the next enabling subscribes.
  zw::GameObject* online = Inactive("Online");
  online->AddComponent<StubHighscores>();
  online->SetActive(true);
  // Subscribing is tried on enabling, so the component is switched off and on to notice the new
  // table.
  score_->SetEnabled(false);
  score_->SetEnabled(true);
  EXPECT_TRUE(score_->Registered());
  level_->SetLevel(2);
  EXPECT_EQ(score_->GetScore(), 0);

  // Disabling leaves all three; enabling twice attaches once.
  score_->SetEnabled(false);
  EXPECT_FALSE(score_->Registered());
  EXPECT_FALSE(level_->onLevelChange.HasHandlers());
  EXPECT_FALSE(state_->onGameReset.HasHandlers());
  score_->SetEnabled(true);
  // A second call on top of the one made by enabling; a doubled handler would show as a count of
  // 2.
  score_->RegisterCallBacks();
  EXPECT_EQ(level_->onLevelChange.Count(), 1);
}

TEST_F(PlayerScoreTest, SourcesDestroyedFirstDoNotBreakUnsubscribing) {
  Build({.levels = 3});
  engine_->world().Destroy(&online_->gameObject());
  engine_->world().Destroy(&state_->gameObject());
  // Gives the world a frame to carry out the destruction before the score keeper tries to
  // unsubscribe.
  RunFrames(1);
  score_->SetEnabled(false);  // leaves the level model, skips the destroyed sources
  EXPECT_FALSE(score_->Registered());
  EXPECT_FALSE(level_->onLevelChange.HasHandlers());

  // Destroying the score keeper leaves no handler behind on a live source.
  score_->SetEnabled(true);
  // Starts over with all three sources alive, since two of them were destroyed above.
  Build({.levels = 3});
  engine_->world().Destroy(score_);
  RunFrames(1);
  EXPECT_FALSE(level_->onLevelChange.HasHandlers());
  EXPECT_FALSE(online_->onHighscoresRefreshed.HasHandlers());
  // The sources now raise their events with the listener gone. Nothing is compared: a handler left
  // behind would call into a destroyed object.
  level_->SetLevel(2);
  state_->ResetGame();
  online_->onHighscoresRefreshed.Raise();
}

TEST_F(PlayerScoreTest, OddAgesAndSettingsNeitherWrapNorCrash) {
  Build();
  // An age that is not a number or is endless earns no time bonus, just the flat 1000 or -500.
  EXPECT_EQ(score_->IncreaseScore(std::numeric_limits<float>::quiet_NaN()), 1000);
  EXPECT_EQ(score_->DecreaseScore(std::numeric_limits<float>::infinity()), -500);
  score_->SetScore(0);
  // An item "born in the future" earns a huge bonus, but a clamped one.
  const int points = score_->IncreaseScore(-1e30f);
  EXPECT_EQ(points, std::numeric_limits<int>::max());
  // The points returned are the full 1120 although the total is already at its limit: the sum is
  // clamped, not the award.
  EXPECT_EQ(score_->IncreaseScore(0), 1120);
  EXPECT_EQ(score_->GetScore(), std::numeric_limits<int>::max());
  // 100 above the lowest int, a miss worth -620 would pass the limit and wrap to a large positive
  // score if it were not clamped.
  score_->SetScore(std::numeric_limits<int>::min() + 100);
  score_->DecreaseScore(0);
  EXPECT_EQ(score_->GetScore(), std::numeric_limits<int>::min());
}

}  // namespace
}  // namespace scoring_test
