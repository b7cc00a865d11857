// Rendering the engine test scene at 1280x720 headless: time per frame and
// heap allocations per steady-state frame (target 0). The GPU work is waited
// for (glFinish) so the time includes drawing, not just submitting.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/renderer.h"
#include "support/alloc_counter.h"
#include "support/drawn_engine.h"

namespace {

std::unique_ptr<zw::Engine> MakeEngine() {
  zw::EngineDef cfg = zw_bench::DrawnConfig();
  cfg.assetsDir = ZW_ASSETS;
  auto engine = std::make_unique<zw::Engine>(cfg);
  auto loaded = engine->world().LoadScene("EngineTest");
  if (!loaded.ok) zw::log::Error("bench_render: " + loaded.error);
  return engine;
}

// Draws the cameras and the overlay as the frame loop does, and waits for the GPU.
void DrawFrame(zw::Renderer& r) {
  r.Render();
  r.EndFrame();
  glFinish();
}

void Report(benchmark::State& state, uint64_t allocs, uint64_t frames, const zw::Renderer& r) {
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
  state.counters["draw_calls"] = r.stats().drawCalls;
  state.counters["triangles"] = r.stats().triangles;
}

void BM_RenderEngineTestScene(benchmark::State& state) {
  auto engine = MakeEngine();
  zw::Renderer* r = zw_bench::ReadyRenderer(state, engine.get());
  if (!r) return;
  for (int i = 0; i < 10; ++i) engine->RunFrame();  // uploads and first-frame work
  uint64_t frames = 0;
  const uint64_t before = zw_bench::AllocCount();
  for (auto _ : state) {
    DrawFrame(*r);
    ++frames;
  }
  Report(state, zw_bench::AllocCount() - before, frames, *r);
}
BENCHMARK(BM_RenderEngineTestScene)->Unit(benchmark::kMillisecond);

// The same with 500 overlay quads a frame (an interface's worth) and 1,000
// particles.
void BM_RenderEngineTestWithOverlayAndParticles(benchmark::State& state) {
  auto engine = MakeEngine();
  zw::Renderer* r = zw_bench::ReadyRenderer(state, engine.get());
  if (!r) return;
  zw::ObjectDef def;
  def.name = "Sparks";
  def.localPosition = {0, 1.5f, 0};
  auto* sparks = engine->world().CreateObject(def)->AddComponent<zw::ParticleEmitter>();
  sparks->maxParticles = 1000;
  sparks->lifetime = 100;
  sparks->velocitySpread = {1, 1, 1};
  sparks->Emit(1000);
  sparks->emitting = false;
  auto image = std::make_shared<zw::Texture>();
  const uint8_t px[4] = {255, 255, 255, 200};
  image->CreateFromRGBA(1, 1, px);
  auto submit = [&] {
    for (int i = 0; i < 500; ++i) {
      zw::OverlayQuad q;
      q.position = {static_cast<float>(i % 25) * 50.0f, static_cast<float>(i / 25) * 35.0f};
      q.size = {40, 24};
      q.color = {0.2f, 0.4f, 0.9f, 0.6f};
      q.texture = (i % 2) ? image : nullptr;
      q.depth = static_cast<float>(i % 7);
      r->SubmitOverlayQuad(q);
    }
  };
  for (int i = 0; i < 10; ++i) {
    submit();
    engine->RunFrame();
  }
  uint64_t frames = 0;
  const uint64_t before = zw_bench::AllocCount();
  for (auto _ : state) {
    submit();
    DrawFrame(*r);
    ++frames;
  }
  Report(state, zw_bench::AllocCount() - before, frames, *r);
  state.counters["particles"] = r->stats().particles;
}
BENCHMARK(BM_RenderEngineTestWithOverlayAndParticles)->Unit(benchmark::kMillisecond);

// A whole frame of the engine (every module) on the test scene.
void BM_FrameEngineTestScene(benchmark::State& state) {
  auto engine = MakeEngine();
  for (int i = 0; i < 10; ++i) engine->RunFrame();
  uint64_t frames = 0;
  const uint64_t before = zw_bench::AllocCount();
  for (auto _ : state) {
    engine->RunFrame();
    glFinish();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      frames ? static_cast<double>(zw_bench::AllocCount() - before) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_FrameEngineTestScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
