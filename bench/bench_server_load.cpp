// The reference server under load on loopback, compared with another build
// of it (by default the release build kept as the starting point) in one
// run: each server pinned to the same cores, the clients on others. For
// SQLite and PostgreSQL (a throwaway cluster, fsync off):
//   - leaderboard reads on kept-alive TLS connections (64 at once),
//   - score inserts, each a real write (64 at once),
//   - a new TLS connection per request, resuming the TLS session.
// Prints requests a second (and per server core), p50 and p99 latency, and
// the new build's ratio to the other. Not a test: run it by hand.
//   bench_server_load [--baseline PATH] [--server-cores 4-5] [--client-cores 6-13]
//                     [--seconds 5] [--connections 64] [--loads reads,inserts,new]
//                     [--new-flag FLAG]... (more flags for the new build, one each)
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "online/change_id.h"
#include "support/child_process.h"
#include "support/graph_stand_in.h"
#include "support/pg_cluster.h"
#include "support/raw_client.h"
#include "support/test_ca.h"
#include "support/text_file.h"

namespace {

using Clock = std::chrono::steady_clock;
using zw_test::RawClient;

struct Options {
  std::string baseline = "/work/baseline/release/server/zabberwick-server";
  std::string serverCores = "4-5";
  std::string clientCores = "6-13";
  double seconds = 5;
  int connections = 64;
  std::string loads = "reads,inserts,new";
  std::vector<std::string> newFlags;  // more flags for the new build
};

// The CPU time a process has used, in seconds.
double CpuSeconds(pid_t pid) {
  const std::string stat = zw_test::ReadText("/proc/" + std::to_string(pid) + "/stat");
  size_t at = stat.rfind(')');
  if (at == std::string::npos) return 0;
  // Fields after the name: state is the 3rd; utime and stime the 14th and 15th.
  std::vector<std::string> fields;
  size_t start = at + 2;
  while (start < stat.size()) {
    size_t end = stat.find(' ', start);
    if (end == std::string::npos) end = stat.size();
    fields.push_back(stat.substr(start, end - start));
    start = end + 1;
  }
  if (fields.size() < 13) return 0;
  return static_cast<double>(std::stoll(fields[11]) + std::stoll(fields[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

int CoreCount(const std::string& list) {
  int n = 0;
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    const std::string part = list.substr(start, end - start);
    const size_t dash = part.find('-');
    n += dash == std::string::npos ? 1 : std::stoi(part.substr(dash + 1)) - std::stoi(part.substr(0, dash)) + 1;
    start = end + 1;
  }
  return n;
}

const char* const kBoardPath =
    "/tables/AllTimeHighscores?$filter=(scene+eq+%271%27+and+level+eq+%271%27)"
    "&$orderby=score+desc,updatedAt+asc&$top=50&$select=scene%2clevel%2cscore%2cfacebookId";

// A row of the player whose Graph id is facebookId (the server takes rows of
// the logged-in player only).
std::string Row(int level, int score, const std::string& facebookId) {
  nlohmann::ordered_json j;
  j["revision"] = 1;
  j["scene"] = 1;
  j["level"] = level;
  j["score"] = score;
  j["userId"] = "";
  j["facebookId"] = facebookId;
  j["changeId"] = ChangeId(facebookId, 1, level, score);
  j["testData"] = "false";
  return j.dump();
}

std::string Request(const std::string& method, const std::string& path, const std::string& body,
                    const std::string& token, bool close = false) {
  std::string r = method + " " + path + " HTTP/1.1\r\nHost: localhost\r\nZUMO-API-VERSION: 2.0.0\r\n";
  if (!token.empty()) r += "X-ZUMO-AUTH: " + token + "\r\n";
  if (close) r += "Connection: close\r\n";
  if (!body.empty())
    r += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
  return r + "\r\n" + body;
}

// A kept-alive client that opens its connection again when the server closes
// it (resuming the TLS session).
class Client {
 public:
  explicit Client(int port) : port_(port) {}
  ~Client() {
    if (session_) SSL_SESSION_free(session_);
  }
  std::string Call(const std::string& request) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (!conn_) {
        conn_ = std::make_unique<RawClient>();
        if (!conn_->Connect(port_, true, "", session_)) {
          conn_.reset();
          continue;
        }
      }
      std::string answer;
      if (conn_->Send(request)) answer = conn_->ReadResponse(std::chrono::seconds(10));
      if (answer.empty()) {
        conn_.reset();
        continue;
      }
      if (answer.find("\r\nConnection: close") != std::string::npos ||
          answer.find("\r\nconnection: close") != std::string::npos) {
        Keep();
        conn_.reset();
      }
      return answer;
    }
    return "";
  }
  // One request on a new connection, resuming the session of the last.
  std::string CallOnce(const std::string& request, bool& resumed) {
    conn_ = std::make_unique<RawClient>();
    std::string answer;
    if (conn_->Connect(port_, true, "", session_) && conn_->Send(request)) answer = conn_->ReadResponse();
    resumed = conn_->Resumed();
    Keep();
    conn_.reset();
    return answer;
  }

 private:
  void Keep() {
    if (SSL_SESSION* s = conn_->Session()) {
      if (session_) SSL_SESSION_free(session_);
      session_ = s;
    }
  }
  int port_;
  std::unique_ptr<RawClient> conn_;
  SSL_SESSION* session_ = nullptr;
};

// One server process on its storage, with a seeded board.
struct Stand {
  zw_test::TestCa& ca;
  zws::CertFiles cert;
  zw_test::GraphStandIn graph;
  zw_test::TempDir data;
  zw_test::ChildProcess child;
  int port = 0;
  int players = 0;
  std::map<std::string, std::string> facebookIds;  // by authentication token
  std::string error;

  Stand(zw_test::TestCa& c, const std::string& binary, const std::string& database, const Options& o, bool isNew)
      : ca(c), cert(ca.Issue("server")), graph(cert.certPath, cert.keyPath) {
    if (!graph.Start()) {
      error = "the Graph stand-in did not start";
      return;
    }
    std::vector<std::string> argv = {"/usr/bin/taskset", "-c", o.serverCores, binary, "--listen", "127.0.0.1",
                                     "--port", "0", "--data-dir", data.path(), "--graph-url", graph.Url(),
                                     "--graph-ca-file", ca.caFile(), "--cert", cert.certPath, "--key", cert.keyPath,
                                     "--requests-per-minute", "0", "--logins-per-minute", "0"};
    if (!database.empty()) argv.insert(argv.end(), {"--database", database});
    if (isNew) {
      argv.insert(argv.end(), {"--db-connections", "8", "--max-connections-per-address", "1000"});
      argv.insert(argv.end(), o.newFlags.begin(), o.newFlags.end());
    }
    if (!child.Start(argv, data.path() + "/server.log")) {
      error = "cannot start " + binary;
      return;
    }
    const std::string line = child.ReadLine();
    const size_t colon = line.rfind(':');
    if (line.find("listening on") == std::string::npos) {
      error = "the server did not start: " + zw_test::ReadText(data.path() + "/server.log");
      return;
    }
    port = std::stoi(line.substr(colon + 1));
    Client seed(port);
    for (int i = 0; i < 50; ++i) {
      const std::string token = NewPlayer(seed);
      const std::string row = Row(1, 100 + i * 37, facebookIds[token]);
      if (RawClient::Status(seed.Call(Request("POST", "/tables/AllTimeHighscores", row, token))) != 201) {
        error = "cannot seed the board";
        return;
      }
    }
  }
  ~Stand() { child.Stop(); }
  std::string NewPlayer(Client& c) {
    const std::string n = std::to_string(++players);
    graph.Add("tok-" + n, {"fb-" + n, "Player " + n, {}});
    const std::string answer =
        c.Call(Request("POST", "/.auth/login/facebook", nlohmann::json{{"access_token", "tok-" + n}}.dump(), ""));
    const auto j = nlohmann::json::parse(answer.substr(answer.find("\r\n\r\n") + 4), nullptr, false);
    if (!j.is_object()) return "";
    const std::string token = j.value("authenticationToken", "");
    if (j.contains("user") && j["user"].is_object()) facebookIds[token] = j["user"].value("facebookId", "");
    return token;
  }
};

struct Figures {
  double perSecond = 0, p50 = 0, p99 = 0;
  long failures = 0;
  double resumed = 0;  // share of the connections that resumed
  double cpuMillisPerRequest = 0;  // the server's
};

enum class Load { Reads, Inserts, NewConnections };

Figures Run(Stand& stand, Load load, const Options& o) {
  std::vector<std::unique_ptr<Client>> clients;
  std::vector<std::string> tokens;
  for (int i = 0; i < o.connections; ++i) {
    clients.push_back(std::make_unique<Client>(stand.port));
    tokens.push_back(stand.NewPlayer(*clients.back()));
  }
  std::vector<std::vector<double>> latencies(static_cast<size_t>(o.connections));
  std::atomic<long> failures{0}, resumed{0}, connections{0};
  std::atomic<bool> go{false};
  const auto start = Clock::now() + std::chrono::milliseconds(100);
  const auto end = start + std::chrono::milliseconds(static_cast<long>(o.seconds * 1000));
  std::vector<std::thread> threads;
  double cpuBefore = 0;
  std::thread cpuAtStart([&] {
    std::this_thread::sleep_until(start);
    cpuBefore = CpuSeconds(stand.child.pid());
  });
  for (int i = 0; i < o.connections; ++i) {
    threads.emplace_back([&, i] {
      Client& c = *clients[static_cast<size_t>(i)];
      const std::string read = Request("GET", kBoardPath, "", tokens[static_cast<size_t>(i)]);
      const std::string readOnce = Request("GET", kBoardPath, "", tokens[static_cast<size_t>(i)], true);
      const auto player = stand.facebookIds.find(tokens[static_cast<size_t>(i)]);
      const std::string facebookId = player == stand.facebookIds.end() ? "" : player->second;
      int n = 0;
      while (Clock::now() < start) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      while (Clock::now() < end) {
        const auto t0 = Clock::now();
        std::string answer;
        int want = 200;
        if (load == Load::Reads) {
          answer = c.Call(read);
        } else if (load == Load::Inserts) {
          // Each insert raises the player's best on one of six levels: a write every time.
          const int level = 1 + n % 6, score = 1 + n / 6;
          ++n;
          answer = c.Call(Request("POST", "/tables/AllTimeHighscores", Row(level, score, facebookId),
                                  tokens[static_cast<size_t>(i)]));
          want = 201;
        } else {
          bool r = false;
          answer = c.CallOnce(readOnce, r);
          ++connections;
          if (r) ++resumed;
        }
        latencies[static_cast<size_t>(i)].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (RawClient::Status(answer) != want) ++failures;
      }
    });
  }
  for (auto& t : threads) t.join();
  cpuAtStart.join();
  const double cpu = CpuSeconds(stand.child.pid()) - cpuBefore;
  std::vector<double> all;
  for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
  std::sort(all.begin(), all.end());
  Figures f;
  if (all.empty()) return f;
  f.perSecond = static_cast<double>(all.size()) / o.seconds;
  f.p50 = all[all.size() / 2];
  f.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
  f.failures = failures;
  f.cpuMillisPerRequest = cpu * 1000 / static_cast<double>(all.size());
  f.resumed = connections ? static_cast<double>(resumed) / static_cast<double>(connections) : 0;
  return f;
}

void PinClients(const std::string& cores) {
  cpu_set_t set;
  CPU_ZERO(&set);
  size_t start = 0;
  while (start < cores.size()) {
    size_t end = cores.find(',', start);
    if (end == std::string::npos) end = cores.size();
    const std::string part = cores.substr(start, end - start);
    const size_t dash = part.find('-');
    const int a = std::stoi(part.substr(0, dash)), b = dash == std::string::npos ? a : std::stoi(part.substr(dash + 1));
    for (int c = a; c <= b; ++c) CPU_SET(c, &set);
    start = end + 1;
  }
  sched_setaffinity(0, sizeof set, &set);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string k = argv[i], v = argv[i + 1];
    if (k == "--baseline") o.baseline = v;
    else if (k == "--server-cores") o.serverCores = v;
    else if (k == "--client-cores") o.clientCores = v;
    else if (k == "--seconds") o.seconds = std::stod(v);
    else if (k == "--connections") o.connections = std::stoi(v);
    else if (k == "--loads") o.loads = v;
    else if (k == "--new-flag") o.newFlags.push_back(v);
    else {
      std::fprintf(stderr, "unknown flag %s\n", k.c_str());
      return 2;
    }
  }
  PinClients(o.clientCores);
  const int cores = CoreCount(o.serverCores);
  zw_test::TestCa ca;
  if (!ca.error().empty()) {
    std::fprintf(stderr, "cannot make a CA: %s\n", ca.error().c_str());
    return 1;
  }
  std::unique_ptr<zw_test::PgCluster> pg = std::make_unique<zw_test::PgCluster>();
  int databases = 0;
  auto freshDatabase = [&]() -> std::string {
    const std::string name = "bench_" + std::to_string(++databases);
    const std::string cmd = "psql -q '" + pg->Url() + "' -c 'CREATE DATABASE " + name + "' > /dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return "";
    std::string url = pg->Url();
    return url.replace(url.find("/postgres?"), 10, "/" + name + "?");
  };
  std::printf("server cores %s (%d), client cores %s, %d connections, %.0f s a run\n", o.serverCores.c_str(), cores,
              o.clientCores.c_str(), o.connections, o.seconds);
  std::printf("%-9s %-16s %-9s %10s %10s %8s %8s %8s %8s %7s\n", "storage", "load", "server", "req/s", "per core",
              "p50 ms", "p99 ms", "cpu ms", "failed", "resumed");
  for (const bool postgres : {false, true}) {
    if (postgres && !pg->ok()) {
      std::printf("PostgreSQL skipped: %s\n", pg->error().c_str());
      continue;
    }
    for (const Load load : {Load::Reads, Load::Inserts, Load::NewConnections}) {
      const char* key = load == Load::Reads ? "reads" : load == Load::Inserts ? "inserts" : "new";
      if (o.loads.find(key) == std::string::npos) continue;
      Figures figures[2];
      for (int which = 0; which < 2; ++which) {
        const std::string binary = which == 0 ? o.baseline : ZWS_BINARY;
        Stand stand(ca, binary, postgres ? freshDatabase() : "", o, which == 1);
        if (!stand.error.empty()) {
          std::fprintf(stderr, "%s\n", stand.error.c_str());
          return 1;
        }
        figures[which] = Run(stand, load, o);
        const Figures& f = figures[which];
        const char* loadName = load == Load::Reads ? "kept-alive reads" : load == Load::Inserts ? "inserts" : "new TLS/request";
        std::printf("%-9s %-16s %-9s %10.0f %10.0f %8.2f %8.2f %8.3f %8ld %6.0f%%\n", postgres ? "postgres" : "sqlite",
                    loadName, which == 0 ? "before" : "now", f.perSecond, f.perSecond / cores, f.p50, f.p99,
                    f.cpuMillisPerRequest, f.failures, f.resumed * 100);
        std::fflush(stdout);
      }
      std::printf("%-9s %-16s ratio now/before: %.2fx throughput, p99 %.2fx\n", "", "",
                  figures[0].perSecond > 0 ? figures[1].perSecond / figures[0].perSecond : 0,
                  figures[0].p99 > 0 ? figures[1].p99 / figures[0].p99 : 0);
    }
  }
  return 0;
}
