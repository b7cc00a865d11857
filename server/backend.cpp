/*
 * Turns logins, table reads, score inserts and the friends refresh into SQL on the database, each
 * answered with a status and JSON. Login trades a Graph access token for a random token of the
 * server's own; Query, Insert and Api pass that token through Authenticate before they do their
 * work. Login also leaves behind the friends rows and the in-memory Graph token that
 * RefreshFriends uses later. Leaderboard reads open to everyone go through boards_, and a stored
 * higher score drops the matching answers there. Migrate has to succeed once before the other
 * table calls can work.
 */
#include "server/backend.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

#include "online/change_id.h"
#include "online/row_json.h"
#include "server/client_address.h"
#include "server/log.h"
#include "server/secret.h"

namespace zws {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// The column names must match the quoted ones in kSchema, and the types decide how RowJson writes
// each value. Query and InsertHighscore share this one object; Query also compares its address to
// choose the scope.
const TableDef kHighscores{"AllTimeHighscores", "highscores",
                           {{"id"}, {"createdAt"}, {"updatedAt"}, {"version"}, {"deleted", ColumnType::Bool},
                            {"revision", ColumnType::Int}, {"scene", ColumnType::Int}, {"level", ColumnType::Int},
                            {"score", ColumnType::Int}, {"userId"}, {"facebookId"}, {"changeId"}, {"testData"}}};
const TableDef kFriends{"Friends", "friends",
                        {{"id"}, {"createdAt"}, {"updatedAt"}, {"version"}, {"deleted", ColumnType::Bool},
                         {"userId"}, {"facebookId"}, {"facebookFriendId"}, {"facebookFriendName"}, {"testData"}}};

// IF NOT EXISTS lets the whole list run again on a filled database, but it also means that a
// column added here does not reach a table that already exists. The UNIQUE constraints carry
// logic: ON CONFLICT in Login needs the one on facebook_id, and ON CONFLICT in InsertHighscore
// needs the one on userId, scene and level.
const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS users (id TEXT PRIMARY KEY, facebook_id TEXT NOT NULL UNIQUE, "
    "name TEXT NOT NULL, global_leaderboard INTEGER NOT NULL DEFAULT 1)",
    "CREATE TABLE IF NOT EXISTS tokens (token_hash TEXT PRIMARY KEY, user_id TEXT NOT NULL, expires_at BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS highscores (\"id\" TEXT PRIMARY KEY, \"createdAt\" TEXT NOT NULL, "
    "\"updatedAt\" TEXT NOT NULL, \"version\" TEXT NOT NULL, \"deleted\" INTEGER NOT NULL DEFAULT 0, "
    "\"revision\" INTEGER NOT NULL, \"scene\" INTEGER NOT NULL, \"level\" INTEGER NOT NULL, "
    "\"score\" INTEGER NOT NULL, \"userId\" TEXT NOT NULL, \"facebookId\" TEXT NOT NULL, "
    "\"changeId\" TEXT NOT NULL, \"testData\" TEXT NOT NULL, UNIQUE (\"userId\", \"scene\", \"level\"))",
    "CREATE INDEX IF NOT EXISTS highscores_board ON highscores (\"scene\", \"level\", \"score\")",
    // The leaderboard's order (best first, the earlier of equal scores first).
    "CREATE INDEX IF NOT EXISTS highscores_rank ON highscores (\"scene\", \"level\", \"score\" DESC, \"updatedAt\")",
    "CREATE INDEX IF NOT EXISTS tokens_expiry ON tokens (expires_at)",
    "CREATE TABLE IF NOT EXISTS friends (\"id\" TEXT PRIMARY KEY, \"createdAt\" TEXT NOT NULL, "
    "\"updatedAt\" TEXT NOT NULL, \"version\" TEXT NOT NULL, \"deleted\" INTEGER NOT NULL DEFAULT 0, "
    "\"userId\" TEXT NOT NULL, \"facebookId\" TEXT NOT NULL, \"facebookFriendId\" TEXT NOT NULL, "
    "\"facebookFriendName\" TEXT NOT NULL, \"testData\" TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS friends_user ON friends (\"userId\")",
    "CREATE INDEX IF NOT EXISTS tokens_user ON tokens (user_id)",
};

// Unix seconds, the unit of tokens.expires_at.
int64_t Now() { return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count(); }

// UTC with zero-padded fields, so that comparing the texts also compares the times; the updatedAt
// part of highscores_rank relies on this. 7 milliseconds print as ".007".
std::string IsoNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  const int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm tm{};
  // The reentrant form, because request threads may be in here at the same time.
  gmtime_r(&t, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
  return buf;
}

// One database row as a JSON object, typed by the table's columns.
ordered_json RowJson(const TableDef& t, const DbResult& r, size_t i) {
  // The ordered kind keeps the keys in the order of the result's columns.
  ordered_json o;
  for (size_t c = 0; c < r.columns.size(); ++c) {
    const Column* col = t.Find(r.columns[c]);
    const auto& v = r.rows[i][c];
    // A NULL value and a column the table definition does not know both become JSON null, the
    // latter under the name the database gave.
    if (!col || !v) {
      o[r.columns[c]] = nullptr;
    } else if (col->type == ColumnType::Int) {
      o[col->name] = std::stoll(*v);
    } else if (col->type == ColumnType::Bool) {
      // Accepts the spellings of false as a number, a letter or a word; other values, such as "1"
      // or "t", count as true.
      o[col->name] = *v != "0" && *v != "f" && *v != "false";
    } else {
      o[col->name] = *v;
    }
  }
  return o;
}

// Compact output. The replace handler puts U+FFFD in place of invalid UTF-8, where the default
// handler would throw in the middle of a reply.
std::string Dump(const ordered_json& j) { return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace); }

}  // namespace

