// Time of one Prefs::Save() carrying a single changed int key, on a store that
// already holds a few keys. Run with repetitions; the median is the figure.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/prefs.h"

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

}  // namespace

BENCHMARK_MAIN();
