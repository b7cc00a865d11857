// The backend client as a server sees it: exact URLs and bodies, the four
// headers ("X-ZUMO-AUTH" only once logged in), the login and its failure.
#include <gtest/gtest.h>

#include <mutex>

#include "online/azure_table.h"
#include "online/change_id.h"
#include "online_fixture.h"
#include "support/loopback_server.h"

namespace online_test {
namespace {

// One request as the server received it. hasAuth is kept apart from auth because get_header_value
// gives an empty string for a missing header, so auth alone can't tell an absent header from an
// empty one. SetUp fills the struct by position, so a new or moved field must be matched there.
struct Seen {
  std::string method, target, body, auth, version, accept, contentType;
  bool hasAuth = false;
};

// A loopback backend that records every request and answers like the real one.
class RecordingBackendTest : public OnlineTest {
 protected:
  // Registers the routes, starts the server, then builds the game, whose config.json needs the
  // server's URL. Each handler holds its own copy of record, and all the copies write to the same
  // seen_.
  void SetUp() override {
    auto record = [this](const httplib::Request& req) {
      // Handlers run on the server's threads while the test polls Requests(), so both sides take
      // the lock.
      std::lock_guard lock(mutex_);
      seen_.push_back({req.method, req.target, req.body, req.get_header_value("X-ZUMO-AUTH"),
                       req.get_header_value("ZUMO-API-VERSION"), req.get_header_value("Accept"),
                       req.get_header_value("Content-Type"), req.has_header("X-ZUMO-AUTH")});
    };
    srv_.server().Post("/.auth/login/facebook", [=, this](const httplib::Request& req, httplib::Response& res) {
      record(req);
      // The token in the body decides the answer: "bad-token" doesn't contain "good-token" and
      // gets the 401.
      if (req.body.find("good-token") == std::string::npos) {
        res.status = 401;
        res.set_content(R"({"error":"refused"})", "application/json");
        return;
      }
      // The facebookId given here must come back in the submitted score row and in its changeId.
      res.set_content(R"({"authenticationToken":"srv-token","user":{"userId":"sid:abc","facebookId":"fb-abc"}})",
                      "application/json");
    });
    // One pattern serves both the high-score and the friends table. The query plays no part in the
    // match but is kept in req.target, which the tests compare.
    srv_.server().Get(R"(/tables/(\w+))", [=](const httplib::Request& req, httplib::Response& res) {
      record(req);
      res.set_content("[]", "application/json");
    });
    srv_.server().Post(R"(/tables/(\w+))", [=](const httplib::Request& req, httplib::Response& res) {
      record(req);
      res.status = 201;
      res.set_content(req.body, "application/json");
    });
    srv_.server().Post(R"(/api/(\w+))", [=](const httplib::Request& req, httplib::Response& res) {
      record(req);
      res.set_content(R"({"message":"ok","title":"t"})", "application/json");
    });
    ASSERT_TRUE(srv_.Start());
    BuildGame(srv_.Url(), "");
  }
  // Returns a copy, so a caller can walk the list while further requests arrive.
  std::vector<Seen> Requests() {
    std::lock_guard lock(mutex_);
    return seen_;
  }

