// zabberwick-server: the reference backend for the game's online scores.
// One command starts it: SQLite storage and a self-signed certificate in its
// data folder, both made on first start. See --help and the README.
#include <CLI/CLI.hpp>
#include <httplib.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <thread>

#include "online/change_id.h"
#include "server/backend.h"
#include "server/db.h"
#include "server/http_client_address.h"
#include "server/identity_cli.h"
#include "server/identity_routes.h"
#include "server/log.h"
#include "server/seed_scores.h"
#include "server/startup_checks.h"
#include "server/tls_cert.h"
#include "server/url_params.h"

namespace {

struct Options {
  std::string listen = "0.0.0.0";
  int port = 8443;
  std::string dataDir = "zabberwick-server-data";
  std::string database;
  std::string cert, key;
  std::vector<std::string> hostnames;
  bool plainHttp = false;
  std::string graphUrl;
  std::string graphCaFile;
  std::string levelLimits;  // empty: found in the data folder, beside the binary or in the share folder
  std::string separators = std::string(kDefaultChangeIdSeparators);
  int requestsPerMinute = 600;
  int loginsPerMinute = 30;
  int tokenHours = 24 * 7;
  size_t maxBodyBytes = 16 * 1024;
  int dbConnections = 4;
  std::vector<std::string> trustedProxies;
};

std::string Token(const httplib::Request& req) { return req.get_header_value("X-ZUMO-AUTH"); }

void Send(httplib::Response& res, const zws::Reply& r) {
  res.status = r.status;
  res.set_content(r.body, "application/json; charset=utf-8");
}

}  // namespace

