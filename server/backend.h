#pragma once
// What the server does, apart from HTTP: logins by access token, table reads
// and inserts, and the custom API "RefreshFriends", each answered with a
// status and a JSON body. Thread-safe: request threads call it at once.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "server/board_cache.h"
#include "server/db.h"
#include "server/graph.h"
#include "server/level_limits.h"
#include "server/query.h"
#include "server/rate_limit.h"

namespace zws {

struct BackendConfig {
  std::string changeIdSeparators;  // three characters, the same as the game's
  int tokenLifetimeSeconds = 7 * 24 * 3600;
  int requestsPerMinute = 600;     // per account
  int loginsPerMinute = 30;        // per client address
  int boardCacheMillis = 1000;     // how long a leaderboard answer is kept (0: never)
};

struct Reply {
  int status = 200;
  std::string body;  // JSON
};

struct User {
  std::string userId;
  std::string facebookId;
  bool globalLeaderboard = true;
};

class Backend {
 public:
  Backend(Db& db, Graph graph, LevelLimits limits, BackendConfig config);
  // Creates the tables when missing. "" on success.
  std::string Migrate();

  Reply Login(const std::string& provider, const std::string& body, const std::string& clientAddress);
  // Ends the login of this authentication token.
  Reply Logout(const std::string& token);
  // 200 while the database answers (for a load balancer's checks), else 503.
  Reply Health();
  Reply Query(const std::string& table, const std::multimap<std::string, std::string>& params, const std::string& token);
  Reply Insert(const std::string& table, const std::string& body, const std::string& token);
  Reply Api(const std::string& name, const std::string& body, const std::string& token);

  static Reply Error(int status, const std::string& message);

 private:
  // The user holding token, or an error reply (401, 429).
  std::optional<User> Authenticate(const std::string& token, Reply& error);
  Reply RefreshFriends(const User& user, const std::string& body);
  Reply InsertHighscore(const User& user, const std::string& body);
  // Replaces the user's "Friends" rows with the Graph's friends; the count, or -1.
  int RebuildFriends(const User& user, const std::string& accessToken);

  Db& db_;
  Graph graph_;
  LevelLimits limits_;
  BackendConfig config_;
  RateLimit requests_;
  RateLimit logins_;
  BoardCache boards_;
  // Graph access tokens by user, kept in this process's memory only (never
  // stored), for "RefreshFriends".
  std::mutex tokensMutex_;
  std::map<std::string, std::string> graphTokens_;
};

}  // namespace zws
