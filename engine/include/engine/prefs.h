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

  // Opens (or creates) the store file. A corrupt or unreadable file is moved
  // aside to "<path>.corrupt-<n>" with an error line and a fresh store is
  // started; returns false only when no file store could be had at all (the
  // store then works in memory and logs once).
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

  // The store of the running engine (set by the engine at start).
  static Prefs& Get();
  // Returns the store that was current before.
  static Prefs* SetCurrent(Prefs* prefs);

 private:
  struct Impl;
  Impl* impl_ = nullptr;
  std::map<std::string, Value> values_;
  std::map<std::string, std::optional<Value>> pending_;  // nullopt: deleted
  bool pendingDeleteAll_ = false;
};

}  // namespace zw
