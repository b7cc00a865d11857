// SQLite storage: one file in WAL mode, one connection shared under a lock.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "server/db.h"
#include "server/log.h"

namespace zws {
namespace {

class SqliteDb : public Db {
 public:
  explicit SqliteDb(sqlite3* db) : db_(db) {}
  ~SqliteDb() override { sqlite3_close(db_); }
  const char* kind() const override { return "sqlite"; }

  DbResult Exec(const std::string& sql, const std::vector<DbParam>& params) override {
    std::lock_guard lock(mutex_);
    DbResult r;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK) {
      r.ok = false;
      r.error = sqlite3_errmsg(db_);
      return r;
    }
    for (size_t i = 0; i < params.size(); ++i) {
      const int idx = static_cast<int>(i + 1);
      if (auto* n = std::get_if<int64_t>(&params[i])) {
        sqlite3_bind_int64(st, idx, *n);
      } else {
        const std::string& s = std::get<std::string>(params[i]);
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
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
          row.emplace_back(std::string(text, static_cast<size_t>(sqlite3_column_bytes(st, c))));
        }
      }
    }
    if (rc != SQLITE_DONE) {
      r.ok = false;
      r.error = sqlite3_errmsg(db_);
    }
    sqlite3_finalize(st);
    return r;
  }

 private:
  sqlite3* db_;
  std::mutex mutex_;
};

// The file holds password and token hashes: it is made readable by its
// owner only (SQLite gives its -wal and -shm files the same mode), and an
// older one that others could read is made so.
std::string MakePrivate(const std::string& path) {
  struct stat existing {};
  if (::stat(path.c_str(), &existing) != 0) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return "cannot create " + path + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
  }
  for (const std::string& file : {path, path + "-wal", path + "-shm"}) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || (st.st_mode & 077) == 0) continue;
    if (::chmod(file.c_str(), st.st_mode & 0700) != 0) return "cannot make " + file + " private: " + std::strerror(errno);
    Log("made " + file + " readable by its owner only (it was readable by others)");
  }
  return "";
}

}  // namespace

std::string OpenSqlite(const std::string& path, std::unique_ptr<Db>& out) {
  if (std::string e = MakePrivate(path); !e.empty()) return e;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    std::string err = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return "cannot open " + path + ": " + err;
  }
  sqlite3_busy_timeout(db, 5000);
  auto wrapped = std::make_unique<SqliteDb>(db);
  for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA foreign_keys=ON"}) {
    DbResult r = wrapped->Exec(pragma, {});
    if (!r.ok) return std::string("cannot set up ") + path + ": " + r.error;
  }
  out = std::move(wrapped);
  return "";
}

}  // namespace zws
