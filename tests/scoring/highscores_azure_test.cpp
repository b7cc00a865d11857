// The online table's answers from its two in-memory lists.
#include <gtest/gtest.h>

#include <vector>

#include "engine/log.h"
#include "scoring_fixture.h"

namespace scoring_test {
namespace {

// Checks how the online table answers from the high score and leaderboard rows it holds in memory,
// without a login. Rows turns bare scores into table rows, and MakeTable sets up a real
// HighscoresAzure beside the fixture's score keeper. The tests put rows in through the setters and
// read them back through the lookups. High scores are held against a bound taken from the level's
// max score, so SetMax comes before the rows are looked up.
std::vector<HighscoreDataModel> Rows(const std::vector<int>& scores, int scene = 1, int level = 1) {
  std::vector<HighscoreDataModel> rows;
  for (int s : scores) {
    HighscoreDataModel r;
    r.scene = scene;
    r.level = level;
    r.score = s;
    rows.push_back(r);
  }
  return rows;
}

class HighscoresAzureTest : public ScoringTest {
 protected:
  // The real table (not the stand-in) next to a score keeper.
  HighscoresAzure* MakeTable() {
    Build({.online = false});
    zw::GameObject* o = Inactive("Online");
    HighscoresAzure* t = o->AddComponent<HighscoresAzure>();
    o->SetActive(true);
    return t;
  }
};

TEST_F(HighscoresAzureTest, EmptyListsGiveTheOfflineAnswers) {
  HighscoresAzure* table = MakeTable();
  EXPECT_EQ(HighscoresAzure::Instance(), table);
  // -1 stands for no row, so it cannot be mistaken for a real score of 0.
  EXPECT_EQ(table->GetHighscoreBySceneAndLevel(1, 1), -1);
  // With nobody above, the given score itself comes back.
  EXPECT_EQ(table->GetNextScoreOnLeaderboard(1234), 1234);
  EXPECT_EQ(table->LeaderboardCount(), 0);
  EXPECT_EQ(table->GetLeaderboardByIndex(0), nullptr);
  EXPECT_FALSE(table->IsLoggedIn());
}

TEST_F(HighscoresAzureTest, NextScoreIsTheLowestAboveTheGivenOne) {
  HighscoresAzure* table = MakeTable();
  struct Case {
    std::vector<int> board;
    int score, expected;
  };
  // Only a strictly higher row counts: for 1000 on the first board, 5000 and 3000 lie above and
  // 3000 is the lower. A tie with the top, as with 5000 on two rows of 5000, returns the given
  // score.
  const std::vector<Case> cases = {
      {{5000, 3000, 1000, 800}, 1000, 3000}, {{900, 800}, 1000, 1000}, {{5000}, 4999, 5000},
      {{5000, 5000}, 5000, 5000},            {{}, -1, -1},
  };
  for (const Case& c : cases) {
    table->SetLeaderboardRows(Rows(c.board));
    EXPECT_EQ(table->GetNextScoreOnLeaderboard(c.score), c.expected);
  }
  table->SetLeaderboardRows(Rows({7, 6, 5}));
  EXPECT_EQ(table->LeaderboardCount(), 3);
  ASSERT_NE(table->GetLeaderboardByIndex(2), nullptr);
  EXPECT_EQ(table->GetLeaderboardByIndex(2)->score, 5);
  // Both ends are checked: three rows have the indices 0 to 2, so 3 and -1 give null.
  EXPECT_EQ(table->GetLeaderboardByIndex(3), nullptr);
  EXPECT_EQ(table->GetLeaderboardByIndex(-1), nullptr);
}

TEST_F(HighscoresAzureTest, MergingKeepsOneRowPerSceneAndLevel) {
  HighscoresAzure* table = MakeTable();
  SetMax(1, 1, 10000);
  SetMax(2, 1, 10000);
  table->SetHighscore(Rows({3000})[0]);
  table->SetHighscore(Rows({2000})[0]);  // lower: unchanged
  EXPECT_EQ(table->GetHighscoreBySceneAndLevel(1, 1), 3000);
  table->SetHighscore(Rows({4000})[0]);  // higher: raised
  EXPECT_EQ(table->GetHighscoreBySceneAndLevel(1, 1), 4000);
  table->SetHighscore(Rows({500}, 2, 1)[0]);  // new pair: appended
  EXPECT_EQ(table->Highscores().size(), 2u);
  EXPECT_EQ(table->GetHighscoreBySceneAndLevel(2, 1), 500);

  // Fills the second list as well, so that clearing is seen to empty both.
  table->SetLeaderboardRows(Rows({1, 2}));
  table->ClearLists();
  EXPECT_EQ(table->GetHighscoreBySceneAndLevel(1, 1), -1);
  EXPECT_EQ(table->LeaderboardCount(), 0);
}

TEST_F(HighscoresAzureTest, RowsOutsideTheAcceptedRangeAreSkipped) {
  HighscoresAzure* table = MakeTable();
  // The bound lies 1700 above the max score: 10000 gives 11700, and -5000 gives the -3300 in the
  // log line below.
  SetMax(1, 1, 10000);  // accepted: 0 .. 11700
  SetMax(1, 2, -5000);  // bound not above 0: nothing is accepted
  // The two bad rows stand ahead of the good one for the same level, so the lookup has to pass
  // over them and go on instead of giving up.
  table->SetHighscoreRows({Rows({11701})[0], Rows({-1})[0], Rows({11700})[0], Rows({100}, 1, 2)[0]});
  // Capturing starts after the rows are stored, so the failures counted below come from the
  // lookups.
  zw::AnalyticsCapture capture;
  zw::LogCapture log;
  EXPECT_EQ(table->GetHighscoreBySceneAndLevel(1, 1), 11700);
  EXPECT_EQ(capture.Named("Azure.GetHighscore: ValidateFailed").size(), 2u);
  EXPECT_TRUE(log.Contains("HighscoreAzure::Validate: Error, player score (11701) should be 0 <= and <= 11700"));
  EXPECT_EQ(table->GetHighscoreBySceneAndLevel(1, 2), -1);
  EXPECT_TRUE(log.Contains("HighscoreAzure::Validate: MaxPossibleScore not set yet, maxScore = -3300"));
}

TEST_F(HighscoresAzureTest, OfflineSubmissionDoesNothingAndLogsNothing) {
  HighscoresAzure* table = MakeTable();
  zw::AnalyticsCapture capture;
  zw::LogCapture log;
  table->UpsertScore(1, 1, 5000);
  EXPECT_TRUE(capture.Events().empty());
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(table->Highscores().empty());

  // A whole game played offline against the real table sends only the
  // local records' events.
  level_->SetLevel(1);
  score_->IncreaseScore(4);
  // Drops what the level change and the hit have sent, leaving the end of the game alone to be
  // judged.
  capture.Clear();
  log.Clear();
  score_->GameOver();
  // The search is tied to the start of the name, so npos means the event does not begin with the
  // prefix.
  for (const zw::AnalyticsEvent& e : capture.Events()) EXPECT_EQ(e.name.rfind("Azure.", 0), std::string::npos);
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace scoring_test
