#pragma once
// Times one request a loop and reports req/s and the p50_us / p99_us of the
// request latency. `request` returns the answer's status (200 or 201 when it
// is the expected answer); any other ends the run with that status.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace zw_bench {

template <typename Request>
void MeasureLatency(benchmark::State& state, Request request) {
  std::vector<double> micros;
  micros.reserve(1 << 16);
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const int status = request();
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    if (status != 200 && status != 201) {
      state.SkipWithError(("request answered " + std::to_string(status)).c_str());
      break;
    }
  }
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  auto at = [&](double q) { return micros[std::min(micros.size() - 1, static_cast<size_t>(q * micros.size()))]; };
  state.counters["req/s"] = benchmark::Counter(static_cast<double>(micros.size()), benchmark::Counter::kIsRate);
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
}

}  // namespace zw_bench
