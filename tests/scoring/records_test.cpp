// Stored records: keys, the older forms, the max score, the play count, the
// high score's sync with the online table, damaged store entries and a restart.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/log.h"
#include "scoring_fixture.h"

namespace scoring_test {
namespace {

// Tests that drive the score keeper through the shared fixture and then look at the store, the
// captured analytics events and the stub's upserts. Expectations on those three tell a plain read
// from a read that also writes or sends.
class RecordsTest : public ScoringTest {};

// The new key wins even when its value is lower, as with 20 against 9000. An older value up to 100
// is multiplied by 100, so 35 reads as 3500 and 100 as 10000, while 101 is taken as it stands; -1
// gives -100. With neither key the answer is -1.
TEST_F(RecordsTest, HighScoreReadsNewFormThenOlderFormWithoutWriting) {
  struct Case {
    bool hasNew;
    int newValue;
    bool hasOlder;
    int olderValue;
    int expected;
  };
  const std::vector<Case> cases = {
      {false, 0, true, 35, 3500},  {false, 0, true, 250, 250}, {false, 0, true, 100, 10000},
      {false, 0, true, 101, 101},  {false, 0, true, 0, 0},     {false, 0, true, -1, -100},
      {true, 700, true, 35, 700},  {true, 20, true, 9000, 20}, {false, 0, false, 0, -1},
  };
  for (const Case& c : cases) {
    Build({.online = false});
    if (c.hasNew) SetHigh(2, 3, c.newValue);
    if (c.hasOlder) prefs().SetInt("HighScore_2_3", c.olderValue);
    EXPECT_EQ(score_->GetHighScoreForLevel(2, 3), c.expected)
        << "new " << c.hasNew << ":" << c.newValue << " older " << c.hasOlder << ":" << c.olderValue;
    // Reading an older record must not create the new key, and the older value must still be there
    // unconverted afterwards.
    EXPECT_EQ(Has("HighScoreV2_", 2, 3), c.hasNew);
    if (c.hasOlder) {
      EXPECT_EQ(prefs().GetInt("HighScore_2_3"), c.olderValue);
    }
  }
}

// Separates asking for a max score, which stores nothing, from setting one, which stores it only
// if the level has none yet. The return value of SetScoreMax follows the current item count, so it
// can differ from the stored record.
TEST_F(RecordsTest, MaxScoreIsFixedTheFirstTimeItIsNeeded) {
  Build();
  std::vector<int> maxChanges;
  // Keeps the values the event carries, so the test can check both how often it was raised and
  // with what.
  struct Rec {
    std::vector<int>* out;
    void On(int v) { out->push_back(v); }
  } rec{&maxChanges};
  score_->onScoreMaxChange.Add(&rec, &Rec::On);

  // Older form converts and writes nothing.
  prefs().SetInt("MaxScore_1_2", 60);
  // 60 converts by the same factor as an older high score: 60 * 100 = 6000.
  EXPECT_EQ(score_->GetMaxScoreForLevel(1, 2), 6000);
  EXPECT_FALSE(Has("MaxScoreV2_", 1, 2));

  // Nothing stored: asking answers the ten-item default (no level of this
  // fixture has a toss controller) and records nothing.
  EXPECT_EQ(score_->GetMaxScoreForLevel(1, 1), 10000);
  EXPECT_FALSE(Has("MaxScoreV2_", 1, 1));
  EXPECT_TRUE(maxChanges.empty());

  // The first game records; a later game with 5 items reports its own value
  // but keeps the record.
  EXPECT_EQ(score_->SetScoreMax(1, 1, 10), 10000);
  // Five items at 1000 points give 5000, but the key already holds 10000 from the call before, so
  // the store does not change.
  EXPECT_EQ(score_->SetScoreMax(1, 1, 5), 5000);
  EXPECT_EQ(Get("MaxScoreV2_", 1, 1), 10000);
  // One entry only: neither the reads nor the second SetScoreMax may raise the event.
  EXPECT_EQ(maxChanges, std::vector<int>{10000});

  // No level chosen: nothing is recorded under level 0.
  score_->SetTossItems(6);
  EXPECT_FALSE(Has("MaxScoreV2_", 1, 0));

  // The toss controller's first game on a level fixes it by its item count.
  level_->SetLevel(4);
  score_->SetTossItems(7);
  EXPECT_EQ(Get("MaxScoreV2_", 1, 4), 7000);
  // With the fixture's default settings the highest reachable score lies 1700 above the stored
  // max, here 8700.
  EXPECT_EQ(score_->MaxPossibleScore(1, 4), 7000 + 1700);
  // The listener is a local of this test while the score keeper belongs to the fixture, so it has
  // to be removed before it goes out of scope.
  score_->onScoreMaxChange.Remove(&rec, &Rec::On);
}

// -1 means no record and differs from a stored 0, which counts as an open level. The lookup must
// not turn the one into the other, nor send anything online.
TEST_F(RecordsTest, NoRecordAnywhereReadsAsMinusOneAndWritesNothing) {
  Build();
  zw::AnalyticsCapture capture;
  EXPECT_EQ(score_->GetHighScoreForLevel(1, 5), -1);
  EXPECT_FALSE(Has("HighScoreV2_", 1, 5));
  EXPECT_TRUE(capture.Events().empty());
  EXPECT_TRUE(online_->upserts.empty());
}

// Reading a high score also reconciles it with the player's online row, and the larger value wins.
// A higher online score is saved locally, which also sends it, so 4200 appears among the upserts.
// A lower or absent online row makes the local score go up instead, and equal values cause no
// traffic.
TEST_F(RecordsTest, HighScoreFollowsTheOnlineTable) {
  using U = StubHighscores::Upsert;
  struct Case {
    const char* name;
    int local;   // -1: no local record
    int online;  // -1: no online row; -2: no online table at all
    int expected;
    bool rewritten;
    // Expected only where no local record existed before: gaining one opens the level, while
    // raising 3000 to 4200 changes nothing about the lock.
    bool lockedChange;
    std::vector<U> upserts;
  };
  const std::vector<Case> cases = {
      {"online higher", 3000, 4200, 4200, true, false, {{1, 2, 4200}}},
      {"online only", -1, 4200, 4200, true, true, {{1, 2, 4200}}},
      {"online record of 0 opens the level", -1, 0, 0, true, true, {{1, 2, 0}}},
      {"online lower", 3000, 1000, 3000, false, false, {{1, 2, 3000}}},
      {"no online row", 3000, -1, 3000, false, false, {{1, 2, 3000}}},
      {"equal", 3000, 3000, 3000, false, false, {}},
      {"no online table", 3000, -2, 3000, false, false, {}},
  };
  for (const Case& c : cases) {
    // A fresh world for each row keeps records and upserts of one case out of the next; -2 leaves
    // out the online table altogether.
    Build({.online = c.online != -2});
    SetMax(1, 2, 10000);
    if (c.local >= 0) SetHigh(1, 2, c.local);
    if (c.online >= 0) online_->SetOwnRow(1, 2, c.online);
    int locked = 0;
    RaiseCounter rec{&locked};
    score_->onLockedChange.Add(&rec, &RaiseCounter::On);
    zw::AnalyticsCapture capture;

    EXPECT_EQ(score_->GetHighScoreForLevel(1, 2), c.expected) << c.name;
    // The condition groups as (local record or rewritten) ? expected : -12345, the last being what
    // Get answers for an absent key.
    EXPECT_EQ(Get("HighScoreV2_", 1, 2), c.local >= 0 || c.rewritten ? c.expected : -12345) << c.name;
    EXPECT_EQ(capture.Named("Save.HighScoreV2").size(), c.rewritten ? 1u : 0u) << c.name;
    EXPECT_EQ(locked, c.lockedChange ? 1 : 0) << c.name;
    if (online_) {
      EXPECT_EQ(online_->upserts, c.upserts) << c.name;
    }
    score_->onLockedChange.Remove(&rec, &RaiseCounter::On);
  }
}

// One call has three effects: the store entry, one analytics event with its entries in a fixed
// order, and one upsert with the same numbers.
TEST_F(RecordsTest, SaveHighScoreWritesSendsAndHandsOn) {
  Build({.scene = 2});
  zw::AnalyticsCapture capture;
  score_->SaveHighScore(2, 3, 4321);
  EXPECT_EQ(Get("HighScoreV2_", 2, 3), 4321);
  ASSERT_EQ(capture.Events().size(), 1u);
  const zw::AnalyticsEvent& e = capture.Events()[0];
  EXPECT_EQ(e.name, "Save.HighScoreV2");
  ASSERT_EQ(e.entries.size(), 3u);
  const char* keys[] = {"Scene", "Level", "Score"};
  const int values[] = {2, 3, 4321};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(e.entries[i].key, keys[i]);
    // The type is checked first because std::get throws when the variant holds another
    // alternative.
    ASSERT_TRUE(std::holds_alternative<int32_t>(e.entries[i].value));
    EXPECT_EQ(std::get<int32_t>(e.entries[i].value), values[i]);
  }
  EXPECT_EQ(online_->upserts, (std::vector<StubHighscores::Upsert>{{2, 3, 4321}}));
}

// The count belongs to the current scene and level, and the event carries the count after the
// increase, so the second one reports 2.
TEST_F(RecordsTest, PlayCountCountsOnePerCall) {
  Build({.scene = 3});
  level_->SetLevel(2);
  EXPECT_EQ(score_->GetPlayCount(), 0);
  zw::AnalyticsCapture capture;
  score_->IncrementPlayCount();
  score_->IncrementPlayCount();
  EXPECT_EQ(Get("PlayCount_", 3, 2), 2);
  auto events = capture.Named("Set.PlayCount");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(std::get<int32_t>(*events[1]->Find("Scene")), 3);
  EXPECT_EQ(std::get<int32_t>(*events[1]->Find("Level")), 2);
  EXPECT_EQ(std::get<int32_t>(*events[1]->Find("Count")), 2);
}

// An entry of the wrong type is treated as if it were absent. Reading leaves it in place, and only
// a write to that same key replaces it.
TEST_F(RecordsTest, DamagedEntriesCountAsMissingAndTouchNothingElse) {
  Build();
  zw::LogCapture log;
  prefs().SetString("HighScoreV2_1_1", "lots");
  prefs().SetInt("HighScore_1_1", 42);
  prefs().SetFloat("MaxScoreV2_1_1", 5000.5f);
  prefs().SetString("PlayCount_1_1", "x");
  SetHigh(1, 2, 777);

  EXPECT_EQ(score_->GetHighScoreForLevel(1, 1), 4200);  // falls back to the older form
  EXPECT_EQ(score_->GetMaxScoreForLevel(1, 1), 10000);  // read as the default, and left alone
  EXPECT_FLOAT_EQ(prefs().GetFloat("MaxScoreV2_1_1"), 5000.5f);
  level_->SetLevel(1);
  EXPECT_EQ(score_->GetPlayCount(), 0);
  // The text "x" counts as 0, so the first increase stores 1 over it.
  score_->IncrementPlayCount();
  EXPECT_EQ(prefs().GetInt("PlayCount_1_1"), 1);
  EXPECT_TRUE(log.Contains("HighScoreV2_1_1 does not hold an integer"));
  // The neighbours are untouched.
  EXPECT_EQ(Get("HighScoreV2_", 1, 2), 777);
  EXPECT_EQ(prefs().GetString("HighScoreV2_1_1"), "lots");
  EXPECT_EQ(prefs().GetInt("HighScore_1_1"), 42);
}

// Pushes the arithmetic on stored values and settings past the int range; results must stop at the
// nearest limit, since signed overflow is undefined in C++.
TEST_F(RecordsTest, AbsurdStoredValuesAreClampedNotWrapped) {
  Build();
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  SetMax(1, 1, kMax);
  EXPECT_EQ(score_->MaxPossibleScore(1, 1), kMax);
  prefs().SetInt("MaxScore_1_2", kMin);
  // The older form is multiplied by 100, which the smallest int cannot take, so it stays at the
  // limit. The bonus added on top must leave it negative.
  EXPECT_EQ(score_->GetMaxScoreForLevel(1, 2), kMin);
  EXPECT_LT(score_->MaxPossibleScore(1, 2), 0);
  prefs().SetInt("HighScore_1_3", -30000000);
  // -30000000 * 100 is -3000000000, below the int minimum of -2147483648.
  EXPECT_EQ(score_->GetHighScoreForLevel(1, 3), kMin);

  // Settings from a scene are clamped too.
  score_->maxTimeBonus = kMax;
  score_->timeLimit = kMax;
  SetMax(1, 4, 10);
  EXPECT_EQ(score_->MaxPossibleScore(1, 4), kMax);
  score_->scoreIncrease = kMax;
  // Ten items at the largest possible increase would be ten times the int range.
  EXPECT_EQ(score_->SetScoreMax(1, 5, 10), kMax);

  // A play count at the top stays there.
  level_->SetLevel(1);
  prefs().SetInt("PlayCount_1_1", kMax);
  score_->IncrementPlayCount();
  EXPECT_EQ(prefs().GetInt("PlayCount_1_1"), kMax);
}

// Plays one game in a real folder, then builds a second engine on it. Build drops the old engine
// first, so the two never have the store open together.
TEST_F(RecordsTest, RecordsSurviveARestart) {
  zw_test::TempDir dir;
  Build({.scene = 2, .levels = 3, .online = false, .dataDir = dir.path().c_str()});
  level_->SetLevel(2);
  // Four items fix the max at 4000; the three increases below bring 1000 each, hence the 3000 read
  // back after the restart.
  score_->SetTossItems(4);
  score_->IncreaseScore(4);
  score_->IncreaseScore(4);
  score_->IncreaseScore(4);
  score_->GameOver();

  Build({.scene = 2, .levels = 3, .online = false, .dataDir = dir.path().c_str()});
  level_->SetLevel(2);
  EXPECT_EQ(score_->GetHighScore(), 3000);
  EXPECT_EQ(score_->GetMaxScore(), 4000);
  EXPECT_EQ(score_->GetPlayCount(), 1);
}

}  // namespace
}  // namespace scoring_test
