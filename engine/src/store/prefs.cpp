// The preferences store on SQLite. Values live in values_ and are always
// current; pending_ remembers what changed since the last Save(), which writes
// those changes to the file in one transaction. The file runs in WAL mode with
// synchronous=NORMAL: a committed transaction survives the process being
// killed (not a power cut), and a commit costs no fsync.
#include "engine/prefs.h"

#include <sqlite3.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <utility>
#include <system_error>

#include "engine/log.h"
#include "store/persist.h"

namespace zw {

namespace {

Prefs* g_current = nullptr;

constexpr const char* kUpsertSql =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kDeleteSql = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAllSql = "DELETE FROM prefs";
constexpr const char* kBeginSql = "BEGIN";
constexpr const char* kCommitSql = "COMMIT";
constexpr const char* kRollbackSql = "ROLLBACK";
constexpr int kAutoCheckpointPages = 16384;  // 64 MB of 4 kB pages

bool IsCorruptCode(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

enum class OpenResult { Ok, Corrupt, Failed };

// Rows skipped for one kind of problem: told once, with a count.
struct Skipped {
  int count = 0;
  std::string firstKey;
};

// Reads the store's rows; unknown kinds and values that do not match their kind
// are skipped (and left in the file) so a newer or hand-edited file loses nothing.
int LoadRows(sqlite3* db, const std::string& path, std::map<std::string, Prefs::Value>& out) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  std::map<std::string, Skipped> skipped;  // by problem
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    // Keys and kinds are read with their lengths: a key holding a NUL byte is
    // its own key, not the shorter one before the NUL.
    const unsigned char* keyText = sqlite3_column_text(stmt, 0);
    const unsigned char* kindText = sqlite3_column_text(stmt, 1);
    std::string key = keyText ? std::string(reinterpret_cast<const char*>(keyText), sqlite3_column_bytes(stmt, 0)) : "";
    std::string_view kind = kindText ? std::string_view(reinterpret_cast<const char*>(kindText), sqlite3_column_bytes(stmt, 1)) : "";
    const int type = sqlite3_column_type(stmt, 2);
    if (kind == "int" && type == SQLITE_INTEGER) {
      const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
      if (v >= INT_MIN && v <= INT_MAX) {
        out[key] = static_cast<int>(v);
        continue;
      }
    } else if (kind == "float" && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
      out[key] = static_cast<float>(sqlite3_column_double(stmt, 2));
      continue;
    } else if (kind == "string" && type == SQLITE_TEXT) {
      const unsigned char* text = sqlite3_column_text(stmt, 2);
      out[key] = std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(stmt, 2));
      continue;
    }
    const bool known = kind == "int" || kind == "float" || kind == "string";
    Skipped& s = skipped[known ? "values that are not a valid " + std::string(kind)
                               : "rows of unknown kind '" + log::Excerpt(kind) + "'"];
    if (s.count++ == 0) s.firstKey = key;
  }
  sqlite3_finalize(stmt);
  for (const auto& [problem, s] : skipped) {
    log::Warning("prefs: skipped " + std::to_string(s.count) + " " + problem + " in " + path + " (the first key '" +
                 log::Excerpt(s.firstKey) + "'); they stay in the file");
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The prefs table must have exactly the columns key (the primary key), kind, value.
bool TableShapeOk(sqlite3* db, bool& exists, int& rc) {
  sqlite3_stmt* stmt = nullptr;
  exists = false;
  rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return false;
  const char* expected[] = {"key", "kind", "value"};
  int column = 0;
  bool ok = true;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    exists = true;
    const unsigned char* name = sqlite3_column_text(stmt, 1);
    const bool isPk = sqlite3_column_int(stmt, 5) != 0;
    if (column >= 3 || !name || std::string_view(reinterpret_cast<const char*>(name)) != expected[column] ||
        isPk != (column == 0)) {
      ok = false;
    }
    ++column;
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return false;
  rc = SQLITE_OK;
  return ok && (!exists || column == 3);
}

// The first "<path>.corrupt-<n>" that does not exist yet.
std::string FreeCorruptPath(const std::string& path) {
  for (int n = 1;; ++n) {
    std::string candidate = path + ".corrupt-" + std::to_string(n);
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, ec))) return candidate;
  }
}