Reply Backend::Error(int status, const std::string& message) {
  ordered_json j;
  j["error"] = message;
  return {status, Dump(j)};
}

// The limits and the cache read config_, not the parameter, which has been moved from by then.
// This depends on config_ being declared before them in the class, since members are initialised
// in declaration order.
Backend::Backend(Db& db, Graph graph, LevelLimits limits, BackendConfig config)
    : db_(db),
      graph_(std::move(graph)),
      limits_(std::move(limits)),
      config_(std::move(config)),
      requests_(config_.requestsPerMinute),
      logins_(config_.loginsPerMinute),
      boards_(config_.boardCacheMillis) {}

// Stops at the first failing statement and returns its error. Those before it stay done, and a
// later run passes over them.
std::string Backend::Migrate() {
  for (const char* sql : kSchema) {
    DbResult r = db_.Exec(sql);
    if (!r.ok) return r.error;
  }
  return "";
}

// The limit comes first, so that refused and malformed attempts count too and no Graph call is
// made for a client over it. It goes by address because no user is known yet.
Reply Backend::Login(const std::string& provider, const std::string& body, const std::string& clientAddress) {
  if (!logins_.Allow("login:" + AddressKey(clientAddress))) return Error(429, "too many logins; try again later");
  if (provider != "facebook") return Error(404, "unknown login provider");
  // With exceptions turned off, broken JSON gives a discarded value, which fails the is_object
  // test below and ends in the 400.
  json j = json::parse(body, nullptr, false);
  if (!j.is_object() || !j.contains("access_token") || !j["access_token"].is_string() ||
      j["access_token"].get<std::string>().empty())
    return Error(400, "the body must be {\"access_token\": \"...\"}");
  const std::string accessToken = j["access_token"].get<std::string>();
  if (!graph_.configured()) return Error(503, "this server has no Graph address set (--graph-url)");
  std::string why;
  std::optional<GraphUser> me = graph_.Me(accessToken, why);
  if (!me) {
    Log("login refused: " + why);
    // The status hangs on the wording from Graph::Me: a reason containing "refused" gives 401, any
    // other 502. Rewording that text changes what clients see.
    return Error(why.find("refused") != std::string::npos ? 401 : 502, why);
  }

  DbResult found = db_.Exec("SELECT id, global_leaderboard FROM users WHERE facebook_id = ?", {me->id});
  if (!found.ok) return Error(500, "storage error");
  std::string userId;
  if (found.rows.empty()) {
    // Two first logins of one player may both find no row. DO NOTHING then lets the second insert
    // pass without effect, and the SELECT after it gives both logins the id that was stored, which
    // is why the id made here is not used directly.
    userId = "sid:" + RandomHex(16);
    DbResult ins = db_.Exec(
        "INSERT INTO users (id, facebook_id, name, global_leaderboard) VALUES (?, ?, ?, 1) "
        "ON CONFLICT (facebook_id) DO NOTHING",
        {userId, me->id, me->name});
    if (!ins.ok) return Error(500, "storage error");
    found = db_.Exec("SELECT id FROM users WHERE facebook_id = ?", {me->id});
    if (!found.ok || found.rows.empty()) return Error(500, "storage error");
  }
  userId = *found.rows[0][0];

  const std::string token = RandomHex(32);
  // Housekeeping whose result is not checked: Authenticate compares expires_at itself, so an
  // expired row left behind still opens nothing.
  db_.Exec("DELETE FROM tokens WHERE expires_at < ?", {Now()});
  // The table gets the hash and the client gets the token, so a lookup has to hash what the client
  // sends in the same way.
  DbResult saved = db_.Exec("INSERT INTO tokens (token_hash, user_id, expires_at) VALUES (?, ?, ?)",
                            {Sha256Hex(token), userId, Now() + config_.tokenLifetimeSeconds});
  if (!saved.ok) return Error(500, "storage error");
  {
    // The lock covers just the map write and ends before RebuildFriends, so other logins do not
    // wait for this one's Graph call. A newer login replaces the user's earlier Graph token.
    std::lock_guard lock(tokensMutex_);
    graphTokens_[userId] = accessToken;
  }
  // The friends list is rebuilt at every login too, so that a server process
  // that never saw this login still has recent rows.
  RebuildFriends(User{userId, me->id, true}, accessToken);
  Log("login: user " + userId + " (facebook id " + me->id + ")");
  ordered_json out;
  out["authenticationToken"] = token;
  out["user"]["userId"] = userId;
  out["user"]["facebookId"] = me->id;  // the id the game's rows must carry
  return {200, Dump(out)};
}

