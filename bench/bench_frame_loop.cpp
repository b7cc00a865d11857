// A headless frame loop over 1,000 objects, each with one updating component:
// time per frame and heap allocations per steady-state frame (target 0).
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "support/alloc_counter.h"

namespace {

class Spinner : public zw::Component {
 public:
  float angle = 0;
  void Update() override {
    angle += 90.0f * zw::Time::Get().deltaTime();
    transform().SetLocalEulerAngles({0, angle, 0});
  }
};

void BM_FrameLoop1000Objects(benchmark::State& state) {
  zw::EngineDef cfg;
  cfg.createModules = false;
  cfg.fixedDt = 1.0f / 60.0f;
  zw::Engine engine(cfg);
  for (int i = 0; i < 1000; ++i) {
    zw::ObjectDef def;
    def.name = "Object";
    engine.world().CreateObject(def)->AddComponent<Spinner>();
  }
  for (int i = 0; i < 10; ++i) engine.RunFrame();  // past Start and first-frame work
  uint64_t frames = 0;
  uint64_t before = zw_bench::AllocCount();
  for (auto _ : state) {
    engine.RunFrame();
    ++frames;
  }
  uint64_t allocs = zw_bench::AllocCount() - before;
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_FrameLoop1000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
