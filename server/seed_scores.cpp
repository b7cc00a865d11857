/*
 * Takes the seed-scores word out of the command line, parses the remaining options and writes
 * made-up players into the chosen database. The level's best possible score is looked up first,
 * because every score is a share of it. Then each player passes through the same chain: an
 * account, a backend user tied to it by facebook_id, a score row tied to both, and perhaps a
 * friendship. Rows that exist already are kept, so a run that broke off can be started again and
 * carries on through the players it had made.
 */
#include "server/seed_scores.h"

#include <CLI/CLI.hpp>
#include <openssl/rand.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "online/change_id.h"
#include "server/accounts.h"
#include "server/backend.h"
#include "server/db.h"
#include "server/level_limits.h"
#include "server/startup_checks.h"

namespace zws {
namespace {

constexpr const char* kFirstNames[] = {"Ada",   "Bea",  "Cyd",  "Dot",   "Eli",  "Fay",  "Gus",  "Hal",  "Ivy", "Jo",
                                       "Kit",   "Lou",  "Max",  "Ned",   "Oli",  "Pip",  "Quin", "Ray",  "Sal", "Tess",
                                       "Uma",   "Vic",  "Wren", "Xan",   "Yara", "Zed"};
constexpr const char* kSurnames[] = {"Quill", "Marsh", "Thorn", "Vale", "Brook", "Finch", "Hollow", "Reed"};

// Writes each byte as two digits, high half first: 0xAF becomes "af". Hex(24) is therefore 48
// characters long.
std::string Hex(size_t bytes) {
  std::vector<unsigned char> raw(bytes);
  RAND_bytes(raw.data(), static_cast<int>(bytes));
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : raw) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

// UTC time as fixed-width text, so comparing two stamps as text also compares them as times. The
// milliseconds are always written as 000.
std::string IsoNow(int secondsAgo) {
  const std::time_t t = std::time(nullptr) - secondsAgo;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.000Z", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

// For a run that stops after its command line was accepted: exit status 1, against 2 from Usage.
// Rows written before the failure stay.
int Fail(const std::string& what) {
  std::fprintf(stderr, "zabberwick-server seed-scores: %s\n", what.c_str());
  return 1;
}

// A bad command line: exit status 2, as every command of the server.
int Usage(const std::string& what) {
  std::fprintf(stderr, "zabberwick-server seed-scores: %s\n", what.c_str());
  return 2;
}

int RunSeedScores(int argc, char** argv) {
  std::string dataDir = "zabberwick-server-data";
  std::string database;
  std::string levelLimits;  // empty: found beside the binary or in the data folder
  std::string separators = std::string(kDefaultChangeIdSeparators);
  std::string friendsOf;
  int scene = 1, level = 1, players = 200, friends = 5;
  CLI::App app{"Fills one level's leaderboard with made-up players (accounts seed-001 ..., their scores)",
               "zabberwick-server seed-scores"};
  app.add_option("--scene", scene, "Scene of the level")->check(CLI::Range(1, 4))->capture_default_str();
  app.add_option("--level", level, "Level")->check(CLI::Range(1, 9))->capture_default_str();
  app.add_option("--players", players, "How many players")->check(CLI::Range(1, 5000))->capture_default_str();
  app.add_option("--friends-of", friendsOf, "An account made friends with the first --friends players");
  app.add_option("--friends", friends, "How many players --friends-of gets as friends")
      ->check(CLI::Range(0, 5000))
      ->capture_default_str();
  app.add_option("--data-dir", dataDir, "The server's data folder (its SQLite file)")->capture_default_str();
  app.add_option("--database", database, "A PostgreSQL URL instead (or ZABBERWICK_DATABASE_URL)")
      ->envname("ZABBERWICK_DATABASE_URL");
  app.add_option("--level-limits", levelLimits,
                 "Best possible score of each level (JSON); default: level_limits.json in the data folder, beside the binary or in ../share/zabberwick-server");
  app.add_option("--change-id-separators", separators, "The three changeId separators, as the server's")
      ->capture_default_str();
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 also throws for --help, where exit prints the help and gives 0. Its various codes for
    // real errors are all turned into 2.
    return app.exit(e) == 0 ? 0 : 2;
  }
  if (separators.size() != 3) return Usage("--change-id-separators must be three characters");
  // Nothing is written before every check passed: a --friends-of account
  // that does not exist refuses the run before any player is made.
  const std::string noFriend = "no account '" + friendsOf + "' for --friends-of (make it first: accounts add)";
  // Without a SQLite file there can be no such account, and opening the database first would leave
  // a new file behind. When the file exists, or the database is PostgreSQL, the account is looked
  // up after the migrations instead.
  if (!friendsOf.empty() && database.empty() && !std::filesystem::exists(dataDir + "/scores.db")) return Fail(noFriend);

  if (levelLimits.empty()) levelLimits = FindLevelLimits(dataDir);
  if (levelLimits.empty()) return Fail("level limits: no level_limits.json found (give --level-limits)");
  LevelLimits limits;
  if (std::string e = limits.Load(levelLimits); !e.empty()) return Fail("level limits: " + e);
  // A level missing from the table counts as 0 here, so it is refused by the same test as a level
  // whose best score is 0.
  const int max = limits.MaxScore(scene, level).value_or(0);
  if (max <= 0) return Fail("scene " + std::to_string(scene) + " level " + std::to_string(level) + " allows no score");

  if (database.empty())
    if (std::string e = PrepareDataDir(dataDir); !e.empty()) return Fail(e);
  std::unique_ptr<Db> db;
  const std::string dbError = database.empty() ? OpenSqlite(dataDir + "/scores.db", db) : OpenPostgres(database, 1, db);
  if (!dbError.empty()) return Fail(dbError);
  // Both objects work on the one connection in db, which has to outlive them. Their migrations
  // come before the first query because a new database has no tables yet.
  Backend backend(*db, Graph(std::string(), std::string()), limits, {.changeIdSeparators = separators});
  Accounts accounts(*db);
  for (std::string e : {backend.Migrate(), accounts.Migrate()})
    if (!e.empty()) return Fail("cannot set up the database: " + e);
  if (!friendsOf.empty()) {
    std::string error;
    const std::optional<Account> friendAccount = accounts.ByName(friendsOf, error);
    if (!error.empty()) return Fail("storage error: " + error);
    if (!friendAccount) return Fail(noFriend);
  }

  // Started at the opposite ends, so the first player's score replaces both; scores are clamped to
  // 0..max.
  int low = max, high = 0;
  for (int i = 0; i < players; ++i) {
    char name[32];
    // Three digits are a minimum, not a limit: player 1 is seed-001 and player 1000 is seed-1000.
    // The name depends on the index alone, which is how a later run finds the same accounts.
    std::snprintf(name, sizeof name, "seed-%03d", i + 1);
    const size_t nf = std::size(kFirstNames), ns = std::size(kSurnames);
    // The first name changes with every player, the surname after each 26: index 0 is Ada Quill,
    // 25 is Zed Quill, 26 is Ada Marsh. The 208 pairs then repeat, so index 208 is Ada Quill
    // again; only the account name is unique.
    const std::string display = std::string(kFirstNames[static_cast<size_t>(i) % nf]) + " " +
                                kSurnames[(static_cast<size_t>(i) / nf) % ns];
    std::string error;
    std::optional<Account> account = accounts.ByName(name, error);
    if (!error.empty()) return Fail("storage error: " + error);
    if (!account) {
      Account made;
      // Nobody logs in as a seeded player: a random password no one knows.
      // It is far too long to guess, so one round of the hash keeps it as
      // safe as the slow default would, and 200 players seed in a moment.
      if (std::string e = accounts.Add(name, Hex(24), display, &made, 1); !e.empty()) return Fail(e);
      account = made;
    }
    // A backend user for the account, as its first login would make.
    DbResult user = db->Exec(
        "INSERT INTO users (id, facebook_id, name, global_leaderboard) VALUES (?, ?, ?, 1) "
        "ON CONFLICT (facebook_id) DO NOTHING",
        {"sid:" + Hex(16), account->id, account->displayName});
    // The id is read back rather than taken from the insert: when the user existed already, the
    // insert did nothing and the row kept its earlier id, which the score row must refer to.
    DbResult found = db->Exec("SELECT id FROM users WHERE facebook_id = ?", {account->id});
    if (!user.ok || !found.ok || found.rows.empty() || !found.rows[0][0]) return Fail("storage error: " + user.error + found.error);
    const std::string userId = *found.rows[0][0];

    // Scores fall evenly from 95% of the best possible to 20% of it, so the
    // lower ones are below the level's winning score (half the best).
    const double share = players == 1 ? 0.95 : 0.95 - 0.75 * static_cast<double>(i) / (players - 1);
    // With 5 players and a best score of 1000, index 0 gets 950, index 2 gets 575 and index 4 gets
    // 200. A single player has a fixed share because players - 1 would be zero as the divisor.
    const int score = std::clamp(static_cast<int>(std::lround(max * share)), 0, max);
    low = std::min(low, score);
    high = std::max(high, score);
    // The age shrinks as the index grows: of 200 players the first is stamped 200 seconds ago and
    // the last 1 second ago.
    const std::string stamp = IsoNow(players - i);  // equal scores keep the seeding order
    // The conflict clause covers one user's score on one level, so a second run leaves the stored
    // row untouched, even when another --players value would now give that player a different
    // score.
    DbResult row = db->Exec(
        "INSERT INTO highscores (\"id\", \"createdAt\", \"updatedAt\", \"version\", \"deleted\", \"revision\", \"scene\", "
        "\"level\", \"score\", \"userId\", \"facebookId\", \"changeId\", \"testData\") "
        "VALUES (?, ?, ?, ?, 0, 1, ?, ?, ?, ?, ?, ?, 'false') "
        "ON CONFLICT (\"userId\", \"scene\", \"level\") DO NOTHING",
        {Hex(16), stamp, stamp, Hex(6), int64_t{scene}, int64_t{level}, int64_t{score}, userId, account->id,
         ChangeId(account->id, scene, level, score, separators)});
    if (!row.ok) return Fail("storage error: " + row.error);
    if (!friendsOf.empty() && i < friends) {
      const std::string e = accounts.AddFriends(friendsOf, name);
      // An error containing "already" is taken to mean that the friendship exists, which a
      // repeated run has to expect. This depends on the wording used by AddFriends.
      if (!e.empty() && e.find("already") == std::string::npos) return Fail(e);
    }
  }
  std::printf("seeded %d players on scene %d level %d, scores %d down to %d (the winning score is %d)%s\n", players,
              scene, level, high, low, max / 2,
              friendsOf.empty() ? "" : (", " + std::to_string(std::min(friends, players)) + " of them friends of " +
                                        Accounts::NormalName(friendsOf)).c_str());
  return 0;
}

}  // namespace

// Looks for the word from argv[1] on and takes the first match. When there is none, status is left
// as it was.
bool SeedScoresChosen(int argc, char** argv, int& status) {
  int at = -1;
  for (int i = 1; i < argc && at < 0; ++i)
    if (std::string(argv[i]) == "seed-scores") at = i;
  if (at < 0) return false;
  // Only the command word is dropped. argv[0] stays in front because the parser takes the first
  // entry as the program's name, and options from both sides of the word keep their order.
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i)
    if (i != at) rest.push_back(argv[i]);
  status = RunSeedScores(static_cast<int>(rest.size()), rest.data());
  return true;
}

}  // namespace zws
