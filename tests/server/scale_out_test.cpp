// Several server instances on one PostgreSQL cluster behind HAProxy, as the
// shipped configuration (server/haproxy.cfg) runs them, all on loopback: a
// burst of inserts through the proxy while one instance is killed -9 and
// started again loses no acknowledged insert, and a logout through one
// instance ends the token on the others at once.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>

#include "server_fixture.h"
#include "support/child_process.h"

namespace zws_test {
namespace {

constexpr const char* kHaproxy = "/usr/sbin/haproxy";

int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  close(fd);
  return port;
}

class ScaleOutTest : public ServerTest {
 protected:
  static constexpr int kInstances = 3;
  static constexpr int kPlayers = 12;

  void SetUp() override {
    ASSERT_EQ(ca_->error(), "");
    if (!std::filesystem::exists(kHaproxy)) GTEST_SKIP() << "HAProxy is not installed (scripts/install-deps.sh)";
    if (!pg_) pg_ = new zw_test::PgCluster();
    if (!pg_->ok()) GTEST_SKIP() << pg_->error();
    graph_ = std::make_unique<zw_test::GraphStandIn>(cert_->certPath, cert_->keyPath);
    for (int i = 0; i < kPlayers; ++i) graph_->Add("tok-" + std::to_string(i), {"fb-" + std::to_string(i), "P", {}});
    ASSERT_TRUE(graph_->Start());
    database_ = FreshDatabase();
  }

  // The instances, checking tokens with the Graph stand-in or, with
  // identity, with their own identity service; then the proxy in front.
  void StartInstances(bool identity) {
    for (int i = 0; i < kInstances; ++i) {
      zw_test::ServerSetup setup{.database = database_,
                                 .extra = {"--plain-http", "--trusted-proxy", "127.0.0.1", "--db-connections", "2"}};
      if (identity) {
        setup.extra.insert(setup.extra.end(), {"--identity", "--device-poll-seconds", "1"});
      } else {
        setup.graphUrl = graph_->Url();
        setup.graphCaFile = ca_->caFile();
      }
      instances_.push_back(std::make_unique<zw_test::ServerProcess>(setup));
      ASSERT_GT(instances_.back()->port(), 0) << zw_test::ReadText(instances_.back()->log());
    }
    StartProxy();
  }

