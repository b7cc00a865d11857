// The reference server as a player reaches it: its own process over TLS on
// loopback, one logged-in player making sequential requests on one
// keep-alive connection. Measures the leaderboard read and the score insert
// on SQLite and, when a throwaway cluster starts, on PostgreSQL (its cluster
// runs with fsync off). Client and server share the machine, so the figures
// are those of one client thread against a server on the same cores.
// Counters: req/s, and p50_us / p99_us of the request latency.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "online/change_id.h"
#include "support/graph_stand_in.h"
#include "support/pg_cluster.h"
#include "support/latency.h"
#include "support/server_process.h"
#include "support/test_ca.h"

namespace {

enum Storage { kSqlite = 0, kPostgres = 1 };

constexpr int kBoardPlayers = 50;  // rows on the board that is read
const char* const kBoardPath =
    "/tables/AllTimeHighscores?$filter=(scene+eq+%271%27+and+level+eq+%271%27)"
    "&$orderby=score+desc,updatedAt+asc&$top=50&$select=scene%2clevel%2cscore%2cfacebookId";

// A client holding one keep-alive TLS connection to the server.
class Client {
 public:
  Client(int port, const std::string& caFile) : cli_("localhost", port) {
    cli_.set_ca_cert_path(caFile.c_str());
    cli_.enable_server_certificate_verification(true);
    cli_.set_url_encode(false);  // the paths are sent as the game encodes them
    cli_.set_keep_alive(true);
    cli_.set_tcp_nodelay(true);  // as the game's client: no Nagle wait between a request's writes
  }
  // The status of the answer (0: no answer) and its body.
  std::pair<int, std::string> Call(const std::string& method, const std::string& path, const std::string& body,
                                   const std::string& token) {
    httplib::Headers h = {{"ZUMO-API-VERSION", "2.0.0"}, {"Accept", "application/json"}};
    if (!token.empty()) h.emplace("X-ZUMO-AUTH", token);
    auto res = method == "GET" ? cli_.Get(path, h) : cli_.Post(path, h, body, "application/json; charset=utf-8");
    if (!res) return {0, ""};
    return {res->status, res->body};
  }
  // The server's token for a Graph access token; empty when the login failed.
  std::string Login(const std::string& accessToken) {
    auto [status, body] = Call("POST", "/.auth/login/facebook", nlohmann::json{{"access_token", accessToken}}.dump(), "");
    if (status != 200) return "";
    return nlohmann::json::parse(body, nullptr, false).value("authenticationToken", "");
  }

 private:
  httplib::SSLClient cli_;
};

std::string Row(int level, int score) {
  nlohmann::ordered_json j;
  j["revision"] = 1;
  j["scene"] = 1;
  j["level"] = level;
  j["score"] = score;
  j["userId"] = "";
  j["facebookId"] = "";
  j["changeId"] = ChangeId("", 1, level, score);
  j["testData"] = "false";
  return j.dump();
}

// One server on one storage, with a seeded board; error() says why not.
struct Stand {
  zw_test::TestCa ca;
  zws::CertFiles cert = ca.Issue("server");
  std::unique_ptr<zw_test::GraphStandIn> graph;
  std::unique_ptr<zw_test::PgCluster> pg;
  std::unique_ptr<zw_test::ServerProcess> server;
  std::string error;
  int players = 0;

  explicit Stand(Storage storage) {
    if (!ca.error().empty()) {
      error = "cannot make the test CA: " + ca.error();
      return;
    }
    graph = std::make_unique<zw_test::GraphStandIn>(cert.certPath, cert.keyPath);
    if (!graph->Start()) {
      error = "the Graph stand-in did not start";
      return;
    }
    zw_test::ServerSetup s{.certPath = cert.certPath,
                           .keyPath = cert.keyPath,
                           .graphUrl = graph->Url(),
                           .graphCaFile = ca.caFile(),
                           .extra = {"--requests-per-minute", "0", "--logins-per-minute", "0"}};
    if (storage == kPostgres) {
      pg = std::make_unique<zw_test::PgCluster>();
      if (!pg->ok()) {
        error = "PostgreSQL skipped: " + pg->error();
        return;
      }
      s.database = pg->Url();
    }
    server = std::make_unique<zw_test::ServerProcess>(s);
    if (server->port() == 0) {
      error = "the server did not start (see " + server->log() + ")";
      return;
    }
    Client c = NewClient();
    for (int i = 0; i < kBoardPlayers; ++i) {
      const std::string token = NewPlayer(c);
      if (token.empty() || c.Call("POST", "/tables/AllTimeHighscores", Row(1, 100 + i * 37), token).first != 201) {
        error = "cannot seed the board (see " + server->log() + ")";
        return;
      }
    }
  }
  Client NewClient() const { return Client(server->port(), ca.caFile()); }
  // Logs a new player in; the server's token.
  std::string NewPlayer(Client& c) {
    const std::string n = std::to_string(++players);
    graph->Add("tok-" + n, {"fb-" + n, "Player " + n, {}});
    return c.Login("tok-" + n);
  }
};

Stand& StandFor(Storage storage) {
  static std::unique_ptr<Stand> stands[2];
  if (!stands[storage]) stands[storage] = std::make_unique<Stand>(storage);
  return *stands[storage];
}

void BM_LeaderboardRead(benchmark::State& state) {
  Stand& stand = StandFor(static_cast<Storage>(state.range(0)));
  if (!stand.error.empty()) {
    state.SkipWithError(stand.error.c_str());
    return;
  }
  Client c = stand.NewClient();
  const std::string token = stand.NewPlayer(c);
  zw_bench::MeasureLatency(state, [&] {
    auto [status, body] = c.Call("GET", kBoardPath, "", token);
    if (body.size() < 2 * kBoardPlayers) return -1;  // not the seeded board
    return status;
  });
}

// Each insert raises the player's best on a level of scene 1, so every one
// writes a row; a new player logs in when the levels' scores run out.
void BM_ScoreInsert(benchmark::State& state) {
  Stand& stand = StandFor(static_cast<Storage>(state.range(0)));
  if (!stand.error.empty()) {
    state.SkipWithError(stand.error.c_str());
    return;
  }
  constexpr int kLevels = 6, kBest = 9700;  // the lowest best possible score of scene 1's levels
  Client c = stand.NewClient();
  std::string token = stand.NewPlayer(c);
  int n = 0;
  zw_bench::MeasureLatency(state, [&] {
    if (n == kLevels * kBest) {  // one login in 58200 inserts, timed with that insert
      token = stand.NewPlayer(c);
      n = 0;
    }
    const int level = 1 + n / kBest, score = 1 + n % kBest;
    ++n;
    return c.Call("POST", "/tables/AllTimeHighscores", Row(level, score), token).first;
  });
}

}  // namespace

BENCHMARK(BM_LeaderboardRead)->Arg(kSqlite)->Arg(kPostgres)->ArgName("postgres")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScoreInsert)->Arg(kSqlite)->Arg(kPostgres)->ArgName("postgres")->UseRealTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