// A file name as the path of a "file:" URI: '%', '?' and '#' are escaped.
std::string UriPath(const std::string& path) {
  std::string out;
  for (const char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

// Codes that say the file cannot be written now but may be later: the
// store keeps its values and tries again at the next save.
bool IsWriteBlockedCode(int rc) {
  switch (rc & 0xff) {
    case SQLITE_READONLY: case SQLITE_FULL: case SQLITE_BUSY: case SQLITE_LOCKED:
    case SQLITE_IOERR: case SQLITE_CANTOPEN: case SQLITE_PERM:
      return true;
    default:
      return false;
  }
}

}  // namespace

struct Prefs::Impl {
  sqlite3* db = nullptr;
  std::string path;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* removeAll = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;

  ~Impl() { CloseDb(); }

  void CloseDb() {
    for (sqlite3_stmt** s : {&upsert, &remove, &removeAll, &begin, &commit, &rollback}) {
      sqlite3_finalize(*s);
      *s = nullptr;
    }
    if (db) sqlite3_close(db);
    db = nullptr;
  }

  std::string Error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

  bool blocked = false;    // changes cannot reach the file now; Save() keeps trying
  bool unread = false;     // and nothing could be read from it at Open()
  std::string lastError;   // why the last TryOpen failed

  OpenResult TryOpen(std::map<std::string, Value>& values) {
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_extended_result_codes(db, 1);
      // Until the file is known good, closing must not fold a write-ahead log into it.
      sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    auto fail = [&](const char* what) {
      const OpenResult result = IsCorruptCode(rc) ? OpenResult::Corrupt : OpenResult::Failed;
      // sqlite3_errmsg says "not an error" when the failure is ours to name.
      const std::string reason = db && sqlite3_errcode(db) != SQLITE_OK ? Error() : sqlite3_errstr(rc);
      lastError = "cannot " + std::string(what) + " the file: " + reason;
      CloseDb();
      return result;
    };
    if (rc != SQLITE_OK) return fail("open");
    if (sqlite3_db_readonly(db, "main") == 1) {
      rc = SQLITE_READONLY;
      return fail("write to");
    }
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return fail("check");
    rc = sqlite3_step(check);
    const bool checkOk = rc == SQLITE_ROW && sqlite3_column_text(check, 0) &&
                         std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    sqlite3_finalize(check);
    if (!checkOk) {
      if (rc == SQLITE_ROW) return CloseDb(), OpenResult::Corrupt;
      return fail("check");
    }

    bool exists = false;
    if (!TableShapeOk(db, exists, rc)) {
      if (rc == SQLITE_OK) return CloseDb(), OpenResult::Corrupt;  // wrong columns
      return fail("read");
    }
    // Only now write to the file, so a file moved aside above is left as found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail("set up");
    // Commits leave the log to Checkpoint(); only a log grown far past
    // anything a game writes between pauses is folded back by a commit.
    sqlite3_wal_autocheckpoint(db, kAutoCheckpointPages);
    // Another process holding the write lock is found now, not at the first save.
    rc = sqlite3_exec(db, "BEGIN IMMEDIATE; ROLLBACK", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail("lock");
    if (!exists) {
      rc = sqlite3_exec(db, "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value)", nullptr,
                        nullptr, nullptr);
      if (rc != SQLITE_OK) return fail("create the table in");
    }
    rc = LoadRows(db, path, values);
    if (rc != SQLITE_OK) return fail("read");

    const std::pair<const char*, sqlite3_stmt**> statements[] = {
        {kUpsertSql, &upsert}, {kDeleteSql, &remove},   {kDeleteAllSql, &removeAll},
        {kBeginSql, &begin},   {kCommitSql, &commit}, {kRollbackSql, &rollback}};
    for (const auto& [sql, stmt] : statements) {
      rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
      if (rc != SQLITE_OK) return fail("prepare statements for");
    }
    return OpenResult::Ok;
  }

  // Reads the rows of a store that cannot be opened for writing (a read-only
  // file or folder, a full disk). A read-only folder holds no shared-memory
  // index for the write-ahead log; the file is then read as it stands, but
  // only when no log or journal beside it may hold newer rows or tell of a
  // write under way.
  bool LoadReadOnly(std::map<std::string, Value>& values) {
    std::error_code ec;
    const bool hadWal = std::filesystem::exists(path + "-wal", ec);
    const bool hadShm = std::filesystem::exists(path + "-shm", ec);
    auto empty = [&](const std::string& file) {
      std::error_code sizeEc;
      const auto size = std::filesystem::file_size(file, sizeEc);
      return sizeEc || size == 0;  // missing or empty
    };
    const bool settled = empty(path + "-wal") && empty(path + "-journal");
    for (const char* mode : {"?mode=ro", "?immutable=1"}) {
      if (!settled && mode[1] == 'i') break;
      sqlite3* ro = nullptr;
      const std::string uri = "file:" + UriPath(path) + mode;
      int rc = sqlite3_open_v2(uri.c_str(), &ro, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
      bool exists = false;
      std::map<std::string, Value> rows;
      const bool ok = rc == SQLITE_OK && TableShapeOk(ro, exists, rc) && exists && LoadRows(ro, path, rows) == SQLITE_OK;
      sqlite3_close(ro);
      // Reading may leave an empty log and an index made with the file's own
      // read-only permissions, which would keep the store from being written
      // once the file is writable again: they go when this read made them.
      if (!hadShm) std::filesystem::remove(path + "-shm", ec);
      if (!hadWal && empty(path + "-wal")) std::filesystem::remove(path + "-wal", ec);
      if (ok) {
        values = std::move(rows);
        return true;
      }
    }
    return false;
  }

  // Moves a corrupt file (and its write-ahead log) aside; the shared-memory
  // index is derived data and is removed.
  bool MoveAside() {
    const std::string target = FreeCorruptPath(path);
    std::error_code ec;
    std::filesystem::rename(path, target, ec);
    if (ec) {
      log::Error("prefs: " + path + " is corrupt and could not be moved to " + target + ": " + ec.message());
      return false;
    }
    log::Error("prefs: " + path + " is corrupt; moved it to " + target + " and started a fresh store");
    if (std::filesystem::exists(path + "-wal", ec)) std::filesystem::rename(path + "-wal", target + "-wal", ec);
    std::filesystem::remove(path + "-shm", ec);
    return true;
  }

  // Runs one cached statement to completion and leaves it ready for reuse.
  int Run(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
  }

  int Write(const std::string& key, const std::optional<Value>& value) {
    if (!value) {
      sqlite3_bind_text(remove, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      return Run(remove);
    }
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const int* i = std::get_if<int>(&*value)) {
      sqlite3_bind_text(upsert, 2, "int", 3, SQLITE_STATIC);
      sqlite3_bind_int(upsert, 3, *i);
    } else if (const float* f = std::get_if<float>(&*value)) {
      sqlite3_bind_text(upsert, 2, "float", 5, SQLITE_STATIC);
      sqlite3_bind_double(upsert, 3, *f);
    } else {
      const std::string& s = std::get<std::string>(*value);
      sqlite3_bind_text(upsert, 2, "string", 6, SQLITE_STATIC);
      sqlite3_bind_text(upsert, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    return Run(upsert);
  }
};

Prefs::~Prefs() {
  Close();
  if (g_current == this) g_current = nullptr;
}

bool Prefs::Open(const std::string& path) {
  Close();
  impl_ = new Impl;
  impl_->path = path;

  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  std::error_code ec;
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);

  OpenResult result = impl_->TryOpen(values_);
  if (result == OpenResult::Corrupt) {
    values_.clear();
    result = impl_->MoveAside() ? impl_->TryOpen(values_) : OpenResult::Failed;
    if (result == OpenResult::Corrupt) log::Error("prefs: a fresh store at " + path + " is corrupt too");
  }
  if (result != OpenResult::Ok) {
    // Read what can be read and play with it; saving is tried again later.
    values_.clear();
    const bool read = impl_->LoadReadOnly(values_);
    impl_->blocked = true;
    impl_->unread = !read;
    log::Error("prefs: cannot save progress to " + path + " (" + impl_->lastError + "); " +
               (read ? "playing with the values it holds" : "nothing could be read from it") +
               ", and changes are kept in memory and saved once it can be written");
    return false;
  }
  return true;
}

// A refusal of the browser's storage arrives after the save that met it.
bool Prefs::canSave() const { return (!impl_ || !impl_->blocked) && !(impl_ && store::StorageRefused()); }

bool Prefs::Reconnect() {
  std::map<std::string, Value> stored;
  if (impl_->TryOpen(stored) != OpenResult::Ok) return false;
  if (impl_->unread) {
    // Nothing was read at the start: what the file holds wins over this
    // run's changes to the same keys, which were worked out from defaults
    // (a high score of this run must not replace a higher stored one).
    int dropped = 0;
    for (auto& [key, value] : stored) {
      dropped += static_cast<int>(pending_.erase(key));
      values_[key] = std::move(value);
    }
    pendingDeleteAll_ = false;
    impl_->unread = false;
    if (dropped > 0)
      log::Warning("prefs: " + impl_->path + " can be read now; its values replace " + std::to_string(dropped) +
                   " changed here before it could be read");
  }
  return true;
}

void Prefs::OpenInMemory() {
  Close();
  impl_ = new Impl;
}

void Prefs::Close() {
  delete impl_;
  impl_ = nullptr;
  values_.clear();
  pending_.clear();
  pendingDeleteAll_ = false;
  batchDepth_ = 0;
  saveInBatch_ = false;
}

bool Prefs::HasKey(const std::string& key) const { return values_.count(key) != 0; }

int Prefs::GetInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : defaultValue;
}

float Prefs::GetFloat(const std::string& key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : defaultValue;
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : defaultValue;
}

void Prefs::SetInt(const std::string& key, int value) {
  values_[key] = value;
  pending_[key] = Value(value);
}

void Prefs::SetFloat(const std::string& key, float value) {
  values_[key] = value;
  pending_[key] = Value(value);
}

void Prefs::SetString(const std::string& key, const std::string& value) {
  values_[key] = value;
  pending_[key] = Value(value);
}

void Prefs::DeleteKey(const std::string& key) {
  values_.erase(key);
  pending_[key] = std::nullopt;
}

void Prefs::DeleteAll() {
  values_.clear();
  pending_.clear();
  pendingDeleteAll_ = true;
}

bool Prefs::EndBatch() {
  if (batchDepth_ > 0) --batchDepth_;
  if (batchDepth_ > 0 || !saveInBatch_) return true;
  saveInBatch_ = false;
  return Save();
}

bool Prefs::Checkpoint() {
  if (!impl_ || !impl_->db) return true;
  int logFrames = 0, done = 0;
  const int rc = sqlite3_wal_checkpoint_v2(impl_->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &done);
  // Busy (another reader) or a store that cannot be written: nothing to do now.
  if (rc != SQLITE_OK && rc != SQLITE_BUSY && (rc & 0xff) != SQLITE_READONLY) {
    log::Error("prefs: could not fold the write-ahead log into " + impl_->path + ": " + impl_->Error());
    return false;
  }
  return true;
}

bool Prefs::Save() {
  if (batchDepth_ > 0) {
    saveInBatch_ = true;
    return true;
  }
  if (impl_ && impl_->blocked && !impl_->db && !Reconnect()) return false;  // told once, by Open()
  if (!impl_ || !impl_->db) {  // in memory: values_ is the store
    pending_.clear();
    pendingDeleteAll_ = false;
    return true;
  }
  if (pending_.empty() && !pendingDeleteAll_) return SaveWorked();

  int rc = impl_->Run(impl_->begin);
  if (rc == SQLITE_OK && pendingDeleteAll_) rc = impl_->Run(impl_->removeAll);
  for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it) rc = impl_->Write(it->first, it->second);
  if (rc == SQLITE_OK) rc = impl_->Run(impl_->commit);
  if (rc != SQLITE_OK) {
    const std::string error = impl_->Error();
    if (!sqlite3_get_autocommit(impl_->db)) impl_->Run(impl_->rollback);
    // Said once while it lasts: a full disk or a lock fails every save.
    if (!impl_->blocked)
      log::Error("prefs: could not save " + impl_->path + ": " + error + "; changes kept for the next save");
    impl_->blocked = impl_->blocked || IsWriteBlockedCode(rc);
    return false;
  }
  pending_.clear();
  pendingDeleteAll_ = false;
  return SaveWorked();
}

bool Prefs::SaveWorked() {
  // The file is written; where it still has to reach lasting storage (the
  // browser's), a refusal there fails the save like a full disk.
  if (!store::PersistFiles()) {
    if (!impl_->blocked) log::Error("prefs: cannot save progress to " + impl_->path + ": the browser's storage refused it");
    impl_->blocked = true;
    return false;
  }
  if (impl_->blocked) log::Info("prefs: saving to " + impl_->path + " works again");
  impl_->blocked = false;
  return true;
}

Prefs* Prefs::Current() { return g_current; }

Prefs& Prefs::Get() {
  ZW_ASSERT(g_current != nullptr, "Prefs::Get() called with no current store");
  return *g_current;
}

Prefs* Prefs::SetCurrent(Prefs* prefs) { return std::exchange(g_current, prefs); }

}  // namespace zw