  // The shipped configuration with this test's certificate, port and
  // instances, checked more often.
  void StartProxy() {
    std::ifstream in(ZWS_HAPROXY_CFG);
    ASSERT_TRUE(in) << ZWS_HAPROXY_CFG;
    std::stringstream text;
    text << in.rdbuf();
    std::string cfg = text.str();
    const std::string pem = tmp_.path() + "/proxy.pem";
    std::ofstream(pem) << zw_test::ReadText(cert_->certPath) << zw_test::ReadText(cert_->keyPath);
    proxyPort_ = FreePort();
    cfg = std::regex_replace(cfg, std::regex("log /dev/log local0"), "log stderr format raw local0");
    cfg = std::regex_replace(cfg, std::regex("maxconn 20000"), "maxconn 1000");  // within a test's file limit
    cfg = std::regex_replace(cfg, std::regex("bind :443 ssl crt \\S+"),
                             "bind 127.0.0.1:" + std::to_string(proxyPort_) + " ssl crt " + pem);
    cfg = std::regex_replace(cfg, std::regex("inter 2s fall 2 rise 2"), "inter 300ms fall 1 rise 1");
    cfg = std::regex_replace(cfg, std::regex("\n    server s[0-9]+ [^\n]*"), "");
    for (int i = 0; i < kInstances; ++i)
      cfg += "    server s" + std::to_string(i + 1) + " 127.0.0.1:" + std::to_string(instances_[i]->port()) + "\n";
    const std::string path = tmp_.path() + "/haproxy.cfg";
    std::ofstream(path) << cfg;
    ASSERT_TRUE(proxy_.Start({kHaproxy, "-db", "-f", path}, tmp_.path() + "/haproxy.log"));
    for (int i = 0; i < 100 && Through("GET", "/health").status != 200; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(Through("GET", "/health").status, 200) << zw_test::ReadText(tmp_.path() + "/haproxy.log");
  }

  // A request through the proxy, over TLS as a player's game sends it.
  Answer Through(const std::string& method, const std::string& path, const std::string& body = "",
                 const std::string& token = "") {
    httplib::SSLClient cli("localhost", proxyPort_);
    cli.set_ca_cert_path(ca_->caFile().c_str());
    cli.enable_server_certificate_verification(true);
    cli.set_read_timeout(10);
    return Exchange(cli, method, path, body, token);
  }
  // A request to one instance directly.
  Answer Direct(int instance, const std::string& method, const std::string& path, const std::string& token,
                const std::string& body = "") {
    httplib::Client cli("127.0.0.1", instances_[instance]->port());
    return Exchange(cli, method, path, body, token);
  }
  // A form post to one instance's device page, from a client behind the
  // proxy at `from`, with a fresh page session; the page.
  std::string SignIn(int instance, const std::string& from, const std::string& userCode, const std::string& password,
                     int& status) {
    httplib::Client cli("127.0.0.1", instances_[instance]->port());
    auto page = cli.Get("/device");
    status = 0;
    if (!page) return "";
    const std::string cookie = page->get_header_value("Set-Cookie");
    const std::string key = "name=\"form_token\" value=\"";
    const size_t at = page->body.find(key) + key.size();
    const std::string formToken = page->body.substr(at, 64);
    auto res = cli.Post("/device", {{"Cookie", cookie.substr(0, cookie.find(';'))}, {"X-Forwarded-For", from}},
                        "form_token=" + formToken + "&account=alice&password=" +
                            httplib::detail::encode_query_param(password) + "&user_code=" + userCode,
                        "application/x-www-form-urlencoded");
    if (!res) return "";
    status = res->status;
    if (res->status != 200) return res->body;
    // Confirm with the ticket of the page.
    const std::string tkey = "name=\"ticket\" value=\"";
    const size_t t = res->body.find(tkey);
    if (t == std::string::npos) return res->body;
    auto confirmed = cli.Post("/device/confirm", {{"Cookie", cookie.substr(0, cookie.find(';'))}},
                              "form_token=" + formToken + "&ticket=" + res->body.substr(t + tkey.size(), 64) +
                                  "&decision=confirm",
                              "application/x-www-form-urlencoded");
    status = confirmed ? confirmed->status : 0;
    return confirmed ? confirmed->body : "";
  }
  nlohmann::json DeviceCodes(int instance) {
    return Direct(instance, "POST", "/v2.10/device/login?access_token=1%7C2", "").body;
  }
  template <class Client>
  static Answer Exchange(Client& cli, const std::string& method, const std::string& path, const std::string& body,
                         const std::string& token) {
    httplib::Headers h = {{"ZUMO-API-VERSION", "2.0.0"}};
    if (!token.empty()) h.emplace("X-ZUMO-AUTH", token);
    auto res = method == "GET" ? cli.Get(path.c_str(), h) : cli.Post(path.c_str(), h, body, "application/json");
    Answer a;
    if (!res) return a;
    a.status = res->status;
    a.text = res->body;
    a.body = nlohmann::json::parse(res->body, nullptr, false);
    return a;
  }
  std::string LoginThrough(const std::string& accessToken) {
    for (int attempt = 0; attempt < 20; ++attempt) {
      Answer a = Through("POST", "/.auth/login/facebook", nlohmann::json{{"access_token", accessToken}}.dump());
      if (a.status == 200) return a.body["authenticationToken"];
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
  }

  // Each player's score in the database.
  std::map<std::string, int> Stored() {
    const std::string out = tmp_.path() + "/rows.txt";
    const std::string cmd = "psql -At -F ' ' '" + database_ + "' -c 'SELECT \"facebookId\", score FROM highscores' > '" +
                            out + "' 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << zw_test::ReadText(out);
    std::map<std::string, int> rows;
    std::istringstream lines(zw_test::ReadText(out));
    std::string id;
    int score = 0;
    while (lines >> id >> score) rows[id] = score;
    return rows;
  }

  zw_test::TempDir tmp_;
  std::string database_;
  std::vector<std::unique_ptr<zw_test::ServerProcess>> instances_;
  zw_test::ChildProcess proxy_;
  int proxyPort_ = 0;
};

TEST_F(ScaleOutTest, NoAcknowledgedInsertIsLostWhileAnInstanceIsKilledAndLogoutsReachEveryInstance) {
  StartInstances(false);
  constexpr int kScores = 15;
  std::vector<std::string> tokens;
  for (int i = 0; i < kPlayers; ++i) {
    tokens.push_back(LoginThrough("tok-" + std::to_string(i)));
    ASSERT_FALSE(tokens.back().empty());
  }
  // Each player submits ever higher scores, one after another; a request
  // that got no answer is sent again (a 409 then says an earlier try was
  // stored without its answer arriving).
  std::mutex mutex;
  std::map<std::string, int> acknowledged;
  std::atomic<int> acks{0}, failures{0};
  auto player = [&](int i) {
    const std::string id = "fb-" + std::to_string(i);
    for (int s = 1; s <= kScores; ++s) {
      const int score = s * 100;
      nlohmann::ordered_json row = {{"revision", 1}, {"scene", 1}, {"level", 1}, {"score", score}, {"userId", ""},
                                    {"facebookId", id}, {"changeId", ChangeId(id, 1, 1, score)}, {"testData", "false"}};
      for (int attempt = 0; attempt < 50; ++attempt) {
        const int status = Through("POST", "/tables/AllTimeHighscores", row.dump(), tokens[static_cast<size_t>(i)]).status;
        if (status == 201) {
          std::lock_guard lock(mutex);
          acknowledged[id] = score;
          ++acks;
          break;
        }
        if (status == 409) break;
        ++failures;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = t; i < kPlayers; i += 4) player(i);
    });
  // Mid-burst, the first instance dies without a word and comes back.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (acks < kPlayers * kScores / 4 && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const int atKill = acks;
  instances_[0]->Kill();
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  const bool restarted = instances_[0]->Start();
  for (std::thread& t : threads) t.join();
  ASSERT_TRUE(restarted) << zw_test::ReadText(instances_[0]->log());
  EXPECT_LT(atKill, kPlayers * kScores);  // the kill came while inserts were on their way

  const std::map<std::string, int> stored = Stored();
  for (const auto& [id, score] : acknowledged) {
    ASSERT_TRUE(stored.count(id)) << id;
    EXPECT_GE(stored.at(id), score) << id;
  }
  EXPECT_EQ(acknowledged.size(), static_cast<size_t>(kPlayers));
  for (int i = 0; i < kPlayers; ++i) EXPECT_EQ(stored.at("fb-" + std::to_string(i)), kScores * 100);

  // A token is good on every instance; a logout through one ends it on all.
  const std::string token = tokens[0];
  for (int i = 0; i < kInstances; ++i) EXPECT_EQ(Direct(i, "GET", "/tables/AllTimeHighscores", token).status, 200) << i;
  EXPECT_EQ(Direct(1, "POST", "/.auth/logout", token).status, 200);
  for (int i = 0; i < kInstances; ++i) EXPECT_EQ(Direct(i, "GET", "/tables/AllTimeHighscores", token).status, 401) << i;
  EXPECT_EQ(Through("GET", "/tables/AllTimeHighscores", "", token).status, 401);
  EXPECT_EQ(Through("GET", "/tables/AllTimeHighscores", "", tokens[1]).status, 200);  // others stay logged in
}

TEST_F(ScaleOutTest, DeviceLoginsLogoutsAndPasswordDelaysAreSharedByEveryInstance) {
  StartInstances(true);
  const std::string cmd = std::string("echo 'correct horse battery' | '") + ZWS_BINARY + "' --database '" + database_ +
                          "' accounts add alice --password-file - > /dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  // A code from one instance, confirmed on the page of a second, handed
  // over to the polls of a third.
  nlohmann::json codes = DeviceCodes(0);
  ASSERT_TRUE(codes.contains("user_code")) << codes.dump();
  int status = 0;
  SignIn(1, "198.51.100.7", codes["user_code"], "correct horse battery", status);
  ASSERT_EQ(status, 200);
  Answer polled = Direct(2, "POST", "/v2.10/device/login_status?code=" + codes["code"].get<std::string>() +
                                        "&access_token=1%7C2", "");
  ASSERT_EQ(polled.status, 200) << polled.text;
  const std::string access = polled.body["access_token"];
  Answer session = Direct(0, "POST", "/.auth/login/facebook", "", nlohmann::json{{"access_token", access}}.dump());
  ASSERT_EQ(session.status, 200) << session.text;
  const std::string backendToken = session.body["authenticationToken"];

  // A logout through one instance ends both tokens on the others at once.
  httplib::Client cli("127.0.0.1", instances_[1]->port());
  auto out = cli.Delete(("/v2.10/me/permissions?access_token=" + access).c_str());
  ASSERT_TRUE(out);
  EXPECT_EQ(out->status, 200);
  EXPECT_EQ(Direct(2, "GET", "/v2.10/me?access_token=" + access, "").status, 401);
  EXPECT_EQ(Direct(0, "GET", "/tables/AllTimeHighscores", backendToken).status, 401);
  EXPECT_EQ(Through("GET", "/tables/AllTimeHighscores", "", backendToken).status, 401);

  // Wrong passwords counted on one instance slow the guesser on another;
  // the owner, from elsewhere, is not held up on a third.
  int wrong = 0;
  for (int c = 0; c < 2; ++c) {
    const std::string userCode = DeviceCodes(c)["user_code"];
    for (int i = 0; i < 3; ++i) {
      SignIn(c, "203.0.113.66", userCode, "not the password", status);
      wrong += status == 400;
    }
  }
  ASSERT_EQ(wrong, 6);
  const std::string guessCode = DeviceCodes(2)["user_code"];
  const std::string page = SignIn(2, "203.0.113.66", guessCode, "correct horse battery", status);
  EXPECT_EQ(status, 429);
  EXPECT_NE(page.find("Too many wrong passwords from here."), std::string::npos);
  SignIn(2, "198.51.100.7", guessCode, "correct horse battery", status);
  EXPECT_EQ(status, 200);
}

}  // namespace
}  // namespace zws_test
