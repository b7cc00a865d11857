#pragma once
// The storage connection under the server: SQL with "?" placeholders and
// bound parameters only, the same text for SQLite and PostgreSQL.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zws {

using DbParam = std::variant<int64_t, std::string>;

struct DbResult {
  bool ok = true;
  std::string error;
  std::vector<std::string> columns;
  std::vector<std::vector<std::optional<std::string>>> rows;  // text of each value; nullopt for NULL
};

class Db {
 public:
  virtual ~Db() = default;
  // Runs one statement; never pastes params into the text.
  virtual DbResult Exec(const std::string& sql, const std::vector<DbParam>& params = {}) = 0;
  virtual const char* kind() const = 0;
};

// "" on success, else why it failed; db is set on success. readers: reader
// connections beside the one writer (plain SELECTs go to them; 0: the writer
// runs everything).
std::string OpenSqlite(const std::string& path, std::unique_ptr<Db>& db, int readers = 0);
// url: a libpq connection URL (postgresql://...). poolSize connections.
std::string OpenPostgres(const std::string& url, int poolSize, std::unique_ptr<Db>& db);

}  // namespace zws
