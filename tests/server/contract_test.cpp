// The reference server keeps the backend contract over real TLS, on SQLite
// and on PostgreSQL alike, and refuses what a cheating or careless client
// sends without changing a row.
#include <fstream>

#include "server_fixture.h"

namespace zws_test {
namespace {

// Logs in, submits a series of scores for two levels and reads the table back in two ways. A score
// is accepted with 201 only when it beats the player's record for that scene and level.
TEST_P(ServerTest, LoginReadsAndHigherOnlyInserts) {
  auto [token, userId] = Login("tok-alice");
  ASSERT_FALSE(token.empty());
  // The user id has to be stable across logins, since rows are filed and filtered by it.
  EXPECT_EQ(Login("tok-alice").second, userId);  // the same player again
  EXPECT_EQ(Call("POST", "/.auth/login/facebook", R"({"access_token":"forged"})").status, 401);

  Answer first = Submit(token, 1, 1, 5000);
  ASSERT_EQ(first.status, 201) << first.text;
  EXPECT_EQ(first.body["score"], 5000);
  EXPECT_EQ(first.body["userId"], userId);        // the server files it under the logged-in player
  EXPECT_EQ(first.body["facebookId"], "fb-alice");
  EXPECT_TRUE(first.body["scene"].is_number_integer());

  // After 5000 an equal or lower score is a conflict, and only 6000 gets through.
  EXPECT_EQ(Submit(token, 1, 1, 5000).status, 409);  // equal
  EXPECT_EQ(Submit(token, 1, 1, 4000).status, 409);  // lower
  EXPECT_EQ(Submit(token, 1, 1, 6000).status, 201);
  EXPECT_EQ(Submit(token, 1, 2, 100).status, 201);

  // The player's own rows, as the game asks for them.
  Answer own = Call("GET",
                    "/tables/AllTimeHighscores?$filter=(userId+eq+%27" + userId +
                        "%27)&$orderby=scene+asc,level+asc&$select=scene%2clevel%2cscore",
                    "", token);
  // In the URL %27 stands for a single quote and %2c for a comma, so the filter compares userId
  // with a quoted text and three columns are selected.
  ASSERT_EQ(own.status, 200) << own.text;
  // Four submissions for level 1 and one for level 2 leave two rows: the 6000 takes the place of
  // the 5000 instead of adding a row.
  ASSERT_EQ(own.body.size(), 2u);
  EXPECT_EQ(own.body[0]["level"], 1);
  EXPECT_EQ(own.body[0]["score"], 6000);
  EXPECT_EQ(own.body[1]["level"], 2);
  EXPECT_FALSE(own.body[0].contains("changeId"));  // only the selected columns
  // The bare table URL lists the rows with every column.
  Answer all = Call("GET", "/tables/AllTimeHighscores", "", token);
  ASSERT_EQ(all.status, 200);
  EXPECT_EQ(all.body.size(), 2u);
  EXPECT_TRUE(all.body[0].contains("updatedAt"));
}

TEST_P(ServerTest, BadRequestsAreRefusedAndChangeNoRow) {
  auto [token, userId] = Login("tok-alice");
  ASSERT_EQ(Submit(token, 1, 1, 5000).status, 201);
  const std::string board = "/tables/AllTimeHighscores?";
  struct Case {
    const char* name;
    std::string method, path, body, token;
    int status;
  };
  const std::string huge(20000, 'x');
  const Case cases[] = {
      {"unknown column in $filter", "GET", board + "$filter=(password+eq+%27x%27)", "", token, 400},
      {"unknown column in $select", "GET", board + "$select=score%2cpassword", "", token, 400},
      {"unknown column in $orderby", "GET", board + "$orderby=password+desc", "", token, 400},
      {"SQL in a $filter value", "GET", board + "$filter=(scene+eq+%271%27%27+or+%271%27%3d%271%27)", "", token, 400},
      {"SQL after a $filter", "GET", board + "$filter=(scene+eq+%271%27);DROP+TABLE+highscores", "", token, 400},
      {"SQL as a column", "GET", board + "$filter=(1%3d1+or+scene+eq+%271%27)", "", token, 400},
      {"SQL in $orderby", "GET", board + "$orderby=score+desc%3bDROP+TABLE+highscores", "", token, 400},
      {"SQL in $select", "GET", board + "$select=score+FROM+users--", "", token, 400},
      {"SQL in $top", "GET", board + "$top=1%3bDELETE+FROM+highscores", "", token, 400},
      {"negative $skip", "GET", board + "$skip=-1", "", token, 400},
      {"unknown query part", "GET", board + "$expand=users", "", token, 400},
      {"overlong $filter", "GET", board + "$filter=(userId+eq+%27" + std::string(600, 'a') + "%27)", "", token, 400},
      {"no token", "GET", board + "$top=1", "", "", 401},
      {"wrong token", "GET", board + "$top=1", "", "not-a-token", 401},
      {"unknown table", "GET", "/tables/Users", "", token, 404},
      {"lower score", "POST", "/tables/AllTimeHighscores", Row(1, 1, 10, "fb-alice"), token, 409},
      {"impossible score", "POST", "/tables/AllTimeHighscores", Row(1, 1, 11701, "fb-alice"), token, 422},
      {"negative score", "POST", "/tables/AllTimeHighscores", Row(1, 1, -5, "fb-alice"), token, 422},
      {"level without content", "POST", "/tables/AllTimeHighscores", Row(1, 10, 10, "fb-alice"), token, 422},
      {"score 0 of a level missing from the table", "POST", "/tables/AllTimeHighscores", Row(9, 9, 0, "fb-alice"), token,
       422},
      {"bad changeId", "POST", "/tables/AllTimeHighscores", Row(1, 1, 9000, "fb-alice", "AAAAAAAAAA"), token, 400},
      {"empty facebookId with its changeId", "POST", "/tables/AllTimeHighscores", Row(1, 1, 9000, ""), token, 400},
      {"someone else's facebookId", "POST", "/tables/AllTimeHighscores", Row(1, 1, 9000, "fb-bob"), token, 403},
      {"not a row", "POST", "/tables/AllTimeHighscores", R"({"score":"9000"})", token, 400},
      {"not JSON", "POST", "/tables/AllTimeHighscores", "{", token, 400},
      {"oversized body", "POST", "/tables/AllTimeHighscores", huge, token, 413},
      {"writing Friends rows", "POST", "/tables/Friends", R"({"facebookFriendId":"x"})", token, 405},
      {"insert without a token", "POST", "/tables/AllTimeHighscores", Row(1, 1, 9000), "", 401},
      {"unknown API", "POST", "/api/DropEverything", "{}", token, 404},
      {"bad RefreshFriends body", "POST", "/api/RefreshFriends", R"({"globalLeaderboard":"yes"})", token, 400},
      {"login without a token", "POST", "/.auth/login/facebook", "{}", "", 400},
      {"unknown login provider", "POST", "/.auth/login/other", R"({"access_token":"tok-alice"})", "", 404},
  };
  for (const Case& c : cases) {
    Answer a = Call(c.method, c.path, c.body, c.token);
    EXPECT_EQ(a.status, c.status) << c.name << ": " << a.text;
    EXPECT_TRUE(a.body.is_object() && a.body.contains("error")) << c.name << ": " << a.text;
  }
  Answer all = Call("GET", "/tables/AllTimeHighscores", "", token);
  ASSERT_EQ(all.body.size(), 1u);
  EXPECT_EQ(all.body[0]["score"], 5000);
  EXPECT_EQ(Login("tok-alice").second, userId);  // the tables are all there
}

// Covers the leaderboard mode, which is kept per player and switched through RefreshFriends, and
// the Friends rows, which a player can read only for herself.
TEST_P(ServerTest, FriendsOnlyLeaderboardsAndOwnFriendsRows) {
  auto alice = Login("tok-alice");
  auto bob = Login("tok-bob");
  auto carol = Login("tok-carol");
  ASSERT_EQ(Submit(alice.first, 1, 1, 3000).status, 201);
  ASSERT_EQ(Submit(bob.first, 1, 1, 2000).status, 201);
  ASSERT_EQ(Submit(carol.first, 1, 1, 1000).status, 201);

  // The scores 3000, 2000 and 1000 tell alice, bob and carol apart, so the list of numbers shows
  // whose rows a board contains.
  EXPECT_EQ(Board(alice.first), (std::vector<int>{3000, 2000, 1000}));  // everyone, by default
  Answer mode = Call("POST", "/api/RefreshFriends", R"({"globalLeaderboard":false})", alice.first);
  ASSERT_EQ(mode.status, 200) << mode.text;
  EXPECT_TRUE(mode.body["message"].is_string());
  // Carol's 1000 drops out because she is not among alice's friends; alice's own row stays in.
  EXPECT_EQ(Board(alice.first), (std::vector<int>{3000, 2000}));  // alice and her friend bob
  EXPECT_EQ(Board(carol.first), (std::vector<int>{3000, 2000, 1000}));  // carol's mode is her own

  const std::string friendsUrl =
      "/tables/Friends?$orderby=facebookFriendId+desc&$select=facebookId%2cfacebookFriendId%2cfacebookFriendName";
  Answer rows = Call("GET", friendsUrl, "", alice.first);
  ASSERT_EQ(rows.status, 200);
  // Bob is alice's only friend, so there is one row, seen from her side.
  ASSERT_EQ(rows.body.size(), 1u);
  EXPECT_EQ(rows.body[0]["facebookFriendId"], "fb-bob");
  EXPECT_EQ(rows.body[0]["facebookFriendName"], "Bob");
  EXPECT_EQ(rows.body[0]["facebookId"], "fb-alice");
  // A filter cannot reach another player's friends.
  Answer sneaky = Call("GET", "/tables/Friends?$filter=(userId+eq+%27" + bob.second + "%27)", "", alice.first);
  // The result is an empty list: the filter narrows the caller's own rows and cannot widen them to
  // bob's.
  EXPECT_EQ(sneaky.body.size(), 0u);
  EXPECT_EQ(Call("GET", friendsUrl, "", carol.first).body.size(), 0u);

  // Switching back must bring carol's row back, so the friends mode only hides rows.
  ASSERT_EQ(Call("POST", "/api/RefreshFriends", R"({"globalLeaderboard":true})", alice.first).status, 200);
  EXPECT_EQ(Board(alice.first), (std::vector<int>{3000, 2000, 1000}));
}

// Restarts the server with a limit of five so that the sixth read is refused with 429, then
// searches the log for secrets. The login does not use up any of the five, as all five reads after
// it succeed.
TEST_P(ServerTest, RequestsPerTokenAreLimitedAndNoTokenIsLogged) {
  StartServer({"--requests-per-minute", "5"});
  auto [token, userId] = Login("tok-alice");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Call("GET", "/tables/AllTimeHighscores", "", token).status, 200);
  EXPECT_EQ(Call("GET", "/tables/AllTimeHighscores", "", token).status, 429);
  EXPECT_EQ(Login("tok-bob").first.empty(), false);  // another player is not held back
  // The server is stopped before its log is read, and exit code 0 is part of the check.
  ASSERT_EQ(server_->Stop(), 0);
  const std::string log = zw_test::ReadText(server_->log());
  // Shows that requests do reach the log; without this the two absence checks below would also
  // pass on an empty one.
  EXPECT_NE(log.find("POST /.auth/login/facebook 200"), std::string::npos) << log;
  // Neither the session token handed out by the server nor the access token sent at login may
  // appear.
  EXPECT_EQ(log.find(token), std::string::npos);
  EXPECT_EQ(log.find("tok-alice"), std::string::npos);
}

// Runs every ServerTest case once per storage kind, so both databases must give the same answers.
INSTANTIATE_TEST_SUITE_P(Storage, ServerTest, testing::Values(Storage::Sqlite, Storage::Postgres), StorageName);

// Started with its one command: a certificate of its own on first start,
// kept for the next start.
TEST(ServerStart, MakesItsCertificateOnceAndExplainsItsFlags) {
  zw_test::TempDir data;
  std::string firstCert;
  // Both rounds share one data folder. The server object lives inside the loop body, so the first
  // is gone before the second starts.
  for (int run = 0; run < 2; ++run) {
    zw_test::ServerProcess server({.graphUrl = "https://127.0.0.1:1", .dataDir = data.path()});
    ASSERT_GT(server.port(), 0) << zw_test::ReadText(server.log());
    const std::string cert = zw_test::ReadText(data.path() + "/server-cert.pem");
    // Also rules out that the comparison below passes on two empty texts.
    ASSERT_NE(cert.find("BEGIN CERTIFICATE"), std::string::npos);
    if (run == 0) firstCert = cert;
    // Trivial in the first round; in the second it proves that the certificate was reused and not
    // made again.
    EXPECT_EQ(cert, firstCert);
    // Clients that trust the made certificate reach it by name.
    httplib::SSLClient cli("localhost", server.port());
    // The made certificate serves as its own authority here, so verification can stay on, and the
    // host name "localhost" has to match it.
    cli.set_ca_cert_path((data.path() + "/server-cert.pem").c_str());
    cli.enable_server_certificate_verification(true);
    auto res = cli.Get("/tables/AllTimeHighscores");
    ASSERT_TRUE(res);
    // 401 is the wanted answer: the TLS connection worked and the server itself turned down a
    // request without a token.
    EXPECT_EQ(res->status, 401);
  }
  EXPECT_TRUE(std::filesystem::exists(data.path() + "/scores.db"));

  const std::string out = data.path() + "/help.txt";
  EXPECT_EQ(std::system((std::string(ZWS_BINARY) + " --help > " + out + " 2>&1").c_str()), 0);
  const std::string help = zw_test::ReadText(out);
  for (const char* flag : {"--port", "--database", "--cert", "--plain-http", "--graph-url", "--level-limits"})
    EXPECT_NE(help.find(flag), std::string::npos) << flag;
  // "ab" has two characters where three are required, so the start must fail with a message saying
  // so. The redirection overwrites the help text, so only this run's output is searched.
  EXPECT_NE(std::system((std::string(ZWS_BINARY) + " --graph-url x --change-id-separators ab > " + out + " 2>&1").c_str()), 0);
  EXPECT_NE(zw_test::ReadText(out).find("three characters"), std::string::npos);
}

}  // namespace
}  // namespace zws_test
