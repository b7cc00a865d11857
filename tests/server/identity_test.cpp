// The identity service over real TLS on loopback, on SQLite and PostgreSQL:
// the device login from code to token, the Graph answers the game reads, the
// server's own logins with those tokens, the accounts and friends commands,
// and the log that never shows a secret.
#include <regex>

#include "identity_fixture.h"

namespace zws_test {
namespace {

// The whole device flow in order: get codes, poll too early, confirm on the page, poll for the
// token, then find the code spent. The steps can't be reordered, because each poll's answer
// depends on what happened to the code before it.
TEST_P(IdentityTest, DeviceLoginHandsOutOneTokenAfterTheConfirmation) {
  const std::string aliceId = AddAccount("alice", "Alice Liddell");
  nlohmann::json codes = DeviceLogin();
  ASSERT_TRUE(codes["code"].is_string());
  // regex_match has to match the whole string, so the code is exactly nine characters with the
  // dash at index 4. The erase further down relies on that.
  EXPECT_TRUE(std::regex_match(codes["user_code"].get<std::string>(), std::regex("[A-Z]{4}-[A-Z]{4}")));
  EXPECT_EQ(codes["verification_uri"], server_->Url() + "/device");
  EXPECT_EQ(codes["expires_in"], 600);
  EXPECT_EQ(codes["interval"], 3);
  const std::string code = codes["code"];

  // Waiting for the player is reported as an error too: status 400 with its own code and subcode,
  // which differ from those for polling too fast.
  Http pending = Poll(code);
  EXPECT_EQ(pending.status, 400);
  EXPECT_EQ(ErrorCode(pending), 31);
  EXPECT_EQ(pending.Json()["error"]["error_subcode"], 1349174);
  Http tooSoon = Poll(code);  // at once again: faster than the interval
  EXPECT_EQ(ErrorCode(tooSoon), 17);
  EXPECT_EQ(tooSoon.Json()["error"]["error_subcode"], 1349172);

  // The player types the code in lower case without the dash.
  std::string typed = codes["user_code"];
  // A code such as BCDF-GHJK becomes BCDFGHJK here and bcdfghjk after the loop.
  typed.erase(4, 1);
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF, and plain char may be signed.
  for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The account was added as "alice" and is typed as "Alice", so this also checks that sign-in
  // ignores the case of the name.
  Http done = ConfirmOnPage(typed, "Alice");
  ASSERT_EQ(done.status, 200) << done.body;
  EXPECT_NE(done.body.find("Your device is logged in"), std::string::npos);

  // The refused poll was only moments ago. Without this wait the next one could get error 17 again
  // instead of the token.
  WaitInterval();
  Http got = Poll(code);
  ASSERT_EQ(got.status, 200) << got.body;
  const std::string token = got.Json()["access_token"];
  EXPECT_EQ(token.size(), 64u);
  EXPECT_EQ(got.Json()["expires_in"], 60 * 24 * 3600);

  // Single use: the next poll and the page both see a spent code.
  EXPECT_EQ(ErrorCode(Poll(code)), 463);
  // This time the code goes in as it was shown, with capitals and dash, and still leads to the
  // same spent code.
  Http again = ConfirmOnPage(codes["user_code"], "alice");
  EXPECT_EQ(again.status, 400);
  EXPECT_NE(again.body.find("That code was already used."), std::string::npos);

  Http me = GraphGet("/v2.10/me?access_token=" + token);
  ASSERT_EQ(me.status, 200) << me.body;
  // Comparing the whole object means an extra field fails the test as well as a missing one.
  EXPECT_EQ(me.Json(), (nlohmann::json{{"id", aliceId}, {"name", "Alice Liddell"}}));
}

// Four ways to end without a token, each with a code of its own so that one case can't affect the
// next. A declined code polls as 200, while a used-up or unknown one polls as 463.
TEST_P(IdentityTest, DeclinedExpiredAndGuessedCodesGiveNoToken) {
  AddAccount("alice");
  // Declined on the page.
  nlohmann::json declined = DeviceLogin();
  Http page = ConfirmOnPage(declined["user_code"], "alice", "decline");
  EXPECT_NE(page.body.find("Login declined"), std::string::npos);
  EXPECT_EQ(ErrorCode(Poll(declined["code"])), 200);

  // Five wrong passwords use a code up, even for the right one after them.
  nlohmann::json guessed = DeviceLogin();
  // Five failures are also few enough to bring no password delay (limits_test.cpp expects
  // DelayMs(5) to be 0), so alice can still sign in for the ticket case below.
  for (int i = 0; i < 5; ++i) {
    Http wrong = ConfirmOnPage(guessed["user_code"], "alice", "confirm", "not the password");
    EXPECT_EQ(wrong.status, 400);
    EXPECT_NE(wrong.body.find("That account name or password is wrong."), std::string::npos);
  }
  // The password is right this time, so the refusal can only come from the code being used up.
  EXPECT_NE(ConfirmOnPage(guessed["user_code"], "alice").body.find("already used"), std::string::npos);
  EXPECT_EQ(ErrorCode(Poll(guessed["code"])), 463);

  // A code nobody was given, and a device code nobody was given.
  EXPECT_NE(ConfirmOnPage("BBBB-BBBB", "alice").body.find("That code is not right."), std::string::npos);
  EXPECT_EQ(ErrorCode(Poll(std::string(64, 'a'))), 463);

  // A ticket is good once: a second confirm with it changes nothing.
  nlohmann::json twice = DeviceLogin();
  // Sign-in and decision are posted separately here, because the test needs the ticket in hand to
  // send it twice.
  PageSession s = OpenPage();
  // The password is percent-encoded because a space or & in it would otherwise change how the form
  // body is split into fields.
  Http signIn = PostForm(s, "/device", std::string("account=alice&password=") +
                                           httplib::detail::encode_query_param(kPassword) + "&user_code=" +
                                           twice["user_code"].get<std::string>());
  const std::string ticket = Field(signIn.body, "ticket");
  ASSERT_FALSE(ticket.empty()) << signIn.body;
  // Decline comes first, so the repeated post is the one that would grant a token if the ticket
  // still worked. The poll at the end must still report the decline.
  EXPECT_EQ(PostForm(s, "/device/confirm", "ticket=" + ticket + "&decision=decline").status, 200);
  EXPECT_EQ(PostForm(s, "/device/confirm", "ticket=" + ticket + "&decision=confirm").status, 400);
  EXPECT_EQ(ErrorCode(Poll(twice["code"])), 200);
}

TEST_P(IdentityTest, CodesExpire) {
  // Codes live two seconds here instead of 600, so that the test can wait for one to expire.
  StartIdentity({"--device-code-seconds", "2"});
  AddAccount("alice");
  nlohmann::json codes = DeviceLogin();
  EXPECT_EQ(codes["expires_in"], 2);
  // 2100 ms is the two-second lifetime plus a small margin.
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  // The poll gives an expired code the same 463 as a spent one; only the page tells the player
  // that it expired.
  EXPECT_EQ(ErrorCode(Poll(codes["code"])), 463);
  Http page = ConfirmOnPage(codes["user_code"], "alice");
  EXPECT_NE(page.body.find("That code has expired."), std::string::npos) << page.body;
}

// One form body is used for all the posts. The three refused ones must leave the code usable,
// since the last post needs it to get its 200.
TEST_P(IdentityTest, PostsFromOtherSitesAreRefused) {
  AddAccount("alice");
  nlohmann::json codes = DeviceLogin();
  const std::string form = std::string("account=alice&password=") + httplib::detail::encode_query_param(kPassword) +
                           "&user_code=" + codes["user_code"].get<std::string>();
  PageSession s = OpenPage();
  EXPECT_NE(s.cookie.find("zw_form="), std::string::npos);
  // Each of these two sessions spoils one half of the cookie and form token pair and keeps the
  // other, so each 403 has a single cause.
  PageSession noCookie{"", s.formToken};
  PageSession otherToken{s.cookie, std::string(64, '0')};
  EXPECT_EQ(PostForm(noCookie, "/device", form).status, 403);
  EXPECT_EQ(PostForm(otherToken, "/device", form).status, 403);
  // Cookie and form token are both right here, which leaves the foreign site as the only reason to
  // refuse.
  EXPECT_EQ(PostForm(s, "/device", form, "https://evil.example").status, 403);
  Http ok = PostForm(s, "/device", form, server_->Url());
  EXPECT_EQ(ok.status, 200) << ok.body;
  // This directive tells browsers not to show the page in a frame, so another site can't place it
  // under its own buttons.
  EXPECT_NE(ok.Header("Content-Security-Policy").find("frame-ancestors 'none'"), std::string::npos);

  // The address may carry the code (as a QR code does); only a code is shown.
  EXPECT_NE(Send("GET", "/device?user_code=bcdfghjk").body.find("value=\"BCDF-GHJK\""), std::string::npos);
  // The parameter decodes to a script tag, which has no code's form and must not come back as
  // markup. The check also requires that the page has no bare script tag of its own.
  EXPECT_EQ(Send("GET", "/device?user_code=%3Cscript%3E").body.find("<script>"), std::string::npos);
}

// Alice has one friend, bob, and carol is a stranger, so the friends list and the invitable list
// must each hold exactly one different person. The logout comes last because it ends the token
// that the earlier requests use.
TEST_P(IdentityTest, GraphAnswersWhatTheGameReads) {
  const std::string alice = AddAccount("alice", "Alice Liddell");
  const std::string bob = AddAccount("bob", "Bob Dodgson");
  // The markup in the name shows that JSON answers carry it unchanged.
  const std::string carol = AddAccount("carol", "Carol <b>Lewis</b>");
  ASSERT_EQ(Command({"friends", "add", "alice", "bob"}), 0);
  const std::string token = TokenFor("alice");
  ASSERT_FALSE(token.empty());
  // Kept without a leading ? or & because it is used both as the first parameter and as a later
  // one.
  const std::string t = "access_token=" + token;

  EXPECT_EQ(GraphGet("/v2.10/" + bob + "?fields=first_name&" + t).Json(),
            (nlohmann::json{{"id", bob}, {"first_name", "Bob"}}));
  Http friends = GraphGet("/v2.10/me/friends?" + t);
  ASSERT_EQ(friends.status, 200);
  // json::array makes this a list holding one object; nlohmann could read bare nested braces
  // differently.
  EXPECT_EQ(friends.Json()["data"], (nlohmann::json::array({{{"id", bob}, {"name", "Bob Dodgson"}}})));
  // The bearer header works as the query does (the server's own checks use it).
  EXPECT_EQ(Send("GET", "/v2.10/me", {{"Authorization", "Bearer " + token}}).status, 200);

  Http invitable = GraphGet("/v2.10/me/invitable_friends?fields=id,name,picture.width(100).height(100)&limit=250&" + t);
  ASSERT_EQ(invitable.status, 200) << invitable.body;
  auto data = invitable.Json()["data"];
  ASSERT_EQ(data.size(), 1u);  // carol: not alice herself, not her friend bob
  EXPECT_EQ(data[0]["name"], "Carol <b>Lewis</b>");
  EXPECT_EQ(data[0]["picture"]["data"]["width"], 100);
  EXPECT_EQ(data[0]["picture"]["data"]["is_silhouette"], true);
  const std::string url = data[0]["picture"]["data"]["url"];
  // The size asked for in the fields parameter has to reappear in the picture's address.
  EXPECT_EQ(url, server_->Url() + "/" + carol + "/picture?width=100&height=100");
  EXPECT_EQ(GraphGet("/v2.10/me/invitable_friends?limit=0&" + t).status, 400);

  // Pictures: PNG of the asked size, with or without the version, no token.
  for (const std::string& path : {"/" + alice + "/picture?width=128&height=128", "/v2.10/" + alice + "/picture?width=128&height=128",
                                  "/v2.10/me/picture?width=128&height=128&" + t}) {
    Http pic = GraphGet(path);
    ASSERT_EQ(pic.status, 200) << path;
    EXPECT_EQ(pic.Header("Content-Type"), "image/png");
    // The reads below go up to byte 23: 8 bytes of signature, 4 of chunk length, 4 of chunk type,
    // then width and height at 4 each. A shorter body must stop the test here.
    ASSERT_GT(pic.body.size(), 24u);
    EXPECT_EQ(pic.body.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // The width and height in the IHDR chunk.
    auto be32 = [&](size_t at) {
      // PNG stores numbers with the high byte first, so 128 is 00 00 00 80. Without the unsigned
      // cast a signed char would turn that last byte into -128.
      return (static_cast<unsigned char>(pic.body[at]) << 24) | (static_cast<unsigned char>(pic.body[at + 1]) << 16) |
             (static_cast<unsigned char>(pic.body[at + 2]) << 8) | static_cast<unsigned char>(pic.body[at + 3]);
    };
    EXPECT_EQ(be32(16), 128);
    EXPECT_EQ(be32(20), 128);
  }

  // The status is the HTTP one and the code is the one inside the error body. Method and path are
  // strings because some paths are built from ids and tokens at run time.
  struct Case {
    const char* name;
    std::string method, path;
    int status, code;
  };
  // A missing token gives 400 with 2500, while one that is wrong or of the wrong kind gives 401
  // with 190. Unknown ids and paths give 404 with 803, and bad parameters or methods give 100.
  const Case cases[] = {
      {"no token", "GET", "/v2.10/me", 400, 2500},
      {"wrong token", "GET", "/v2.10/me?access_token=" + std::string(64, 'f'), 401, 190},
      {"unknown id", "GET", "/v2.10/999999999999999?fields=first_name&" + t, 404, 803},
      {"unknown id's picture", "GET", "/999999999999999/picture", 404, 803},
      {"unknown path", "GET", "/v2.10/me/feed?" + t, 404, 803},
      {"unknown field", "GET", "/v2.10/me?fields=email&" + t, 400, 100},
      {"bad picture size", "GET", "/" + alice + "/picture?width=0", 400, 100},
      {"huge picture", "GET", "/" + alice + "/picture?width=5000&height=5000", 400, 100},
      {"device login without app token", "POST", "/v2.10/device/login", 400, 2500},
      {"device login with a user token", "POST", "/v2.10/device/login?" + t, 401, 190},
      {"poll without code", "POST", std::string("/v2.10/device/login_status?access_token=") + kAppToken, 400, 100},
      {"device login by GET", "GET", std::string("/v2.10/device/login?access_token=") + kAppToken, 405, 100},
  };
  for (const Case& c : cases) {
    Http h = Send(c.method, c.path);
    // EXPECT lets the remaining rows run after a failure, and the name tells which row it was.
    EXPECT_EQ(h.status, c.status) << c.name << ": " << h.body;
    EXPECT_EQ(ErrorCode(h), c.code) << c.name;
  }

  // A logout takes the app's permissions away: every token of the account ends.
  const std::string other = TokenFor("alice");
  auto cli = httplib::SSLClient("localhost", server_->port());
  cli.set_ca_cert_path(ca_->caFile().c_str());
  auto revoked = cli.Delete(("/v2.10/me/permissions?" + t).c_str());
  // The result is empty if the connection failed, so it must be checked before it is dereferenced.
  ASSERT_TRUE(revoked);
  EXPECT_EQ(revoked->status, 200);
  EXPECT_EQ(GraphGet("/v2.10/me?" + t).status, 401);
  EXPECT_EQ(GraphGet("/v2.10/me?access_token=" + other).status, 401);
}

// The friendship is made only through the identity commands, so the friends and scores seen here
// show that the server's login took it over from there.
TEST_P(IdentityTest, TheBackendLogsInWithIdentityTokens) {
  const std::string alice = AddAccount("alice", "Alice Liddell");
  const std::string bob = AddAccount("bob", "Bob Dodgson");
  ASSERT_EQ(Command({"friends", "add", "alice", "bob"}), 0);
  auto [aliceSession, aliceUser] = Login(TokenFor("alice"));
  ASSERT_FALSE(aliceSession.empty());
  auto [bobSession, bobUser] = Login(TokenFor("bob"));

  Answer friends = Call("GET", "/tables/Friends", "", aliceSession);
  ASSERT_EQ(friends.status, 200) << friends.text;
  ASSERT_EQ(friends.body.size(), 1u);
  EXPECT_EQ(friends.body[0]["facebookFriendId"], bob);
  EXPECT_EQ(friends.body[0]["facebookFriendName"], "Bob Dodgson");

  Answer row = Call("POST", "/tables/AllTimeHighscores", Row(1, 1, 5000, alice), aliceSession);
  EXPECT_EQ(row.status, 201) << row.text;
  EXPECT_EQ(row.body["facebookId"], alice);
  // With the global leaderboard off, bob's board is limited to friends. He has stored no score
  // himself, so the 5000 can only be alice's.
  ASSERT_EQ(Call("POST", "/api/RefreshFriends", R"({"globalLeaderboard":false})", bobSession).status, 200);
  EXPECT_EQ(Board(bobSession), std::vector<int>{5000});  // bob reads his friend's row

  // A token that was never handed out must fail, which shows that the login checks tokens before
  // it opens a session.
  EXPECT_EQ(Call("POST", "/.auth/login/facebook", nlohmann::json{{"access_token", std::string(64, 'e')}}.dump()).status,
            401);
}

// The commands change the same accounts that the running server answers for, so the requests
// between them see each change without a restart.
TEST_P(IdentityTest, AccountsAndFriendsFromTheCommandLine) {
  std::string out;
  const std::string alice = AddAccount("Alice", "Alice Liddell");
  AddAccount("bob");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    const char* says;
  };
  // "ALICE" collides with "Alice" because names are compared without case. A password file of "-"
  // means standard input, which the third column supplies.
  const Case refused[] = {
      {"same name again", {"accounts", "add", "ALICE", "--password-file", "-"}, "long enough pw\n", "exists already"},
      {"bad name", {"accounts", "add", "al ice", "--password-file", "-"}, "long enough pw\n", "account name is 1 to 32"},
      {"short password", {"accounts", "add", "dave", "--password-file", "-"}, "short\n", "at least 8 characters"},
      {"missing password file", {"accounts", "add", "dave", "--password-file", "/nonexistent/pw"}, "", "cannot read"},
      {"friend of nobody", {"friends", "add", "alice", "nobody"}, "", "there is no account nobody"},
      {"own friend", {"friends", "add", "alice", "alice"}, "", "its own friend"},
      {"not friends", {"friends", "remove", "alice", "bob"}, "", "are not friends"},
      {"not a picture", {"accounts", "picture", "alice", "/etc/hostname"}, "", "PNG or JPEG"},
  };
  for (const Case& c : refused) {
    EXPECT_EQ(Command(c.args, &out, c.input), 1) << c.name;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.name << ": " << out;
  }

  ASSERT_EQ(Command({"friends", "add", "alice", "bob"}), 0);
  ASSERT_EQ(Command({"friends", "add", "bob", "alice"}), 0);  // already friends: no change, no error
  ASSERT_EQ(Command({"accounts", "list"}, &out), 0);
  // The columns are id, account name in lower case, display name and number of friends. The count
  // is still 1, so the second add from bob's side made no second friendship.
  EXPECT_NE(out.find(alice + "\talice\tAlice Liddell\t1 friend\n"), std::string::npos) << out;
  // Bob was added without a display name, and his account name appears in that column.
  EXPECT_NE(out.find("\tbob\tbob\t1 friend\n"), std::string::npos) << out;
  ASSERT_EQ(Command({"friends", "list", "bob"}, &out), 0);
  EXPECT_EQ(out, alice + "\talice\tAlice Liddell\n");

  // A picture of its own is answered as stored.
  zw_test::TempDir tmp;
  // The server's own drawn picture serves as the upload. Its odd size of 7 by 5 can't be confused
  // with the 128 by 128 asked for later.
  const std::string png = GraphGet("/" + alice + "/picture?width=7&height=5").body;
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // command reads it.
  std::ofstream(tmp.path() + "/p.png", std::ios::binary) << png;
  ASSERT_EQ(Command({"accounts", "picture", "bob", tmp.path() + "/p.png"}, &out), 0) << out;
  ASSERT_EQ(Command({"friends", "list", "alice"}, &out), 0);
  // Bob is alice's only friend, so the output is one line that starts with his 15-digit id.
  const std::string bob = out.substr(0, 15);
  EXPECT_EQ(GraphGet("/" + bob + "/picture?width=128&height=128").body, png);

  // A new password ends the logins made with the old one; removing the
  // account ends them too.
  const std::string token = TokenFor("alice");
  // Seeing the token work first ties the 401 below to the password change.
  EXPECT_EQ(GraphGet("/v2.10/me?access_token=" + token).status, 200);
  ASSERT_EQ(Command({"accounts", "password", "alice", "--password-file", "-"}, &out, "another long one\n"), 0) << out;
  EXPECT_EQ(GraphGet("/v2.10/me?access_token=" + token).status, 401);
  ASSERT_EQ(Command({"accounts", "remove", "bob"}), 0);
  ASSERT_EQ(Command({"friends", "list", "alice"}, &out), 0);
  // Removing an account also removes its friendships, so nothing is left in alice's list.
  EXPECT_EQ(out, "");
  EXPECT_EQ(GraphGet("/" + bob + "/picture").status, 404);
}

// Each secret is first sent through real requests, then the log is searched for it.
TEST_P(IdentityTest, NoTokenOrCodeReachesTheLog) {
  AddAccount("alice");
  nlohmann::json codes = DeviceLogin();
  ConfirmOnPage(codes["user_code"], "alice");
  Http got = Poll(codes["code"]);
  // A missing field gives an empty string here, so a failed login stops at the next line with the
  // answer's body shown.
  const std::string token = got.Json().value("access_token", "");
  ASSERT_FALSE(token.empty()) << got.body;
  GraphGet("/v2.10/me?access_token=" + token);
  GraphGet("/v2.10/me/friends?fields=id,name&access_token=" + token);
  auto [session, user] = Login(token);
  // The server is stopped before its log is read, so no line is still to come.
  server_->Stop();
  const std::string log = zw_test::ReadText(server_->log());
  // The password is searched for in both spellings, since the form body carries it
  // percent-encoded.
  for (const std::string& secret : {token, codes["code"].get<std::string>(), session, std::string(kPassword),
                                    httplib::detail::encode_query_param(kPassword)}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  }
  // These lines must be present with the values blanked, which also proves that the searches above
  // didn't pass on an empty log.
  EXPECT_NE(log.find("GET /v2.10/me?access_token=[redacted] 200"), std::string::npos) << log;
  EXPECT_NE(log.find("login_status?code=[redacted]&access_token=[redacted] 200"), std::string::npos) << log;
}

// Every test above runs once on SQLite and once on PostgreSQL, so behaviour that differs between
// the two shows up as a failure in one of them.
INSTANTIATE_TEST_SUITE_P(Storage, IdentityTest, testing::Values(Storage::Sqlite, Storage::Postgres), StorageName);

}  // namespace
}  // namespace zws_test
