// zabberwick-server: the reference backend for the game's online scores.
// One command starts it: SQLite storage and a self-signed certificate in its
// data folder, both made on first start. See --help and the README.
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <string>

#include "online/change_id.h"
#include "server/backend.h"
#include "server/db.h"
#include "server/http/cors.h"
#include "server/http/router.h"
#include "server/http/server.h"
#include "server/http/static_files.h"
#include "server/http_client_address.h"
#include "server/identity_cli.h"
#include "server/identity_routes.h"
#include "server/log.h"
#include "server/seed_scores.h"
#include "server/startup_checks.h"
#include "server/tls_cert.h"
#include "server/url_params.h"

namespace {

// The parser writes straight into these fields, so the initial values are the defaults that --help
// prints. Times are kept as seconds with fractions here and turned into milliseconds just before
// the server is made.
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
  int boardCacheMillis = 1000;
  zws::http::TransportConfig transport;
  double handshakeSeconds = 5, firstRequestSeconds = 5, idleSeconds = 15, headerSeconds = 5, bodySeconds = 10,
         writeSeconds = 10;
  std::string webDir;
  std::vector<std::string> allowOrigins;
};

// The cast drops what is left below a millisecond: 0.25 seconds gives 250 ms, 0.0004 gives 0.
std::chrono::milliseconds Millis(double seconds) { return std::chrono::milliseconds(static_cast<long>(seconds * 1000)); }

std::string Token(const zws::http::Request& req) { return req.get_header_value("X-ZUMO-AUTH"); }

// Shared by the routes below and by the fallback error answer, so both go out as JSON with the
// same content type.
void Send(zws::http::Response& res, const zws::Reply& r) {
  res.status = r.status;
  res.set_content(r.body, "application/json; charset=utf-8");
}

}  // namespace