// Ends this one login; others of the same user keep their own rows. An unknown token also gets
// 200, because deleting no rows is not an error.
Reply Backend::Logout(const std::string& token) {
  if (token.empty()) return Error(401, "log in first (X-ZUMO-AUTH)");
  DbResult r = db_.Exec("DELETE FROM tokens WHERE token_hash = ?", {Sha256Hex(token)});
  if (!r.ok) return Error(500, "storage error");
  return {200, "{}"};
}

Reply Backend::Health() {
  DbResult r = db_.Exec("SELECT 1");
  if (!r.ok) return Error(503, "storage unavailable");
  return {200, R"({"status":"ok"})"};
}

// Looks the token up by its hash and joins the user in the same query, so a changed
// global_leaderboard applies from the next request. On nullopt, error holds the reply to send:
// 401, 429, or 500 when the database fails.
std::optional<User> Backend::Authenticate(const std::string& token, Reply& error) {
  if (token.empty()) {
    error = Error(401, "log in first (X-ZUMO-AUTH)");
    return std::nullopt;
  }
  const std::string hash = Sha256Hex(token);
  DbResult r = db_.Exec(
      "SELECT u.id, u.facebook_id, u.global_leaderboard FROM tokens t JOIN users u ON u.id = t.user_id "
      "WHERE t.token_hash = ? AND t.expires_at >= ?",
      {hash, Now()});
  if (!r.ok) {
    error = Error(500, "storage error");
    return std::nullopt;
  }
  if (r.rows.empty()) {
    error = Error(401, "unknown or expired authentication token");
    return std::nullopt;
  }
  // None of the three values can be null: two columns are NOT NULL, and the id has just been
  // matched by the join.
  User user{*r.rows[0][0], *r.rows[0][1], *r.rows[0][2] != "0"};
  // Counted per account, and only once the token is known to be one: made-up
  // tokens make no buckets.
  if (!requests_.Allow("user:" + user.userId)) {
    error = Error(429, "too many requests; slow down");
    return std::nullopt;
  }
  return user;
}

