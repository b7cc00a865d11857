/*
 * Holds finished answer bodies in a map until they expire, with one mutex guarding both the map
 * and the epoch. A caller takes Epoch, computes its answer and gives both to Put, which ignores
 * the answer if Drop ran in between.
 */
#include "server/board_cache.h"

namespace zws {

uint64_t BoardCache::Epoch() const {
  std::lock_guard lock(mutex_);
  return epoch_;
}

std::optional<std::string> BoardCache::Get(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(key);
  if (it == entries_.end() || it->second.expires <= std::chrono::steady_clock::now()) return std::nullopt;
  return it->second.body;
}

void BoardCache::Put(const std::string& key, int64_t scene, int64_t level, std::string body, uint64_t epoch) {
  if (!enabled()) return;
  const auto now = std::chrono::steady_clock::now();
  std::lock_guard lock(mutex_);
  if (epoch != epoch_) return;
  if (entries_.size() >= maxEntries_) {
    std::erase_if(entries_, [&](const auto& e) { return e.second.expires <= now; });
    // Still full of live answers (many distinct queries): start again.
    if (entries_.size() >= maxEntries_) entries_.clear();
  }
  entries_[key] = Entry{std::move(body), scene, level, now + keep_};
}

void BoardCache::Drop(int64_t scene, int64_t level) {
  std::lock_guard lock(mutex_);
  // Raised even if nothing is erased below: an answer still being computed has no entry yet, and
  // the epoch is what keeps it out.
  ++epoch_;
  std::erase_if(entries_, [&](const auto& e) {
    return e.second.scene < 0 || e.second.level < 0 || (e.second.scene == scene && e.second.level == level);
  });
}

}  // namespace zws
