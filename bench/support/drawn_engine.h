#pragma once
// Set-up shared by the benchmarks that draw: a headless engine with the
// renderer at 1280x720 and a 60 Hz fixed step, and the check that it can draw.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdint>

#include "engine/alloc_count.h"
#include "engine/engine.h"
#include "engine/render/renderer.h"
#include "support/alloc_counter.h"
#include "support/frame_times.h"

namespace zw_bench {

// Callers add the assets folder and the modules to skip.
inline zw::EngineDef DrawnConfig() {
  zw::EngineDef cfg;
  cfg.headless = true;
  cfg.width = 1280;
  cfg.height = 720;
  cfg.fixedDt = 1.0f / 60.0f;
  return cfg;
}

// The engine's renderer when it has a GL context; otherwise marks the
// benchmark skipped and returns nullptr.
inline zw::Renderer* ReadyRenderer(benchmark::State& state, zw::Engine* engine) {
  zw::Renderer* r = engine ? engine->GetModule<zw::Renderer>() : nullptr;
  if (!r || !r->ready()) {
    state.SkipWithError("no GL context");
    return nullptr;
  }
  return r;
}

// Runs one drawn frame per benchmark iteration (beforeFrame(frame) first,
// then the frame, then glFinish so the driver's work is counted), and sets
// the frame-time percentiles, the game's and the driver's heap allocations
// per frame, and game_alloc_frames (frames in which the game allocated at
// all) as counters.
template <typename BeforeFrame>
void RunDrawnFrames(benchmark::State& state, zw::Engine& engine, BeforeFrame beforeFrame) {
  FrameTimes times;
  times.Reserve(static_cast<size_t>(state.max_iterations));
  uint64_t frames = 0;
  const uint64_t all0 = AllocCount(), driver0 = DriverAllocCount();
  uint64_t allocatingFrames = 0;
  for (auto _ : state) {
    const uint64_t game0 = AllocCount() - DriverAllocCount();
    times.Start();
    beforeFrame(frames);
    engine.RunFrame();
    {
      zw::alloc::DriverScope driverWork;  // what the driver allocates to finish is its own
      glFinish();
    }
    times.Stop();
    ++frames;
    if (AllocCount() - DriverAllocCount() != game0) ++allocatingFrames;
  }
  const double all = static_cast<double>(AllocCount() - all0);
  const double driver = static_cast<double>(DriverAllocCount() - driver0);
  times.Report(state);
  state.counters["game_allocs_per_frame"] = frames ? (all - driver) / static_cast<double>(frames) : 0;
  state.counters["driver_allocs_per_frame"] = frames ? driver / static_cast<double>(frames) : 0;
  state.counters["game_alloc_frames"] = static_cast<double>(allocatingFrames);
}

}  // namespace zw_bench
