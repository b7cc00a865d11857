#pragma once
// The persistent key-value preferences store: int, float and string values in
// an SQLite file (table prefs(key TEXT PRIMARY KEY, kind TEXT, value)).
// Writes go to memory at once and reach the file on Save(); a saved value
// survives the process being killed right after Save() returns.
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace zw {

class Prefs {
 public:
  using Value = std::variant<int, float, std::string>;

  Prefs() = default;
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // Opens (or creates) the store file. A corrupt file is moved aside to
  // "<path>.corrupt-<n>" with an error line and a fresh store is started.
  // Returns false when the file cannot be written (a read-only file or
  // folder, a store locked by another process, a full disk): the values it
  // holds are read all the same, one error line says that progress cannot
  // be saved, and every Save() tries the file again.
  bool Open(const std::string& path);
  // An in-memory store for tests; Save() keeps values in memory.
  void OpenInMemory();
  void Close();

  bool HasKey(const std::string& key) const;
  // Reading a key stored with another kind gives the default.
  int GetInt(const std::string& key, int defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  void DeleteKey(const std::string& key);
  void DeleteAll();
  // Writes pending changes in one transaction; false (and a log line) on failure,
  // in which case the changes stay pending for the next Save().
  bool Save();
  // False while changes cannot reach the file (see Open); the game tells the
  // player that progress is not being saved.
  bool canSave() const;

  // The store of the running engine (set by the engine at start).
  static Prefs& Get();
  // Returns the store that was current before.
  static Prefs* SetCurrent(Prefs* prefs);

 private:
  struct Impl;
  // Opens the file for writing again after Open could not.
  bool Reconnect();
  bool SaveWorked();
  Impl* impl_ = nullptr;
  std::map<std::string, Value> values_;
  std::map<std::string, std::optional<Value>> pending_;  // nullopt: deleted
  bool pendingDeleteAll_ = false;
};

}  // namespace zw
