#pragma once
// Per-frame times for benchmarks: p50, p99 and max beside the mean, set as
// counters so noisy machines can still compare figures from one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace zw_bench {

class FrameTimes {
 public:
  void Start() { start_ = Clock::now(); }
  void Stop() { ms_.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start_).count()); }
  void Add(double ms) { ms_.push_back(ms); }
  // Room for n times, so timing a frame allocates nothing in it.
  void Reserve(size_t n) { ms_.reserve(n); }

  // The value at fraction q (0..1) of the sorted times.
  double Quantile(double q) const {
    if (ms_.empty()) return 0;
    std::vector<double> v = ms_;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
  }
  void Report(benchmark::State& state, const char* prefix = "") const {
    const std::string p = prefix;
    state.counters[p + "p50_ms"] = Quantile(0.5);
    state.counters[p + "p99_ms"] = Quantile(0.99);
    state.counters[p + "max_ms"] = Quantile(1.0);
  }
  size_t size() const { return ms_.size(); }

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point start_;
  std::vector<double> ms_;
};

}  // namespace zw_bench
