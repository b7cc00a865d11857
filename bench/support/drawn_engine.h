#pragma once
// Set-up shared by the benchmarks that draw: a headless engine with the
// renderer at 1280x720 and a 60 Hz fixed step, and the check that it can draw.
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "engine/render/renderer.h"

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

}  // namespace zw_bench
