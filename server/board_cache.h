#pragma once
// Leaderboard answers kept for a short time, keyed by their query: many
// players ask the same top rows of a level at once. A higher score on a
// level drops that level's answers (and those of queries over every level)
// at once; the time bound covers what another server process changed.
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace zws {

class BoardCache {
 public:
  // keepMillis 0: nothing is kept.
  explicit BoardCache(int keepMillis, size_t maxEntries = 10000) : keep_(keepMillis), maxEntries_(maxEntries) {}
  bool enabled() const { return keep_.count() > 0; }

  // The epoch to hand to Put for an answer computed from now on.
  uint64_t Epoch() const;
  std::optional<std::string> Get(const std::string& key) const;
  // scene/level: the level the query reads, or -1 when it reads several. An
  // answer whose epoch is older than the last Drop is not kept (it may have
  // been read before the higher score was stored).
  void Put(const std::string& key, int64_t scene, int64_t level, std::string body, uint64_t epoch);
  // A higher score was stored on scene/level.
  void Drop(int64_t scene, int64_t level);

 private:
  struct Entry {
    std::string body;
    int64_t scene, level;
    std::chrono::steady_clock::time_point expires;
  };
  std::chrono::milliseconds keep_;
  size_t maxEntries_;
  mutable std::mutex mutex_;
  uint64_t epoch_ = 0;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace zws
