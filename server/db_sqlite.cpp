// SQLite storage: one file in WAL mode, one writer connection under a lock
// and a pool of reader connections beside it (WAL lets readers run while the
// writer commits). Each connection keeps its prepared statements.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "server/db.h"
#include "server/log.h"

namespace zws {
namespace {

// Statements kept prepared per connection; more distinct texts than this are
// prepared for one use (query shapes come partly from the client).
constexpr size_t kMaxCachedStatements = 256;

// One connection and its prepared statements; used by one thread at a time.
class Connection {
 public:
  // Takes ownership of db; the destructor closes it.
  explicit Connection(sqlite3* db) : db_(db) {}
  ~Connection() {
    // Statements go first: sqlite3_close refuses a connection that still has unfinalized ones.
    for (auto& [sql, st] : statements_) sqlite3_finalize(st);
    sqlite3_close(db_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Finds the statement in the cache or prepares it, binds, steps to the end and copies the values
  // out, so the result does not depend on the statement afterwards. If a step fails, ok is false
  // but the rows read before it stay in the result.
  DbResult Exec(const std::string& sql, const std::vector<DbParam>& params) {
    DbResult r;
    bool cached = true;
    sqlite3_stmt* st = nullptr;
    if (auto it = statements_.find(sql); it != statements_.end()) {
      st = it->second;
    } else {
      if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK) {
        r.ok = false;
        r.error = sqlite3_errmsg(db_);
        sqlite3_finalize(st);
        return r;
      }
      // At the limit nothing is evicted: the new statement is used once and finalized below.
      cached = statements_.size() < kMaxCachedStatements;
      if (cached) statements_.emplace(sql, st);
    }
    for (size_t i = 0; i < params.size(); ++i) {
      const int idx = static_cast<int>(i + 1);
      if (auto* n = std::get_if<int64_t>(&params[i])) {
        sqlite3_bind_int64(st, idx, *n);
      } else {
        const std::string& s = std::get<std::string>(params[i]);
        // SQLITE_TRANSIENT makes SQLite copy the text, so a cached statement never points into
        // params.
        sqlite3_bind_text(st, idx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      }
    }
    const int cols = sqlite3_column_count(st);
    for (int c = 0; c < cols; ++c) r.columns.emplace_back(sqlite3_column_name(st, c));
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      auto& row = r.rows.emplace_back();
      for (int c = 0; c < cols; ++c) {
        if (sqlite3_column_type(st, c) == SQLITE_NULL) {
          row.emplace_back(std::nullopt);
        } else {
          // Text before length: sqlite3_column_text may convert the value, and
          // sqlite3_column_bytes then reports the size of the converted text. Using that size
          // keeps embedded zero bytes.
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
          row.emplace_back(std::string(text, static_cast<size_t>(sqlite3_column_bytes(st, c))));
        }
      }
    }
    if (rc != SQLITE_DONE) {
      r.ok = false;
      r.error = sqlite3_errmsg(db_);
    }
    if (cached) {
      // A statement must be reset before it can be bound again, and one left mid-way could hold a
      // read transaction open. Clearing the bindings keeps old parameters out of the next call.
      sqlite3_reset(st);
      sqlite3_clear_bindings(st);
    } else {
      sqlite3_finalize(st);
    }
    return r;
  }

 private:
  sqlite3* db_;
  std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

// The file holds password and token hashes: it is made readable by its
// owner only (SQLite gives its -wal and -shm files the same mode), and an
// older one that others could read is made so.
std::string MakePrivate(const std::string& path) {
  struct stat existing {};
  if (::stat(path.c_str(), &existing) != 0) {
    // O_EXCL with 0600 means a new file never has wider rights, not even briefly. If another
    // process creates it first (EEXIST), the loop below still checks its mode.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return "cannot create " + path + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
  }
  for (const std::string& file : {path, path + "-wal", path + "-shm"}) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || (st.st_mode & 077) == 0) continue;
    // Keeps the owner's bits only: 0644 & 0700 gives 0600.
    if (::chmod(file.c_str(), st.st_mode & 0700) != 0) return "cannot make " + file + " private: " + std::strerror(errno);
    Log("made " + file + " readable by its owner only (it was readable by others)");
  }
  return "";
}

// True for a plain SELECT, which a reader connection may run.
bool IsRead(const std::string& sql) {
  // A SELECT behind a comment or a WITH clause is not recognised; it goes to the writer, which can
  // run any statement.
  size_t i = 0;
  while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
  static const char kSelect[] = "SELECT";
  for (size_t k = 0; k < sizeof kSelect - 1; ++k, ++i)
    if (i >= sql.size() || std::toupper(static_cast<unsigned char>(sql[i])) != kSelect[k]) return false;
  // The word has to end here, so "SELECTED" does not count.
  return i < sql.size() && !std::isalnum(static_cast<unsigned char>(sql[i]));
}

// Sends plain SELECTs to a pooled reader and everything else to the writer. The connections are
// opened without SQLite's own mutex, so writerMutex_ and the free list are what keep each one to a
// single thread at a time.
class SqliteDb : public Db {
 public:
  SqliteDb(std::unique_ptr<Connection> writer, std::vector<std::unique_ptr<Connection>> readers)
      : writer_(std::move(writer)), readers_(std::move(readers)) {
    // Borrowed pointers: readers_ keeps the ownership and is not changed after this.
    for (auto& r : readers_) free_.push_back(r.get());
  }
  const char* kind() const override { return "sqlite"; }

