// Time of one Prefs::Save() carrying a single changed int key, on a store that
// already holds a few keys. Run with repetitions; the median is the figure.
// BM_PrefsSaveTail times every save of a long run one by one (p50, p99,
// p99.9, max: commits never fold the write-ahead log back, so no save waits
// on it; the run stays below the log size at which SQLite would fold it back
// by itself, which the game never reaches as it folds the log at every pause
// and scene change); BM_PrefsCheckpoint times that folding after a session's
// saves (what the frame of a pause or a scene change spends on it);
// BM_PrefsGameRecords compares a game's three records saved in one batch with
// three saves of their own, side by side.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/prefs.h"
#include "support/frame_times.h"

namespace {

void BM_PrefsSaveOneInt(benchmark::State& state) {
  char tmpl[] = "/tmp/zw-bench-prefs-XXXXXX";
  if (!mkdtemp(tmpl)) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  const std::string dir = tmpl;
  {
    zw::Prefs prefs;
    if (!prefs.Open(dir + "/prefs.db")) {
      state.SkipWithError("cannot open the store");
    } else {
      for (int i = 0; i < 8; ++i) prefs.SetString("key" + std::to_string(i), "value");
      prefs.Save();
      int n = 0;
      for (auto _ : state) {
        prefs.SetInt("coins", ++n);
        if (!prefs.Save()) {
          state.SkipWithError("save failed");
          break;
        }
      }
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefsSaveOneInt)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

// A store in a fresh temporary folder, removed afterwards.
struct TempStore {
  TempStore() {
    char tmpl[] = "/tmp/zw-bench-prefs-XXXXXX";
    if (mkdtemp(tmpl)) dir = tmpl;
    ok = !dir.empty() && prefs.Open(dir + "/prefs.db");
    for (int i = 0; ok && i < 8; ++i) prefs.SetString("key" + std::to_string(i), "value");
    ok = ok && prefs.Save();
  }
  // False (and the benchmark skipped) when the store could not be opened.
  bool Ready(benchmark::State& state) const {
    if (!ok) state.SkipWithError("cannot open the store");
    return ok;
  }
  ~TempStore() {
    prefs.Close();
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
  std::string dir;
  zw::Prefs prefs;
  bool ok = false;
};

void BM_PrefsSaveTail(benchmark::State& state) {
  TempStore store;
  if (!store.Ready(state)) return;
  zw_bench::FrameTimes times;
  int n = 0;
  for (auto _ : state) {
    store.prefs.SetInt("coins", ++n);
    times.Start();
    const bool saved = store.prefs.Save();
    times.Stop();
    if (!saved) {
      state.SkipWithError("save failed");
      break;
    }
  }
  state.counters["p50_us"] = times.Quantile(0.5) * 1000;
  state.counters["p99_us"] = times.Quantile(0.99) * 1000;
  state.counters["p99.9_us"] = times.Quantile(0.999) * 1000;
  state.counters["max_us"] = times.Quantile(1.0) * 1000;
  store.prefs.Checkpoint();
}
BENCHMARK(BM_PrefsSaveTail)->Iterations(10000)->Unit(benchmark::kMicrosecond);

void BM_PrefsCheckpoint(benchmark::State& state) {
  TempStore store;
  if (!store.Ready(state)) return;
  zw_bench::FrameTimes times;
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 50; ++i) {  // a session's worth of saves
      store.prefs.SetInt("coins", ++n);
      store.prefs.Save();
    }
    state.ResumeTiming();
    times.Start();
    store.prefs.Checkpoint();
    times.Stop();
  }
  state.counters["p50_us"] = times.Quantile(0.5) * 1000;
  state.counters["p99_us"] = times.Quantile(0.99) * 1000;
  state.counters["max_us"] = times.Quantile(1.0) * 1000;
}
BENCHMARK(BM_PrefsCheckpoint)->Iterations(200)->Unit(benchmark::kMicrosecond);

void BM_PrefsGameRecords(benchmark::State& state) {
  const bool batched = state.range(0) != 0;
  TempStore store;
  if (!store.Ready(state)) return;
  int n = 0;
  for (auto _ : state) {
    ++n;
    if (batched) store.prefs.BeginBatch();
    for (const char* key : {"HighScore_1_1", "MaxScore_1_1", "PlayCount_1_1"}) {
      store.prefs.SetInt(key, n);
      store.prefs.Save();
    }
    if (batched) store.prefs.EndBatch();
  }
  store.prefs.Checkpoint();
}
BENCHMARK(BM_PrefsGameRecords)->ArgName("batched")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
