// "seed-scores": one level's leaderboard filled with named players that the
// backend answers (everyone, or the friends made) and the identity service
// knows; running it again changes nothing; a level without scores is refused.
#include <algorithm>
#include <fstream>
#include <functional>

#include "identity_fixture.h"

namespace zws_test {
namespace {

using SeedScoresTest = IdentityTest;

TEST_P(SeedScoresTest, FillsOneLevelsLeaderboardWithNamedPlayers) {
  AddAccount("alice", "Alice Liddell");
  const std::vector<std::string> seed = {"seed-scores", "--scene", "1", "--level", "2", "--players", "12",
                                         "--friends-of", "alice", "--friends", "3"};
  std::string out;
  ASSERT_EQ(Command(seed, &out), 0) << out;
  EXPECT_NE(out.find("seeded 12 players on scene 1 level 2"), std::string::npos) << out;
  ASSERT_EQ(Command(seed, &out), 0) << out;  // again: the same players, no new rows

  auto [session, user] = Login(TokenFor("alice"));
  ASSERT_FALSE(session.empty());
  ASSERT_EQ(Call("POST", "/api/RefreshFriends", R"({"globalLeaderboard":true})", session).status, 200);
  const std::vector<int> everyone = Board(session, 2);
  ASSERT_EQ(everyone.size(), 12u);
  EXPECT_TRUE(std::is_sorted(everyone.begin(), everyone.end(), std::greater<int>()));
  EXPECT_LE(everyone.front(), 11700);  // within what the level allows
  EXPECT_LT(everyone.back(), 11700 / 2);  // the lowest fall below the winning score
  EXPECT_TRUE(Board(session, 1).empty());  // other levels are left alone

  ASSERT_EQ(Call("POST", "/api/RefreshFriends", R"({"globalLeaderboard":false})", session).status, 200);
  EXPECT_EQ(Board(session, 2).size(), 3u);

  // The players are accounts with names and pictures.
  ASSERT_EQ(Command({"accounts", "list"}, &out), 0);
  const size_t at = out.find("\tseed-001\t");
  ASSERT_NE(at, std::string::npos) << out;
  const std::string id = out.substr(out.rfind('\n', at) + 1, 15);
  EXPECT_EQ(GraphGet("/" + id + "/picture?width=64&height=64").status, 200);

  zw_test::TempDir tmp;
  std::ofstream(tmp.path() + "/limits.json") << R"({"1": {"1": 11700}})";
  EXPECT_EQ(Command({"seed-scores", "--scene", "1", "--level", "2", "--level-limits", tmp.path() + "/limits.json"}, &out), 1);
  EXPECT_NE(out.find("scene 1 level 2 allows no score"), std::string::npos) << out;
  EXPECT_EQ(Command({"seed-scores", "--players", "0"}, &out), 2) << "a bad command line";
}

// A run that cannot finish refuses before it writes anything: no seeded
// player is left behind by a --friends-of account that does not exist.
TEST_P(SeedScoresTest, AnUnknownFriendIsRefusedBeforeAnyPlayerIsMade) {
  std::string out;
  EXPECT_EQ(Command({"seed-scores", "--players", "3", "--friends-of", "nobody"}, &out), 1);
  EXPECT_NE(out.find("no account 'nobody' for --friends-of"), std::string::npos) << out;
  ASSERT_EQ(Command({"accounts", "list"}, &out), 0) << out;
  EXPECT_EQ(out.find("seed-"), std::string::npos) << out;
}

// The server's command line: every command in --help, status 2 for a bad one.
TEST_P(SeedScoresTest, HelpNamesEveryCommandAndABadCommandLineExitsWithTwo) {
  std::string out;
  ASSERT_EQ(Command({"--help"}, &out), 0);
  for (const char* command : {"seed-scores", "accounts", "friends", "Exit status"})
    EXPECT_NE(out.find(command), std::string::npos) << command << " in\n" << out;
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"--no-such-flag"}, {"--port", "http"}, {"seed-scores", "--scene", "9"}, {"accounts"}})
    EXPECT_EQ(Command(bad, &out), 2) << bad[0] << ": " << out;
}

INSTANTIATE_TEST_SUITE_P(Storage, SeedScoresTest, testing::Values(Storage::Sqlite, Storage::Postgres), StorageName);

}  // namespace
}  // namespace zws_test
