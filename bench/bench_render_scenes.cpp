// The game's scenes (the main scene and the four playable ones) drawn at 1280x720 headless, frame by frame:
//   p50_ms / p99_ms / max_ms   a whole frame (every module, the GPU work
//                              waited for with glFinish); budget 16.7 ms
//   game_allocs_per_frame      main-thread heap allocations outside the GL
//                              driver (target 0 in a steady scene)
//   driver_allocs_per_frame    the GL driver's share, shown apart
//   shadow_static_redraws      times the still casters' shadow image was
//                              drawn again in the measured frames
//   shadow_moving_per_frame    moving casters drawn (only the part of the
//                              map around them), per frame
// Side by side in one run, so a busy machine still gives fair ratios:
//   /shadows:0|1   the sun casting shadows or not
//   /keep:0|1      a still scene's picture kept (1, as the game runs) or
//                  drawn every frame (0); scene 1 at rest shows the gain
// These draw the scene at every turn, whatever the game's state. BM_RestingScene
// puts the game's resting beside that: /rest:1 draws the scene behind the main
// page and the level menu only every few frames, as the game does there, with
// drawn_fraction the share of frames that drew it.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>
#include <string>

#include "core/scene_frame_rate.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "support/alloc_counter.h"
#include "support/drawn_engine.h"
#include "support/frame_times.h"

namespace {

const char* const kScenes[] = {"Level_Main", "Level_01", "Level_02", "Level_03", "Level_04"};

// A drawing engine with the scene of the benchmark's first argument loaded;
// nullptr (the benchmark skipped) when it cannot load or draw.
std::unique_ptr<zw::Engine> SceneEngine(benchmark::State& state, zw::Renderer*& r) {
  zw::EngineDef cfg = zw_bench::DrawnConfig();
  cfg.assetsDir = ZW_ASSETS;
  cfg.skipModules = {"audio"};
  auto engine = std::make_unique<zw::Engine>(cfg);
  auto loaded = engine->world().LoadScene(kScenes[state.range(0)]);
  if (!loaded.ok) {
    state.SkipWithError(loaded.error.c_str());
    return nullptr;
  }
  r = zw_bench::ReadyRenderer(state, engine.get());
  return r ? std::move(engine) : nullptr;
}

void BM_RenderScene(benchmark::State& state) {
  const std::string scene = kScenes[state.range(0)];
  const bool shadows = state.range(1) != 0;
  const bool keep = state.range(2) != 0;
  scene_frame_rate::SetRestingEnabled(false);
  zw::Renderer* r = nullptr;
  auto engine = SceneEngine(state, r);
  if (!engine) return;
  r->SetKeepStillPictures(keep);
  for (zw::Light* l : zw::Light::AllEnabled())
    if (!shadows) l->shadows = false;
  for (int i = 0; i < 30; ++i) engine->RunFrame();  // uploads, first-use work, the level set up
  glFinish();

  // The shadow map's work, read after each frame: how often the static
  // image was drawn again, and how many moving casters were drawn (a
  // frame that put the kept picture back did none; its stats are the kept
  // frame's).
  double staticDrawn = 0, movingDrawn = 0;
  auto countShadowWork = [&] {
    if (r->stats().sceneReused) return;
    staticDrawn += r->stats().shadowStaticDrawn;
    movingDrawn += r->stats().shadowMovingDrawn;
  };
  zw_bench::RunDrawnFrames(state, *engine, [&](uint64_t frame) {
    if (frame > 0) countShadowWork();
  });
  countShadowWork();
  const double frames = static_cast<double>(state.iterations());
  state.counters["draw_calls"] = r->stats().drawCalls;
  state.counters["shadow_static_redraws"] = staticDrawn;
  state.counters["shadow_moving_per_frame"] = frames > 0 ? movingDrawn / frames : 0;
  state.SetLabel(scene);
}
BENCHMARK(BM_RenderScene)
    ->ArgNames({"scene", "shadows", "keep"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}, {0, 1}})
    ->Iterations(120)
    ->Unit(benchmark::kMillisecond);

void BM_RestingScene(benchmark::State& state) {
  const std::string scene = kScenes[state.range(0)];
  scene_frame_rate::SetRestingEnabled(state.range(1) != 0);
  zw::Renderer* r = nullptr;
  auto engine = SceneEngine(state, r);
  if (!engine) return;
  for (int i = 0; i < 30; ++i) engine->RunFrame();
  glFinish();
  int drawn = 0, frames = 0;
  zw_bench::RunDrawnFrames(state, *engine, [&](uint64_t frame) {
    if (frame > 0) drawn += r->stats().sceneDrawn ? 1 : 0;
    ++frames;
  });
  drawn += r->stats().sceneDrawn ? 1 : 0;
  state.counters["drawn_fraction"] = frames ? static_cast<double>(drawn) / frames : 0;
  state.SetLabel(scene);
  scene_frame_rate::SetRestingEnabled(true);
}
BENCHMARK(BM_RestingScene)
    ->ArgNames({"scene", "rest"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(120)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
