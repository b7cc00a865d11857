// How precisely the frame loop's wait ends: each iteration does a little work
// and then waits for the end of a 60 fps frame, and the lateness of the
// wake-up is recorded (p50, p99, max in microseconds). Side by side in one
// run: the engine's wait (sleep, then yield), a plain sleep for the rest of
// the frame, and a sleep rounded down to whole milliseconds, which ends the
// frame early by up to a millisecond.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/frame_pacing.h"
#include "support/frame_times.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

double SecondsSince(uint64_t start) {
  return static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(SDL_GetPerformanceFrequency());
}

enum Wait { kEngine = 0, kSleepFor = 1, kWholeMs = 2 };

void BM_FrameWait(benchmark::State& state) {
  const auto how = static_cast<Wait>(state.range(0));
  zw_bench::FrameTimes late;  // milliseconds past the frame's end (negative: early)
  int n = 0;
  for (auto _ : state) {
    const uint64_t start = SDL_GetPerformanceCounter();
    // Some frame work: 1 to 9 ms.
    const double work = 0.001 * (1 + (n++ % 9));
    while (SecondsSince(start) < work) {
    }
    const double left = std::max(0.0, kFrame - SecondsSince(start));
    switch (how) {
      case kEngine:
        zw::WaitUntil(start, kFrame);
        break;
      case kSleepFor:
        std::this_thread::sleep_for(std::chrono::duration<double>(left));
        break;
      case kWholeMs:
        SDL_Delay(static_cast<Uint32>(std::floor(left * 1000)));
        break;
    }
    late.Add((SecondsSince(start) - kFrame) * 1000);
  }
  constexpr const char* kNames[] = {"engine wait", "sleep_for", "whole ms"};
  state.SetLabel(kNames[how]);
  state.counters["late_p50_us"] = late.Quantile(0.5) * 1000;
  state.counters["late_p99_us"] = late.Quantile(0.99) * 1000;
  state.counters["late_max_us"] = late.Quantile(1.0) * 1000;
  state.counters["early_max_us"] = -late.Quantile(0.0) * 1000;
}
BENCHMARK(BM_FrameWait)->Arg(kEngine)->Arg(kSleepFor)->Arg(kWholeMs)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
