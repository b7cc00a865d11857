#pragma once
// Per-key token buckets (a key is an account id, or an address for logins):
// each key may make `perMinute` requests a minute, in bursts up to that many.
//
// Memory is bounded: at most `capacity` buckets are held, in order of last
// use. A new key takes the place of the least recently used bucket only when
// that bucket has refilled completely (forgetting it changes nothing: a new
// bucket starts full too). When every held bucket is still in use, the new
// key is refused rather than a used bucket forgotten, so no flood of keys can
// hand a limited key a fresh burst.
#include <algorithm>
#include <chrono>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zws {

class RateLimit {
 public:
  using Clock = std::chrono::steady_clock;
  explicit RateLimit(int perMinute, size_t capacity = 65536) : perMinute_(perMinute), capacity_(std::max<size_t>(1, capacity)) {}
  // True when the key may make one more request now; counts it.
  bool Allow(const std::string& key, Clock::time_point now = Clock::now()) { return Take(key, 1, now); }
  // True when the key could make one more request now; counts nothing (to
  // check before work whose failure alone is counted with Allow).
  bool Peek(const std::string& key, Clock::time_point now = Clock::now()) { return Take(key, 0, now); }
  size_t size() {
    std::lock_guard lock(mutex_);
    return buckets_.size();
  }

 private:
  struct Bucket {
    double tokens;
    Clock::time_point last;
    std::list<std::string>::iterator order;
  };

  double Refilled(const Bucket& b, Clock::time_point now) const {
    const double elapsed = std::chrono::duration<double>(now - b.last).count();
    return std::min<double>(perMinute_, b.tokens + elapsed * perMinute_ / 60.0);
  }

  bool Take(const std::string& key, int count, Clock::time_point now) {
    if (perMinute_ <= 0) return true;
    std::lock_guard lock(mutex_);
    auto it = buckets_.find(key);
    if (it == buckets_.end()) {
      if (count == 0) return true;  // a new bucket would be full
      if (buckets_.size() >= capacity_) {
        auto oldest = buckets_.find(order_.back());
        if (Refilled(oldest->second, now) < perMinute_) return false;  // all in use: refuse, forget nothing
        buckets_.erase(oldest);
        order_.pop_back();
      }
      order_.push_front(key);
      it = buckets_.emplace(key, Bucket{static_cast<double>(perMinute_), now, order_.begin()}).first;
    }
    Bucket& b = it->second;
    b.tokens = Refilled(b, now);
    b.last = now;
    order_.splice(order_.begin(), order_, b.order);
    if (b.tokens < 1) return false;
    b.tokens -= count;
    return true;
  }

  int perMinute_;
  size_t capacity_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
  std::list<std::string> order_;  // most recently used first
};

}  // namespace zws