// Startup runs from cheap to costly: command line, data folder, level table, storage, certificate,
// then the listening socket. The services are locals that refer to one another and are captured by
// reference in the routes, so they must be declared before what uses them and live until the
// server has stopped.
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
  // The environment variable counts when the option is not on the command line, which keeps a
  // password in the URL out of the process list.
  app.add_option("--database", o.database,
                 "PostgreSQL connection URL (postgresql://...); without it, SQLite in the data folder")
      ->envname("ZABBERWICK_DATABASE_URL");
  app.add_option("--db-connections", o.dbConnections, "Storage connections to keep open (PostgreSQL; SQLite readers beside its writer)")->capture_default_str();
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
  app.add_option("--board-cache-ms", o.boardCacheMillis,
                 "How long a leaderboard answer is kept for the same query (0: never); a higher score drops it")
      ->capture_default_str();
  app.add_option("--token-hours", o.tokenHours, "Lifetime of an authentication token")->capture_default_str();
  app.add_option("--max-body-bytes", o.maxBodyBytes, "Longest request body accepted, whatever its framing")
      ->capture_default_str();
  // A reference, not a copy: options bound to t and the values set on it further down land in the
  // same struct that the server is given.
  zws::http::TransportConfig& t = o.transport;
  app.add_option("--network-threads", t.networkThreads, "Threads that serve the connections")->capture_default_str();
  app.add_option("--handler-threads", t.handlerThreads, "Threads that answer requests (and do their storage work)")
      ->capture_default_str();
  app.add_option("--backlog", t.backlog, "Connections the kernel queues before they are accepted")
      ->capture_default_str();
  app.add_option("--max-connections", t.maxConnections, "Connections open at once (more are refused)")
      ->capture_default_str();
  app.add_option("--max-connections-per-address", t.maxConnectionsPerAddress,
                 "Connections open at once from one client address")
      ->capture_default_str();
  app.add_option("--max-header-bytes", t.maxHeaderBytes, "Longest request line and headers (431 beyond)")
      ->capture_default_str();
  app.add_option("--max-headers", t.maxHeaderCount, "Most header lines in a request (431 beyond)")
      ->capture_default_str();
  app.add_option("--handshake-seconds", o.handshakeSeconds, "Time for a new connection's TLS handshake")
      ->capture_default_str();
  app.add_option("--first-request-seconds", o.firstRequestSeconds, "Time for a new connection to start its request")
      ->capture_default_str();
  app.add_option("--idle-seconds", o.idleSeconds, "Time a kept-alive connection may wait for its next request")
      ->capture_default_str();
  app.add_option("--header-seconds", o.headerSeconds, "Time for a request's headers, from its first byte")
      ->capture_default_str();
  app.add_option("--body-seconds", o.bodySeconds, "Time for a request's body, after its headers")
      ->capture_default_str();
  app.add_option("--write-seconds", o.writeSeconds, "Time for the client to take an answer")->capture_default_str();
  app.add_option("--report-seconds", t.reportSeconds, "How often the counts of cut and refused connections are logged")
      ->capture_default_str();
  app.add_option("--web", o.webDir, "Serve the files of this folder at / (the browser build of the game)");
  app.add_option("--allow-origin", o.allowOrigins,
                 "A site (https://host[:port]) whose pages may call the API from a browser (repeatable)");
  app.add_option("--trusted-proxy", o.trustedProxies,
                 "Address or network of a reverse proxy whose X-Forwarded-For names the client (repeatable)");
  zws::IdentityOptions identity;
  zws::AddIdentityOptions(app, identity);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // The library prints the help text or the error and returns its own code. --help gives 0 and
    // stays 0; its various error codes all become 2.
    return app.exit(e) == 0 ? 0 : 2;  // 2: a bad command line, as the game
  }
  const bool command = zws::IdentityCommandChosen(app);
  // The two sides are equal when both sources are given (true and true) or neither is (false and
  // false), and both cases are refused. An account command checks no access tokens, so it is let
  // through with either.
  if (!command && identity.enabled == !o.graphUrl.empty()) {
    std::fprintf(stderr, "zabberwick-server: give either --graph-url (the Graph that checks tokens) or --identity\n");
    return 2;
  }

  // The size counts bytes, so three characters of which one lies outside ASCII in UTF-8 are
  // refused.
  if (o.separators.size() != 3) {
    std::fprintf(stderr, "zabberwick-server: --change-id-separators must be three characters\n");
    return 2;
  }
  // Both empty is allowed and leads to the generated pair further down; one without the other
  // would mix a given file with a missing one.
  if (o.cert.empty() != o.key.empty()) {
    std::fprintf(stderr, "zabberwick-server: give --cert and --key together\n");
    return 2;
  }
  // The login route and the identity routes both read this one object, the latter through a
  // pointer, so it has to outlive them. It is filled completely before the first request arrives.
  zws::TrustedProxies proxies;
  for (const std::string& p : o.trustedProxies) {
    if (std::string e = proxies.Add(p); !e.empty()) {
      std::fprintf(stderr, "zabberwick-server: --trusted-proxy: %s\n", e.c_str());
      return 2;
    }
  }
  // Needed with PostgreSQL too, since the level table is also looked for in this folder and a
  // generated certificate is written there.
  if (std::string e = zws::PrepareDataDir(o.dataDir); !e.empty()) {
    std::fprintf(stderr, "zabberwick-server: %s\n", e.c_str());
    return 1;
  }

  // The account commands need no level table; the server does.
  zws::LevelLimits limits;
  if (!command) {
    // A path given on the command line skips the search. The table is loaded before the storage is
    // opened, so a missing or broken one ends the start without touching the database.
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

  // Declared ahead of the services that are handed *db, so that it is destroyed after them when
  // main returns.
  std::unique_ptr<zws::Db> db;
  std::string dbError = o.database.empty() ? zws::OpenSqlite(o.dataDir + "/scores.db", db, o.dbConnections)
                                           : zws::OpenPostgres(o.database, o.dbConnections, db);
  if (!dbError.empty()) {
    std::fprintf(stderr, "zabberwick-server: %s\n", dbError.c_str());
    return 1;
  }
  // The identity service, when on, answers the server's own token checks.
  zws::Accounts accounts(*db);
  zws::DeviceFlow deviceFlow(*db, identity.flow);
  // Widening tokenDays first makes the whole product 64-bit: 25000 days are 2160000000 seconds,
  // more than a 32-bit int holds.
  identity.service.tokenLifetimeSeconds = int64_t{identity.tokenDays} * 24 * 3600;
  // The same two command line limits are given to the backend below, so one option sets both
  // services.
  identity.service.requestsPerMinute = o.requestsPerMinute;
  identity.service.deviceLoginsPerMinute = o.loginsPerMinute;
  zws::Identity identityService(accounts, deviceFlow, identity.service);
  zws::LoginDelay loginDelay(*db);
  // Built whether or not the identity service is on; the flag decides about its tables, the
  // backend's choice of Graph and the mounting of the routes. The limit on form posts is not named
  // here and keeps its default of 30 a minute.
  zws::IdentityRoutes identityRoutes(identityService, accounts, deviceFlow, loginDelay,
                                     {.plainHttp = o.plainHttp, .proxies = &proxies});
  if (identity.enabled) {
    // The list is built before the loop begins, so all three migrations run, in this order, even
    // when an earlier one fails; the first error in the list is then reported.
    for (std::string e : {accounts.Migrate(), deviceFlow.Migrate(), loginDelay.Migrate()}) {
      if (!e.empty()) {
        std::fprintf(stderr, "zabberwick-server: cannot set up the identity tables: %s\n", e.c_str());
        return 1;
      }
    }
  }
  // When serving with identity off, the check above has made sure that graphUrl is set. An account
  // command may arrive here without it and with an empty level table, which does no harm because
  // it uses this object just for the migration.
  zws::Backend backend(*db, identity.enabled ? zws::Graph(&identityService) : zws::Graph(o.graphUrl, o.graphCaFile), limits,
                       {.changeIdSeparators = o.separators,
                        .tokenLifetimeSeconds = o.tokenHours * 3600,
                        .requestsPerMinute = o.requestsPerMinute,
                        .loginsPerMinute = o.loginsPerMinute,
                        .boardCacheMillis = o.boardCacheMillis});
  if (std::string e = backend.Migrate(); !e.empty()) {
    std::fprintf(stderr, "zabberwick-server: cannot set up the database: %s\n", e.c_str());
    return 1;
  }
  // The commands end an account's backend logins too: the backend's tables
  // are made first.
  if (command) return zws::RunIdentityCommand(app, *db, identity);
  // Checked after the tables are made and before the port is opened, so that a database that
  // cannot take scores stops the start instead of failing requests later.
  if (std::string e = zws::CheckWritable(*db); !e.empty()) {
    std::fprintf(stderr, "zabberwick-server: the database cannot be written (%s); not starting\n", e.c_str());
    return 1;
  }

  // With --plain-http the whole block is skipped, and a given --cert and --key are not handed to
  // the server.
  if (!o.plainHttp) {
    if (o.cert.empty()) {
      o.cert = o.dataDir + "/server-cert.pem";
      o.key = o.dataDir + "/server-key.pem";
      // If either file is missing, both are made anew, because a certificate works only with its
      // own key. An existing pair is used as it is, so a --hostname added later has no effect
      // until the pair is made again.
      if (!std::filesystem::exists(o.cert) || !std::filesystem::exists(o.key)) {
        zws::CertSpec spec;
        spec.isCa = false;
        for (const std::string& h : o.hostnames) {
          // Certificates hold addresses and host names as different kinds of entry, and a client
          // that connects by address looks for an address entry.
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
    t.certFile = o.cert;
    t.keyFile = o.key;
  }

  for (std::string& origin : o.allowOrigins) {
    const std::string normal = zws::http::NormalOrigin(origin);
    if (normal.empty() || normal.find('/', normal.find("://") + 3) != std::string::npos) {
      std::fprintf(stderr, "zabberwick-server: --allow-origin %s is not an origin (scheme://host[:port])\n",
                   origin.c_str());
      return 2;
    }
    // Written back through the loop's reference, so that the CORS rules built next compare against
    // the normal form and not against the spelling on the command line.
    origin = normal;
  }
  const zws::http::Cors cors(o.allowOrigins);
  zws::http::StaticFiles web;
  if (!o.webDir.empty()) {
    if (std::string e = web.Open(o.webDir); !e.empty()) {
      std::fprintf(stderr, "zabberwick-server: %s\n", e.c_str());
      return 1;
    }
  }

  // The handlers hold references to backend and proxies. Routes are added before the server
  // starts, so the table does not change while requests are being matched.
  zws::http::Router s;
  // The client address goes along because a login has no account yet to count against; its limit
  // is per address.
  s.Post(R"(/\.auth/login/([A-Za-z]+))", [&](const zws::http::Request& req, zws::http::Response& res) {
    Send(res, backend.Login(req.matches[1], req.body, zws::ClientAddressOf(req, proxies)));
  });
  s.Post("/.auth/logout", [&](const zws::http::Request& req, zws::http::Response& res) {
    Send(res, backend.Logout(Token(req)));
  });
  s.Get("/health", [&](const zws::http::Request&, zws::http::Response& res) { Send(res, backend.Health()); });
  s.Get(R"(/tables/([A-Za-z]+))", [&](const zws::http::Request& req, zws::http::Response& res) {
    Send(res, backend.Query(req.matches[1], zws::QueryParams(req.target), Token(req)));
  });
  s.Post(R"(/tables/([A-Za-z]+))", [&](const zws::http::Request& req, zws::http::Response& res) {
    Send(res, backend.Insert(req.matches[1], req.body, Token(req)));
  });
  s.Post(R"(/api/([A-Za-z]+))", [&](const zws::http::Request& req, zws::http::Response& res) {
    Send(res, backend.Api(req.matches[1], req.body, Token(req)));
  });
  // Without the flag these paths are not routed, and a request for one falls through to the static
  // files.
  if (identity.enabled) identityRoutes.Mount(s);

  t.listen = o.listen;
  t.port = o.port;
  t.maxBodyBytes = o.maxBodyBytes;
  // These options are doubles, so they could not be bound to t directly as the thread and
  // connection counts were; --idle-seconds 0.5 arrives here as 500 ms.
  t.handshakeTimeout = Millis(o.handshakeSeconds);
  t.firstRequestTimeout = Millis(o.firstRequestSeconds);
  t.idleTimeout = Millis(o.idleSeconds);
  t.headerTimeout = Millis(o.headerSeconds);
  t.bodyTimeout = Millis(o.bodySeconds);
  t.writeTimeout = Millis(o.writeSeconds);
  // Each connection takes a file descriptor; so do the storage and the log.
  const long files = zws::http::RaiseOpenFileLimit();
  // Leaves 64 descriptors for everything that is not a client connection. With a limit of 1024
  // files, 5000 connections are lowered to 960. A result of 0 or less from the call leaves the
  // setting alone.
  if (files > 0 && t.maxConnections > files - 64) {
    zws::Log("--max-connections " + std::to_string(t.maxConnections) + " lowered to " + std::to_string(files - 64) +
             " (open file limit " + std::to_string(files) + ")");
    t.maxConnections = static_cast<int>(files - 64);
  }

  // Requests are answered on several handler threads, so what this function captures is shared
  // between them.
  zws::http::Server server(t, [&](zws::http::Request& req, zws::http::Response& res) {
    // Decided by the path alone, whatever the method. It keeps the CORS handling to the routes of
    // the API; static files get none of it.
    const bool api = s.Knows(req.path);
    // The first part that takes the request ends the chain: a CORS preflight, then a route, then a
    // static file. A request that all of them turn down gets 404. Preflight comes before Dispatch
    // so that it can answer on a path whose routes know other methods.
    if (!(api && cors.enabled() && cors.Preflight(req, res)) && !s.Dispatch(req, res) && !web.Serve(req, res))
      res.status = 404;
    // 0 means that no handler set a status. It is settled before the error test, the CORS headers
    // and the log line, which all come after it.
    if (res.status == 0) res.status = 200;
    // Gives a bare error a JSON body like those of the backend. An error that already has a body
    // or a file, such as a reply from a route, is left as it is.
    if (res.status >= 400 && res.body.empty() && res.file.empty()) {
      const char* what = res.status == 404 ? "not found" : "bad request";
      Send(res, zws::Backend::Error(res.status, what));
    }
    // Done after the error body is in place, so that errors carry the headers too; without them a
    // browser hides the answer from a page of another site.
    if (api && cors.enabled()) cors.Decorate(req, res);
    // A health check that fails is still logged.
    if (req.path == "/health" && res.status == 200) return;  // a load balancer asks every few seconds
    // Never headers or bodies; secrets in the query are redacted.
    zws::Log(req.method + " " + zws::RedactedTarget(req.target) + " " + std::to_string(res.status));
  });
  if (std::string e = server.Start(); !e.empty()) {
    std::fprintf(stderr, "zabberwick-server: %s\n", e.c_str());
    return 1;
  }

  // The port is asked from the server, after Start, because with --port 0 the system picks it and
  // o.port is still 0.
  std::printf("zabberwick-server: listening on %s://%s:%d (%s storage%s)\n", o.plainHttp ? "http" : "https",
              o.listen.c_str(), server.port(), db->kind(), identity.enabled ? ", identity service" : "");
  // Standard output to a pipe or a file is held in a buffer, and Run does not return until the
  // server stops, so a waiting script would not see the line without this.
  std::fflush(stdout);
  // SIGINT and SIGTERM stop it; the handlers in flight finish first.
  server.Run();
  zws::Log("stopped");
  return 0;
}
