// Logins end when they should, on every instance at once: a logout, a new
// password and a removed account end both the identity service's access
// tokens and the backend's authentication tokens. A player's tokens share one
// request limit; wrong passwords slow the guessing address, never the owner
// signing in from elsewhere.
#include <functional>

#include "identity_fixture.h"

namespace zws_test {
namespace {

TEST_P(ServerTest, ABackendLogoutEndsThatTokenOnly) {
  auto [first, user] = Login("tok-alice");
  auto [second, same] = Login("tok-alice");
  ASSERT_EQ(Submit(first, 1, 1, 100).status, 201);
  Answer out = Call("POST", "/.auth/logout", "", first);
  EXPECT_EQ(out.status, 200) << out.text;
  EXPECT_EQ(Call("GET", "/tables/AllTimeHighscores", "", first).status, 401);
  EXPECT_EQ(Submit(first, 1, 1, 200).status, 401);
  EXPECT_EQ(Call("GET", "/tables/AllTimeHighscores", "", second).status, 200);
  EXPECT_EQ(Call("POST", "/.auth/logout", "", "").status, 401);
}

TEST_P(ServerTest, APlayersTokensShareOneRequestLimit) {
  StartServer({"--requests-per-minute", "4"});
  auto [first, user] = Login("tok-alice");
  auto [second, same] = Login("tok-alice");
  for (int i = 0; i < 4; ++i) ASSERT_EQ(Call("GET", "/tables/AllTimeHighscores", "", first).status, 200) << i;
  EXPECT_EQ(Call("GET", "/tables/AllTimeHighscores", "", first).status, 429);
  EXPECT_EQ(Call("GET", "/tables/AllTimeHighscores", "", second).status, 429);  // a new login is no fresh burst
  // Made-up tokens are refused as unknown and take nothing from anyone.
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(Call("GET", "/tables/AllTimeHighscores", "", "made-up-" + std::to_string(i)).status, 401);
  auto [other, bob] = Login("tok-bob");
  EXPECT_EQ(Call("GET", "/tables/AllTimeHighscores", "", other).status, 200);
}

TEST_P(ServerTest, TheHealthRouteAnswersWithoutALogin) {
  Answer h = Call("GET", "/health");
  EXPECT_EQ(h.status, 200) << h.text;
  EXPECT_EQ(h.body.value("status", ""), "ok");
}


TEST_P(IdentityTest, LogoutPasswordChangeAndRemovalEndBothKindsOfToken) {
  const std::string watcher = AddAccount("watcher");
  auto [watcherSession, watcherUser] = Login(TokenFor("watcher"));
  struct Case {
    const char* how;
    std::function<void(const std::string& name, const std::string& identityToken)> end;
  };
  const Case cases[] = {
      {"logout",
       [&](const std::string&, const std::string& token) {
         auto cli = httplib::SSLClient("localhost", server_->port());
         cli.set_ca_cert_path(ca_->caFile().c_str());
         auto r = cli.Delete(("/v2.10/me/permissions?access_token=" + token).c_str());
         ASSERT_TRUE(r);
         EXPECT_EQ(r->status, 200);
       }},
      {"password change",
       [&](const std::string& name, const std::string&) {
         std::string out;
         EXPECT_EQ(Command({"accounts", "password", name, "--password-file", "-"}, &out, "another long one\n"), 0) << out;
       }},
      {"removal",
       [&](const std::string& name, const std::string&) {
         std::string out;
         EXPECT_EQ(Command({"accounts", "remove", name}, &out), 0) << out;
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "player" + std::to_string(++n);
    const std::string id = AddAccount(name);
    const std::string identityToken = TokenFor(name);
    auto [session, user] = Login(identityToken);
    ASSERT_FALSE(session.empty()) << c.how;
    ASSERT_EQ(Call("POST", "/tables/AllTimeHighscores", Row(1, n, 100, id), session).status, 201) << c.how;
    c.end(name, identityToken);
    EXPECT_EQ(GraphGet("/v2.10/me?access_token=" + identityToken).status, 401) << c.how;
    EXPECT_EQ(Call("GET", "/tables/AllTimeHighscores", "", session).status, 401) << c.how;
    EXPECT_EQ(Call("POST", "/tables/AllTimeHighscores", Row(1, n, 200, id), session).status, 401) << c.how;
    EXPECT_EQ(Call("POST", "/api/RefreshFriends", R"({"globalLeaderboard":true})", session).status, 401) << c.how;
    // A logged-out or re-passworded player keeps their scores; a removed one's go with the account.
    EXPECT_EQ(Board(watcherSession, n), std::string(c.how) == "removal" ? std::vector<int>{} : std::vector<int>{100})
        << c.how;
  }
  EXPECT_EQ(Call("GET", "/tables/AllTimeHighscores", "", watcherSession).status, 200);  // others stay logged in
}

TEST_P(IdentityTest, WrongPasswordsSlowTheGuesserButNotTheOwner) {
  StartIdentity({"--trusted-proxy", "127.0.0.1"});
  AddAccount("alice");
  // One sign-in on the page from a client behind the proxy; the page's status.
  auto signIn = [&](const std::string& from, const std::string& userCode, const std::string& password) {
    PageSession s = OpenPage();
    httplib::Headers h = {{"Cookie", s.cookie}, {"X-Forwarded-For", from}};
    return Send("POST", "/device", h,
                "form_token=" + s.formToken + "&account=alice&password=" + httplib::detail::encode_query_param(password) +
                    "&user_code=" + userCode);
  };
  // A guesser makes 12 wrong tries, on codes of its own (each dies after five).
  int wrong = 0, slowed = 0;
  for (int code = 0; code < 3; ++code) {
    const std::string userCode = DeviceLogin()["user_code"];
    for (int i = 0; i < 4; ++i) {
      Http h = signIn("203.0.113.66", userCode, "wrong password " + std::to_string(i));
      wrong += h.status == 400;
      slowed += h.status == 429;
    }
  }
  EXPECT_GE(wrong, 3);
  EXPECT_GT(slowed, 0);  // the guesser soon waits between tries
  // The owner, from an address that has not failed, signs in at once.
  const std::string userCode = DeviceLogin()["user_code"];
  Http owner = signIn("198.51.100.7", userCode, kPassword);
  EXPECT_EQ(owner.status, 200) << owner.body;
  EXPECT_NE(owner.body.find("ticket"), std::string::npos);
}

}  // namespace
}  // namespace zws_test