int main(int argc, char** argv) {
  if (int status = 0; zws::SeedScoresChosen(argc, argv, status)) return status;
  Options o;
  CLI::App app{"zabberwick-server: leaderboards and friends for Zabberwick over HTTPS."};
  // seed-scores runs before this parser sees the command line (above); it is
  // listed here so that --help names every command.
  app.add_subcommand("seed-scores", "Fill one level's leaderboard with made-up players (seed-scores --help)");
  app.footer("Exit status: 0 done, 1 failed (storage, certificate, level table), 2 bad command line.\n");
  app.add_option("--listen", o.listen, "Address to listen on")->capture_default_str();
  app.add_option("--port", o.port, "Port to listen on (0: any free port, printed at start)")->capture_default_str();
  app.add_option("--data-dir", o.dataDir, "Folder for the SQLite file and the generated certificate")
      ->capture_default_str();
  app.add_option("--database", o.database,
                 "PostgreSQL connection URL (postgresql://...); without it, SQLite in the data folder")
      ->envname("ZABBERWICK_DATABASE_URL");
  app.add_option("--db-connections", o.dbConnections, "PostgreSQL connections to keep open")->capture_default_str();
  app.add_option("--cert", o.cert, "TLS certificate chain (PEM); without it, a self-signed one in the data folder");
  app.add_option("--key", o.key, "TLS private key (PEM) for --cert");
  app.add_option("--hostname", o.hostnames, "Extra name for the generated certificate (repeatable)");
  app.add_flag("--plain-http", o.plainHttp, "Serve plain HTTP (only behind a TLS proxy)");
  app.add_option("--graph-url", o.graphUrl, "Base URL of the Graph API that checks access tokens (not with --identity)");
  app.add_option("--graph-ca-file", o.graphCaFile, "One more CA to trust for the Graph API");
  app.add_option("--level-limits", o.levelLimits,
                 "Best possible score of each level (JSON); default: level_limits.json in the data folder, beside "
                 "the binary or in ../share/zabberwick-server");
  app.add_option("--change-id-separators", o.separators, "The three changeId separators, as the game's")
      ->capture_default_str();
  app.add_option("--requests-per-minute", o.requestsPerMinute, "Requests per account a minute (0: no limit)")
      ->capture_default_str();
  app.add_option("--logins-per-minute", o.loginsPerMinute, "Logins per client address a minute (0: no limit)")
      ->capture_default_str();
  app.add_option("--token-hours", o.tokenHours, "Lifetime of an authentication token")->capture_default_str();
  app.add_option("--max-body-bytes", o.maxBodyBytes, "Longest request body accepted")->capture_default_str();
  app.add_option("--trusted-proxy", o.trustedProxies,
                 "Address or network of a reverse proxy whose X-Forwarded-For names the client (repeatable)");
  zws::IdentityOptions identity;
  zws::AddIdentityOptions(app, identity);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;  // 2: a bad command line, as the game
  }
  const bool command = zws::IdentityCommandChosen(app);
  if (!command && identity.enabled == !o.graphUrl.empty()) {
    std::fprintf(stderr, "zabberwick-server: give either --graph-url (the Graph that checks tokens) or --identity\n");
    return 2;
  }

  if (o.separators.size() != 3) {
    std::fprintf(stderr, "zabberwick-server: --change-id-separators must be three characters\n");
    return 2;
  }
  if (o.cert.empty() != o.key.empty()) {
    std::fprintf(stderr, "zabberwick-server: give --cert and --key together\n");
    return 2;
  }
  zws::TrustedProxies proxies;
  for (const std::string& p : o.trustedProxies) {
    if (std::string e = proxies.Add(p); !e.empty()) {
      std::fprintf(stderr, "zabberwick-server: --trusted-proxy: %s\n", e.c_str());
      return 2;
    }
  }
  if (std::string e = zws::PrepareDataDir(o.dataDir); !e.empty()) {
    std::fprintf(stderr, "zabberwick-server: %s\n", e.c_str());
    return 1;
  }

  // The account commands need no level table; the server does.
  zws::LevelLimits limits;
  if (!command) {
    if (o.levelLimits.empty()) o.levelLimits = zws::FindLevelLimits(o.dataDir);
    if (o.levelLimits.empty()) {
      std::string looked;
      for (const std::string& c : zws::LevelLimitsCandidates(o.dataDir)) looked += (looked.empty() ? "" : ", ") + c;
      std::fprintf(stderr, "zabberwick-server: level limits: none found (looked for %s); give --level-limits\n",
                   looked.c_str());
      return 1;
    }
    if (std::string e = limits.Load(o.levelLimits); !e.empty()) {
      std::fprintf(stderr, "zabberwick-server: level limits: %s\n", e.c_str());
      return 1;
    }
  }

  std::unique_ptr<zws::Db> db;
  std::string dbError = o.database.empty() ? zws::OpenSqlite(o.dataDir + "/scores.db", db)
                                           : zws::OpenPostgres(o.database, o.dbConnections, db);
  if (!dbError.empty()) {
    std::fprintf(stderr, "zabberwick-server: %s\n", dbError.c_str());
    return 1;
  }
  // The identity service, when on, answers the server's own token checks.
  zws::Accounts accounts(*db);
  zws::DeviceFlow deviceFlow(*db, identity.flow);
  identity.service.tokenLifetimeSeconds = int64_t{identity.tokenDays} * 24 * 3600;
  identity.service.requestsPerMinute = o.requestsPerMinute;
  identity.service.deviceLoginsPerMinute = o.loginsPerMinute;
  zws::Identity identityService(accounts, deviceFlow, identity.service);
  zws::LoginDelay loginDelay(*db);
  zws::IdentityRoutes identityRoutes(identityService, accounts, deviceFlow, loginDelay,
                                     {.plainHttp = o.plainHttp, .proxies = &proxies});
  if (identity.enabled) {
    for (std::string e : {accounts.Migrate(), deviceFlow.Migrate(), loginDelay.Migrate()}) {
      if (!e.empty()) {
        std::fprintf(stderr, "zabberwick-server: cannot set up the identity tables: %s\n", e.c_str());
        return 1;
      }
    }
  }
  zws::Backend backend(*db, identity.enabled ? zws::Graph(&identityService) : zws::Graph(o.graphUrl, o.graphCaFile), limits,
                       {.changeIdSeparators = o.separators,
                        .tokenLifetimeSeconds = o.tokenHours * 3600,
                        .requestsPerMinute = o.requestsPerMinute,
                        .loginsPerMinute = o.loginsPerMinute});
  if (std::string e = backend.Migrate(); !e.empty()) {
    std::fprintf(stderr, "zabberwick-server: cannot set up the database: %s\n", e.c_str());
    return 1;
  }
  // The commands end an account's backend logins too: the backend's tables
  // are made first.
  if (command) return zws::RunIdentityCommand(app, *db, identity);
  if (std::string e = zws::CheckWritable(*db); !e.empty()) {
    std::fprintf(stderr, "zabberwick-server: the database cannot be written (%s); not starting\n", e.c_str());
    return 1;
  }

  std::unique_ptr<httplib::Server> server;
  if (o.plainHttp) {
    server = std::make_unique<httplib::Server>();
  } else {
    if (o.cert.empty()) {
      o.cert = o.dataDir + "/server-cert.pem";
      o.key = o.dataDir + "/server-key.pem";
      if (!std::filesystem::exists(o.cert) || !std::filesystem::exists(o.key)) {
        zws::CertSpec spec;
        spec.isCa = false;
        for (const std::string& h : o.hostnames) {
          if (std::regex_match(h, std::regex("[0-9.]+|[0-9a-fA-F:]+"))) {
            spec.ipAddresses.push_back(h);
          } else {
            spec.dnsNames.push_back(h);
          }
        }
        if (std::string e = zws::MakeCertificate(spec, {o.cert, o.key}); !e.empty()) {
          std::fprintf(stderr, "zabberwick-server: cannot make a certificate: %s\n", e.c_str());
          return 1;
        }
        zws::Log("made a self-signed certificate: " + o.cert + " (give it to the game as backend.caFile)");
      }
    }
    server = std::make_unique<httplib::SSLServer>(o.cert.c_str(), o.key.c_str());
    if (!server->is_valid()) {
      std::fprintf(stderr, "zabberwick-server: cannot use the certificate %s and key %s\n", o.cert.c_str(),
                   o.key.c_str());
      return 1;
    }
  }

  httplib::Server& s = *server;
  s.set_payload_max_length(o.maxBodyBytes);
  s.set_keep_alive_timeout(5);
  s.set_read_timeout(10);
  s.set_tcp_nodelay(true);  // an answer's head and body go out at once, not one delayed-ACK wait apart
  s.set_write_timeout(10);
  s.set_logger([](const httplib::Request& req, const httplib::Response& res) {
    if (req.path == "/health" && res.status == 200) return;  // a load balancer asks every few seconds
    // Never headers or bodies; secrets in the query are redacted.
    zws::Log(req.method + " " + zws::RedactedTarget(req.target) + " " + std::to_string(res.status));
  });
  s.Post(R"(/\.auth/login/([A-Za-z]+))", [&](const httplib::Request& req, httplib::Response& res) {
    Send(res, backend.Login(req.matches[1], req.body, zws::ClientAddressOf(req, proxies)));
  });
  s.Post("/.auth/logout", [&](const httplib::Request& req, httplib::Response& res) {
    Send(res, backend.Logout(Token(req)));
  });
  s.Get("/health", [&](const httplib::Request&, httplib::Response& res) { Send(res, backend.Health()); });
  s.Get(R"(/tables/([A-Za-z]+))", [&](const httplib::Request& req, httplib::Response& res) {
    Send(res, backend.Query(req.matches[1], zws::QueryParams(req.target), Token(req)));
  });
  s.Post(R"(/tables/([A-Za-z]+))", [&](const httplib::Request& req, httplib::Response& res) {
    Send(res, backend.Insert(req.matches[1], req.body, Token(req)));
  });
  s.Post(R"(/api/([A-Za-z]+))", [&](const httplib::Request& req, httplib::Response& res) {
    Send(res, backend.Api(req.matches[1], req.body, Token(req)));
  });
  if (identity.enabled) identityRoutes.Mount(s);
  s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.body.empty()) {
      const char* what = res.status == 413 ? "request body too large" : res.status == 404 ? "not found" : "bad request";
      Send(res, zws::Backend::Error(res.status, what));
    }
  });

  int port = o.port;
  if (port == 0) {
    port = s.bind_to_any_port(o.listen);
  } else if (!s.bind_to_port(o.listen, port)) {
    port = -1;
  }
  if (port <= 0) {
    std::fprintf(stderr, "zabberwick-server: cannot listen on %s:%d\n", o.listen.c_str(), o.port);
    return 1;
  }

  // SIGINT and SIGTERM stop the server cleanly.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::atomic<bool> listenEnded{false};
  std::thread stopper([&] {
    int sig = 0;
    sigwait(&signals, &sig);
    // stop() reaches only a running server: a signal that comes right after
    // start waits until it runs.
    while (!listenEnded && !s.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    s.stop();
  });

  std::printf("zabberwick-server: listening on %s://%s:%d (%s storage%s)\n", o.plainHttp ? "http" : "https",
              o.listen.c_str(), port, db->kind(), identity.enabled ? ", identity service" : "");
  std::fflush(stdout);
  s.listen_after_bind();
  listenEnded = true;
  pthread_kill(stopper.native_handle(), SIGTERM);  // wakes the stopper when the server ended by itself
  stopper.join();
  zws::Log("stopped");
  return 0;
}