  zw_test::LoopbackServer srv_;
  std::mutex mutex_;
  std::vector<Seen> seen_;
};

TEST_F(RecordingBackendTest, ALoginThenEveryRequestOfTheGameByteForByte) {
  EXPECT_EQ(service_->appUrl(), srv_.Url());
  int loginChanges = 0;
  service_->onLoginChange.Add(this, 1, [&] { ++loginChanges; });
  zw::LogCapture log;
  service_->LoginWithAccessToken("bad-token");
  // Waits for the attempt to end, not for a login, since a refused token never leads to one.
  ASSERT_TRUE(RunUntil([&] { return !service_->LoginPending(); }));
  EXPECT_FALSE(service_->IsLoggedIn());
  EXPECT_TRUE(log.Contains(R"(Login error message:{"error":"refused"})"));
  EXPECT_EQ(loginChanges, 0);

  ASSERT_TRUE(LogIn("good-token"));
  EXPECT_EQ(loginChanges, 1);
  EXPECT_EQ(service_->UserId(), "sid:abc");
  // The first frames after the login read the own rows and call RefreshFriends, then read the friends.
  ASSERT_TRUE(RunUntil([&] { return Requests().size() >= 5; }));
  table_->RefreshLeaderboard();
  ASSERT_TRUE(RunUntil([&] { return Requests().size() >= 6; }));
  table_->UpsertScore(1, 1, 1500);
  // A stored submission has the leaderboard read again.
  ASSERT_TRUE(RunUntil([&] { return Requests().size() >= 8; }));
  // Extra frames give an unwanted ninth request the chance to show up before the exact count is
  // checked.
  RunFrames(5);

  const std::vector<Seen> seen = Requests();
  ASSERT_EQ(seen.size(), 8u);
  EXPECT_EQ(seen[0].body, R"({"access_token":"bad-token"})");
  EXPECT_EQ(seen[1].target, "/.auth/login/facebook");
  EXPECT_FALSE(seen[0].hasAuth);
  EXPECT_FALSE(seen[1].hasAuth);
  std::vector<std::string> targets;
  // Starts at 2 because requests 0 and 1 are the logins, which go out without a token.
  for (size_t i = 2; i < seen.size(); ++i) {
    SCOPED_TRACE(seen[i].target);
    targets.push_back(seen[i].method + " " + seen[i].target);
    EXPECT_EQ(seen[i].auth, "srv-token");
    EXPECT_EQ(seen[i].version, "2.0.0");
    EXPECT_EQ(seen[i].accept, "application/json");
    EXPECT_EQ(seen[i].contentType, "application/json; charset=utf-8");
  }
  // Own rows and RefreshFriends go out in the same frame, the friends read
  // after RefreshFriends' reply; the order they reach the server in is its own.
  std::sort(targets.begin(), targets.begin() + 3);
  // targets[0] is seen[2], as the logins are left out. Sorting puts the first three in byte order:
  // AllTimeHighscores, Friends, then the POST. The last three keep their arrival order, since the
  // test waited for each step before starting the next.
  EXPECT_EQ(targets, (std::vector<std::string>{
                         "GET /tables/AllTimeHighscores?$filter=(userId+eq+%27sid%3aabc%27)&$orderby=scene+asc,level+asc"
                         "&$select=scene%2clevel%2cscore",
                         "GET /tables/Friends?$orderby=facebookFriendId+desc&$select=facebookId%2cfacebookFriendId%2c"
                         "facebookFriendName",
                         "POST /api/RefreshFriends",
                         "GET /tables/AllTimeHighscores?$filter=(scene+eq+%271%27+and+level+eq+%271%27)&$orderby=score+"
                         "desc,updatedAt+asc&$top=50&$select=scene%2clevel%2cscore%2cfacebookId",
                         "POST /tables/AllTimeHighscores",
                         "GET /tables/AllTimeHighscores?$filter=(scene+eq+%271%27+and+level+eq+%271%27)&$orderby=score+"
                         "desc,updatedAt+asc&$top=50&$select=scene%2clevel%2cscore%2cfacebookId",
                     }));
  // Looked up by target, because its place among requests 2 to 4 isn't fixed.
  for (const Seen& s : seen) {
    if (s.target == "/api/RefreshFriends") {
      EXPECT_EQ(s.body, R"({"globalLeaderboard":false})");
    }
  }
  // The row carries the player's id the login named, its changeId made over it.
  EXPECT_EQ(seen[6].body, R"({"revision":1,"scene":1,"level":1,"score":1500,"userId":"","facebookId":"fb-abc",)"
                          R"("changeId":")" + ChangeId("fb-abc", 1, 1, 1500) + R"(","testData":"false"})");
}

TEST_F(RecordingBackendTest, TheLeaderboardModeTravelsInRefreshFriends) {
  // Stored before the login, because RefreshFriends goes out in the first frames after it.
  prefs().SetInt("ShowGlobalLeaderboard", 1);
  ASSERT_TRUE(LogIn("good-token"));
  // Four requests are the login, the own rows, RefreshFriends and the friends read.
  ASSERT_TRUE(RunUntil([&] { return friends_->FriendsCount() == 0 && Requests().size() >= 4; }));
  // Without this flag the loop would also pass if RefreshFriends had never been sent.
  bool found = false;
  for (const Seen& s : Requests())
    if (s.target == "/api/RefreshFriends") {
      EXPECT_EQ(s.body, R"({"globalLeaderboard":true})");
      found = true;
    }
  EXPECT_TRUE(found);
}

// Builds its own engine instead of using the fixture, because BuildGame always writes a
// config.json with a backend entry; here the data folder gets none.
TEST(OfflineGame, NoBaseUrlMeansNoClientAndNoRequest) {
  zw_test::TempDir data;
  zw::EngineConfig cfg = zw_test::HeadlessConfig();
  cfg.dataDir = data.path();
  cfg.skipModules = {"render", "audio", "input", "ui", "physics"};
  zw::Engine engine(cfg);
  // Created inactive so that all three components are attached before they are activated together,
  // as in BuildGame.
  zw::GameObject* o = engine.world().CreateObject({.name = "Online", .active = false});
  ServiceAzure* service = o->AddComponent<ServiceAzure>();
  HighscoresAzure* table = o->AddComponent<HighscoresAzure>();
  o->AddComponent<FriendsAzure>();
  o->SetActive(true);
  service->LoginWithAccessToken("any");
  for (int i = 0; i < 30; ++i) engine.RunFrame();
  EXPECT_EQ(service->Client(), nullptr);
  EXPECT_FALSE(service->IsLoggedIn());
  // A score submitted with no client and no login must not put a request in flight.
  table->UpsertScore(1, 1, 100);
  EXPECT_EQ(zw::net::Http::Current()->InFlight(), 0);
}

}  // namespace
}  // namespace online_test