Reply Backend::Query(const std::string& table, const std::multimap<std::string, std::string>& params,
                     const std::string& token) {
  Reply err;
  std::optional<User> user = Authenticate(token, err);
  if (!user) return err;
  const TableDef* t = table == kHighscores.name ? &kHighscores : table == kFriends.name ? &kFriends : nullptr;
  if (!t) return Error(404, "unknown table");
  ParsedQuery q;
  if (std::string why = ParseQuery(*t, params, q); !why.empty()) return Error(400, why);

  // Stays empty just for high scores read by a user with globalLeaderboard set; that emptiness is
  // also what lets the answer be shared below.
  std::string scope;
  std::vector<DbParam> scopeParams;
  if (t == &kFriends) {
    // A player reads only their own friends.
    scope = "\"userId\" = ?";
    scopeParams = {user->userId};
  } else if (!user->globalLeaderboard) {
    // Friends-only leaderboards: the player's own rows and their friends' rows.
    scope = "\"userId\" = ? OR \"facebookId\" IN (SELECT \"facebookFriendId\" FROM friends WHERE \"userId\" = ?)";
    scopeParams = {user->userId, user->userId};
  }
  std::vector<DbParam> sqlParams;
  const std::string sql = BuildSelect(*t, q, scope, scopeParams, 1000, sqlParams);
  // Everyone's leaderboard reads the same rows for the same query.
  const bool shared = t == &kHighscores && scope.empty() && boards_.enabled();
  std::string key;
  int64_t scene = -1, level = -1;
  uint64_t epoch = 0;
  if (shared) {
    // The values are bound apart from the SQL text, so they must be part of the key. The separator
    // keeps them distinct: without it, 1 and 23 would give the same key as 12 and 3.
    key = sql;
    for (const DbParam& p : sqlParams)
      key += '\x1f' + (std::holds_alternative<int64_t>(p) ? std::to_string(std::get<int64_t>(p)) : std::get<std::string>(p));
    // Finds the level the answer belongs to, for Drop. A filter on scene 2 alone leaves level at
    // -1, and such an answer is dropped by a higher score on any level.
    for (const ParsedQuery::Condition& c : q.filter) {
      if (!std::holds_alternative<int64_t>(c.value)) continue;
      if (c.column->name == "scene") scene = std::get<int64_t>(c.value);
      if (c.column->name == "level") level = std::get<int64_t>(c.value);
    }
    if (std::optional<std::string> kept = boards_.Get(key)) return {200, std::move(*kept)};
    // Must be read before the query runs. If a higher score arrives meanwhile, Drop moves the
    // epoch from, say, 4 to 5, and Put turns away the answer marked 4. Read after the query, it
    // would let old rows be kept as new.
    epoch = boards_.Epoch();
  }
  DbResult r = db_.Exec(sql, sqlParams);
  if (!r.ok) {
    Log("query failed: " + r.error);
    return Error(500, "storage error");
  }
  ordered_json arr = ordered_json::array();
  for (size_t i = 0; i < r.rows.size(); ++i) arr.push_back(RowJson(*t, r, i));
  std::string body = Dump(arr);
  if (shared) boards_.Put(key, scene, level, body, epoch);
  return {200, std::move(body)};
}

Reply Backend::Insert(const std::string& table, const std::string& body, const std::string& token) {
  Reply err;
  std::optional<User> user = Authenticate(token, err);
  if (!user) return err;
  if (table == kFriends.name) return Error(405, "the server writes the Friends rows (RefreshFriends)");
  if (table != kHighscores.name) return Error(404, "unknown table");
  return InsertHighscore(*user, body);
}

// Checks from the form of the row to its meaning: 400 for a malformed row, 403 for another
// player's id, 422 for an impossible level or score. Whether the score beats the held one is left
// to the single SQL statement, so two inserts at once cannot both decide on an old value.
Reply Backend::InsertHighscore(const User& user, const std::string& body) {
  json j = json::parse(body, nullptr, false);
  HighscoreDataModel row;
  row.testData = "";
  if (!j.is_object() || !FromJson(j, row)) return Error(400, "the body is not a high-score row");
  // Asked of the JSON itself, because the filled row does not show whether a field was sent.
  for (const char* key : {"scene", "level", "score", "changeId"})
    if (!j.contains(key)) return Error(400, std::string("the row has no ") + key);
  if (row.facebookId.empty())
    return Error(400, "the row has no facebookId (its changeId must be made over the player's id)");
  if (row.facebookId != user.facebookId) return Error(403, "the row's facebookId is not the logged-in player's");
  // Recomputed from the row's own values, so a changed score needs a new changeId. The configured
  // separators go into it: if they differ from the game's, its rows fail here.
  if (ChangeId(row.facebookId, row.scene, row.level, row.score, config_.changeIdSeparators) != row.changeId)
    return Error(400, "changeId does not match the row");
  // No maximum means no such level. Both ends of the range are allowed: with a maximum of 5000, 0
  // and 5000 pass while -1 and 5001 get 422.
  const std::optional<int> max = limits_.MaxScore(row.scene, row.level);
  if (!max)
    return Error(422, "scene " + std::to_string(row.scene) + " level " + std::to_string(row.level) + " is not a level");
  if (row.score < 0 || row.score > *max)
    return Error(422, "score " + std::to_string(row.score) + " is not possible on scene " + std::to_string(row.scene) +
                          " level " + std::to_string(row.level));

  // A new row gets this one time as both createdAt and updatedAt. When a row is replaced, id and
  // createdAt are not in the SET list and so keep their first values.
  const std::string now = IsoNow();
  // Only a higher score replaces the one held; otherwise no row comes back.
  DbResult r = db_.Exec(
      "INSERT INTO highscores (\"id\", \"createdAt\", \"updatedAt\", \"version\", \"deleted\", \"revision\", \"scene\", "
      "\"level\", \"score\", \"userId\", \"facebookId\", \"changeId\", \"testData\") "
      "VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?) "
      "ON CONFLICT (\"userId\", \"scene\", \"level\") DO UPDATE SET \"score\" = excluded.\"score\", "
      "\"updatedAt\" = excluded.\"updatedAt\", \"version\" = excluded.\"version\", \"changeId\" = excluded.\"changeId\", "
      "\"revision\" = excluded.\"revision\", \"facebookId\" = excluded.\"facebookId\", \"testData\" = excluded.\"testData\" "
      "WHERE excluded.\"score\" > highscores.\"score\" "
      "RETURNING \"id\", \"createdAt\", \"updatedAt\", \"version\", \"deleted\", \"revision\", \"scene\", \"level\", "
      "\"score\", \"userId\", \"facebookId\", \"changeId\", \"testData\"",
      {RandomHex(16), now, now, RandomHex(6), int64_t{row.revision}, int64_t{row.scene}, int64_t{row.level},
       int64_t{row.score}, user.userId, user.facebookId, row.changeId, row.testData.empty() ? "false" : row.testData});
  if (!r.ok) {
    Log("insert failed: " + r.error);
    return Error(500, "storage error");
  }
  // With 900 held, a score of 900 or 850 fails the WHERE and ends here, while 901 is stored and
  // returned.
  if (r.rows.empty()) return Error(409, "the server holds an equal or higher score");
  // Has to follow the write: dropped earlier, a reader could fetch the old rows under the new
  // epoch and have them kept.
  boards_.Drop(row.scene, row.level);
  return {201, Dump(RowJson(kHighscores, r, 0))};
}

