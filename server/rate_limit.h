#pragma once
// Per-key token buckets (a key is a hashed token, or an address for logins):
// each key may make `perMinute` requests a minute, in bursts up to that many.
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zws {

class RateLimit {
 public:
  explicit RateLimit(int perMinute) : perMinute_(perMinute) {}
  // True when the key may make one more request now; counts it.
  bool Allow(const std::string& key) { return Take(key, 1); }
  // True when the key could make one more request now; counts nothing (to
  // check before work whose failure alone is counted with Allow).
  bool Peek(const std::string& key) { return Take(key, 0); }

 private:
  bool Take(const std::string& key, int count) {
    if (perMinute_ <= 0) return true;
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex_);
    if (buckets_.size() > 100000) buckets_.clear();  // bounded memory under a flood of keys
    Bucket& b = buckets_.try_emplace(key, Bucket{static_cast<double>(perMinute_), now}).first->second;
    const double elapsed = std::chrono::duration<double>(now - b.last).count();
    b.tokens = std::min<double>(perMinute_, b.tokens + elapsed * perMinute_ / 60.0);
    b.last = now;
    if (b.tokens < 1) return false;
    b.tokens -= count;
    return true;
  }

  struct Bucket {
    double tokens;
    std::chrono::steady_clock::time_point last;
  };
  int perMinute_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace zws
