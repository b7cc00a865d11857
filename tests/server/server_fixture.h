#pragma once
// The reference server over real TLS on loopback, with a CA and a Graph
// stand-in made for the test, on SQLite or on a throwaway PostgreSQL cluster
// (the test's parameter). Players: alice and bob are friends, carol is not.
#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "online/change_id.h"
#include "support/graph_stand_in.h"
#include "support/pg_cluster.h"
#include "support/text_file.h"
#include "support/server_process.h"
#include "support/test_ca.h"

namespace zws_test {

enum class Storage { Sqlite, Postgres };

// Becomes the last part of the test's name, where gtest accepts only letters, digits and
// underscores.
inline std::string StorageName(const testing::TestParamInfo<Storage>& info) {
  return info.param == Storage::Sqlite ? "Sqlite" : "Postgres";
}

// A status of 0 means that no HTTP answer came at all. When the text is not JSON, body is
// nlohmann's discarded value and only text is of use.
struct Answer {
  int status = 0;
  nlohmann::json body;
  std::string text;
};

class ServerTest : public testing::TestWithParam<Storage> {
 protected:
  static void SetUpTestSuite() {
    ca_ = new zw_test::TestCa();
    cert_ = new zws::CertFiles(ca_->Issue("server"));
  }
  static void TearDownTestSuite() {
    delete pg_;
    // StartServer makes a cluster only when this is null, so a later suite in the same process
    // gets a new one.
    pg_ = nullptr;
    delete cert_;
    delete ca_;
  }

  void SetUp() override {
    ASSERT_EQ(ca_->error(), "");
    graph_ = std::make_unique<zw_test::GraphStandIn>(cert_->certPath, cert_->keyPath);
    // Friends are listed by their tokens, and alice and bob name each other.
    graph_->Add("tok-alice", {"fb-alice", "Alice", {"tok-bob"}});
    graph_->Add("tok-bob", {"fb-bob", "Bob", {"tok-alice"}});
    graph_->Add("tok-carol", {"fb-carol", "Carol", {}});
    ASSERT_TRUE(graph_->Start());
    StartServer({});
  }

  // (Re)starts the server with extra flags on a fresh store.
  void StartServer(std::vector<std::string> extra) {
    // The old server is destroyed before the new one is built; the assignment further down would
    // do it only afterwards.
    server_.reset();
    zw_test::ServerSetup s{.certPath = cert_->certPath,
                           .keyPath = cert_->keyPath,
                           .graphUrl = graph_ ? graph_->Url() : "",
                           .graphCaFile = ca_->caFile(),
                           .extra = std::move(extra)};
    if (GetParam() == Storage::Postgres) {
      if (!pg_) pg_ = new zw_test::PgCluster();
      // GTEST_SKIP returns from this function only. When SetUp made the call, gtest then leaves
      // out the test body.
      if (!pg_->ok()) GTEST_SKIP() << pg_->error();
      s.database = FreshDatabase();
    }
    server_ = std::make_unique<zw_test::ServerProcess>(s);
    ASSERT_GT(server_->port(), 0) << zw_test::ReadText(server_->log());
  }

  // Process id and counter keep the names apart: process 4321 makes t4321_1, then t4321_2. The
  // name then takes the place of "postgres" in the cluster's address, with the parameters after
  // "?" kept. Needs pg_ to be set.
  static std::string FreshDatabase() {
    static int n = 0;
    const std::string name = "t" + std::to_string(getpid()) + "_" + std::to_string(++n);
    const std::string cmd = "psql -q '" + pg_->Url() + "' -c 'CREATE DATABASE " + name + "' > /dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::string url = pg_->Url();
    return url.replace(url.find("/postgres?"), 10, "/" + name + "?");
  }


  Answer Call(const std::string& method, const std::string& path, const std::string& body = "",
              const std::string& token = "") {
    httplib::SSLClient cli("localhost", server_->port());
    cli.set_ca_cert_path(ca_->caFile().c_str());
    cli.enable_server_certificate_verification(true);
    cli.set_url_encode(false);  // the paths are sent as the game encodes them
    httplib::Headers h = {{"ZUMO-API-VERSION", "2.0.0"}, {"Accept", "application/json"}};
    if (!token.empty()) h.emplace("X-ZUMO-AUTH", token);
    // Any method other than "GET" is sent as a POST, and a GET ignores body.
    auto res = method == "GET" ? cli.Get(path.c_str(), h)
                               : cli.Post(path.c_str(), h, body, "application/json; charset=utf-8");
    Answer a;
    if (!res) return a;
    a.status = res->status;
    a.text = res->body;
    // With exceptions off, a reply that is not JSON gives a discarded value instead of throwing.
    a.body = nlohmann::json::parse(res->body, nullptr, false);
    return a;
  }

  // Logs in with a Graph access token; the server's token and user id.
  std::pair<std::string, std::string> Login(const std::string& accessToken) {
    Answer a = Call("POST", "/.auth/login/facebook", nlohmann::json{{"access_token", accessToken}}.dump());
    EXPECT_EQ(a.status, 200) << a.text;
    if (a.status != 200) return {};
    const std::string token = a.body["authenticationToken"].get<std::string>();
    facebookIds_[token] = a.body["user"].value("facebookId", "");
    return {token, a.body["user"]["userId"].get<std::string>()};
  }

  static std::string Row(int scene, int level, int score, const std::string& facebookId = "",
                         std::string changeId = "") {
    if (changeId.empty()) changeId = ChangeId(facebookId, scene, level, score);
    // The ordered type writes the fields in the order set here; plain json would sort them by
    // name.
    nlohmann::ordered_json j;
    j["revision"] = 1;
    j["scene"] = scene;
    j["level"] = level;
    j["score"] = score;
    j["userId"] = "";
    j["facebookId"] = facebookId;
    j["changeId"] = changeId;
    j["testData"] = "false";
    return j.dump();
  }

  // A row as the game sends it: with the player's id (from the login).
  Answer Submit(const std::string& token, int scene, int level, int score) {
    return Call("POST", "/tables/AllTimeHighscores", Row(scene, level, score, facebookIds_[token]), token);
  }

  // Scores on the leaderboard of scene 1 level 1 as the token's holder sees it.
  std::vector<int> Board(const std::string& token, int level = 1) {
    // Decoded, the filter reads (scene eq '1' and level eq '2') for level 2. At most 50 scores
    // come back, in the order the server sent them.
    Answer a = Call("GET",
                    "/tables/AllTimeHighscores?$filter=(scene+eq+%271%27+and+level+eq+%27" + std::to_string(level) +
                        "%27)&$orderby=score+desc,updatedAt+asc&$top=50&$select=scene%2clevel%2cscore%2cfacebookId",
                    "", token);
    std::vector<int> scores;
    if (!a.body.is_array()) ADD_FAILURE() << a.text;
    for (const auto& r : a.body) scores.push_back(r["score"].get<int>());
    return scores;
  }

  static inline zw_test::TestCa* ca_ = nullptr;
  static inline zws::CertFiles* cert_ = nullptr;
  static inline zw_test::PgCluster* pg_ = nullptr;
  std::unique_ptr<zw_test::GraphStandIn> graph_;
  std::unique_ptr<zw_test::ServerProcess> server_;
  std::map<std::string, std::string> facebookIds_;  // by authentication token
};

}  // namespace zws_test
