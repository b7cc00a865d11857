/*
 * Checks that return an empty string for success and a reason otherwise, and a search that returns
 * an empty string when nothing is found. The file system calls use error codes, so their failures
 * come back as values and not as exceptions.
 */
#include "server/startup_checks.h"

#include <filesystem>
#include <system_error>

#include "server/secret.h"

namespace zws {

namespace fs = std::filesystem;

std::string PrepareDataDir(const std::string& dir) {
  std::error_code ec;
  const bool made = fs::create_directories(dir, ec);
  if (ec) return "cannot create " + dir + ": " + ec.message();
  // create_directories gives true only when it made the folder, so the permissions of an existing
  // one are left alone.
  if (made) {
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
    if (ec) return "cannot make " + dir + " private: " + ec.message();
  }
  return "";
}

std::vector<std::string> LevelLimitsCandidates(const std::string& dataDir) {
  std::vector<std::string> out = {(fs::path(dataDir) / "level_limits.json").string()};
  std::error_code ec;
  // When this link cannot be read, only the data folder is searched. A binary at /opt/z/bin/server
  // adds /opt/z/bin and /opt/z/share/zabberwick-server.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    out.push_back((exe.parent_path() / "level_limits.json").string());
    out.push_back((exe.parent_path().parent_path() / "share" / "zabberwick-server" / "level_limits.json").string());
  }
  return out;
}

std::string FindLevelLimits(const std::string& dataDir) {
  for (const std::string& path : LevelLimitsCandidates(dataDir)) {
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) return path;
  }
  return "";
}

std::string CheckWritable(Db& db) {
  DbResult made = db.Exec("CREATE TABLE IF NOT EXISTS server_write_check (id INTEGER PRIMARY KEY, mark TEXT NOT NULL)");
  if (!made.ok) return made.error;
  // A fresh mark each time, so a row left by an earlier start cannot pass for this write.
  const std::string mark = RandomHex(8);
  DbResult wrote = db.Exec(
      "INSERT INTO server_write_check (id, mark) VALUES (1, ?) ON CONFLICT (id) DO UPDATE SET mark = excluded.mark", {mark});
  if (!wrote.ok) return wrote.error;
  DbResult read = db.Exec("SELECT mark FROM server_write_check WHERE id = 1");
  if (!read.ok) return read.error;
  if (read.rows.empty() || read.rows[0][0] != mark) return "a row written was not read back";
  return "";
}

}  // namespace zws