Reply Backend::Api(const std::string& name, const std::string& body, const std::string& token) {
  Reply err;
  std::optional<User> user = Authenticate(token, err);
  if (!user) return err;
  if (name != "RefreshFriends") return Error(404, "unknown API");
  return RefreshFriends(*user, body);
}

// Asks the Graph before deleting anything, so when that fails the user's present rows stay and the
// answer is -1. An empty friends list is a success: it clears the rows and gives 0.
int Backend::RebuildFriends(const User& user, const std::string& accessToken) {
  std::string why;
  std::optional<std::vector<GraphUser>> friends = graph_.Friends(accessToken, why);
  if (!friends) {
    Log("friends of user " + user.userId + " not refreshed: " + why);
    return -1;
  }
  const std::string now = IsoNow();
  db_.Exec("DELETE FROM friends WHERE \"userId\" = ?", {user.userId});
  for (const GraphUser& f : *friends) {
    db_.Exec(
        "INSERT INTO friends (\"id\", \"createdAt\", \"updatedAt\", \"version\", \"deleted\", \"userId\", "
        "\"facebookId\", \"facebookFriendId\", \"facebookFriendName\", \"testData\") VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?, ?)",
        {RandomHex(16), now, now, RandomHex(6), user.userId, user.facebookId, f.id, f.name, std::string("false")});
  }
  return static_cast<int>(friends->size());
}

Reply Backend::RefreshFriends(const User& user, const std::string& body) {
  json j = json::parse(body, nullptr, false);
  if (!j.is_object() || !j.contains("globalLeaderboard") || !j["globalLeaderboard"].is_boolean())
    return Error(400, "the body must be {\"globalLeaderboard\": true|false}");
  const bool global = j["globalLeaderboard"].get<bool>();
  std::string accessToken;
  {
    // Copies the token out, so the lock is not held during the database and Graph calls. There is
    // no entry if this process has not seen the user log in since it started.
    std::lock_guard lock(tokensMutex_);
    auto it = graphTokens_.find(user.userId);
    if (it != graphTokens_.end()) accessToken = it->second;
  }
  // The choice is saved before the friends are fetched, so it holds even if the Graph fails.
  if (!db_.Exec("UPDATE users SET global_leaderboard = ? WHERE id = ?", {int64_t{global}, user.userId}).ok)
    return Error(500, "storage error");

  // -1 stands for a missing Graph token as well as a failed Graph call; both still answer 200,
  // with the message that the friends were kept.
  const int count = accessToken.empty() ? -1 : RebuildFriends(user, accessToken);
  ordered_json out;
  out["message"] = count >= 0 ? "friends refreshed: " + std::to_string(count) : "friends kept: log in again to refresh them";
  out["title"] = global ? "Leaderboard of everyone" : "Leaderboard of friends";
  return {200, Dump(out)};
}

}  // namespace zws