  DbResult Exec(const std::string& sql, const std::vector<DbParam>& params) override {
    if (readers_.empty() || !IsRead(sql)) {
      std::lock_guard lock(writerMutex_);
      return writer_->Exec(sql, params);
    }
    Connection* c = Take();
    DbResult r = c->Exec(sql, params);
    Give(c);
    return r;
  }

 private:
  // Waits without a time limit, so each Take needs its Give or the pool shrinks for good.
  Connection* Take() {
    std::unique_lock lock(poolMutex_);
    poolCv_.wait(lock, [this] { return !free_.empty(); });
    Connection* c = free_.back();
    free_.pop_back();
    return c;
  }
  void Give(Connection* c) {
    {
      std::lock_guard lock(poolMutex_);
      free_.push_back(c);
    }
    poolCv_.notify_one();
  }

  std::unique_ptr<Connection> writer_;
  std::mutex writerMutex_;
  std::vector<std::unique_ptr<Connection>> readers_;
  std::vector<Connection*> free_;
  std::mutex poolMutex_;
  std::condition_variable poolCv_;
};

std::string Open(const std::string& path, int flags, const std::vector<const char*>& pragmas,
                 std::unique_ptr<Connection>& out) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    std::string err = db ? sqlite3_errmsg(db) : "out of memory";
    // sqlite3_open_v2 usually hands back a handle even when it fails, and that handle has to be
    // closed too.
    sqlite3_close(db);
    return "cannot open " + path + ": " + err;
  }
  // Waits up to 5 seconds for another connection's lock before a statement fails as busy.
  sqlite3_busy_timeout(db, 5000);
  auto c = std::make_unique<Connection>(db);
  for (const char* pragma : pragmas) {
    DbResult r = c->Exec(pragma, {});
    if (!r.ok) return std::string("cannot set up ") + path + ": " + r.error;
  }
  out = std::move(c);
  return "";
}

}  // namespace

std::string OpenSqlite(const std::string& path, std::unique_ptr<Db>& out, int readers) {
  if (std::string e = MakePrivate(path); !e.empty()) return e;
  std::unique_ptr<Connection> writer;
  // The writer opens first: it switches the file to WAL mode, which the file itself remembers,
  // before a reader connects.
  if (std::string e = Open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                           {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA foreign_keys=ON"}, writer);
      !e.empty())
    return e;
  std::vector<std::unique_ptr<Connection>> pool;
  for (int i = 0; i < readers; ++i) {
    std::unique_ptr<Connection> r;
    // No CREATE flag, as the file exists by now. query_only makes SQLite refuse changes even if a
    // writing statement were to reach a reader.
    if (std::string e = Open(path, SQLITE_OPEN_READWRITE, {"PRAGMA query_only=1"}, r); !e.empty()) return e;
    pool.push_back(std::move(r));
  }
  out = std::make_unique<SqliteDb>(std::move(writer), std::move(pool));
  return "";
}

}  // namespace zws
