// The level menu of a playable scene with every preview rendered: the cost
// and heap allocations of a frame on the menu (target 0 after the first
// frame: the previews are not drawn again and the labels do not change), and
// the time to render all previews of a nine-level scene (scene 1 with its
// levels 4 to 6 copied as levels 7 to 9), as after the graphics device lost
// its images.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/world.h"
#include "support/alloc_counter.h"
#include "support/drawn_engine.h"
#include "ui/menus/third_person_camera_menu.h"

namespace {

struct Menu {
  std::unique_ptr<zw::Engine> engine;
  ThirdPersonCamera_Menu* previews = nullptr;
};

Menu LoadMenu(bool nineLevels) {
  Menu m;
  zw::EngineDef cfg = zw_bench::DrawnConfig();
  cfg.assetsDir = ZW_ASSETS;
  cfg.skipModules = {"audio"};
  m.engine = std::make_unique<zw::Engine>(cfg);
  zw::World& w = m.engine->world();
  if (!w.LoadScene("Level_01")) return m;
  if (nineLevels) {
    for (int n = 7; n <= 9; ++n) {
      zw::GameObject* source = w.FindWithTag("Level_" + std::to_string(n - 3));
      if (!source) return m;
      zw::GameObject* copy = w.Instantiate(*source, source->transform().position() + zw::Vec3(120, 0, 0),
                                           source->transform().rotation());
      copy->SetTag("Level_" + std::to_string(n));
    }
  }
  m.previews = w.FindComponent<ThirdPersonCamera_Menu>();
  return m;
}

void BM_LevelMenuFrameWithEveryPreviewRendered(benchmark::State& state) {
  Menu m = LoadMenu(false);
  if (!m.previews) {
    state.SkipWithError("Level_01 has no preview camera");
    return;
  }
  if (!zw_bench::ReadyRenderer(state, m.engine.get())) return;
  for (int i = 0; i < 120; ++i) m.engine->RunFrame();
  uint64_t frames = 0, allocs = 0;
  for (auto _ : state) {
    const uint64_t before = zw_bench::AllocCount();
    m.engine->RunFrame();
    allocs += zw_bench::AllocCount() - before;
    ++frames;
  }
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_LevelMenuFrameWithEveryPreviewRendered)->Unit(benchmark::kMillisecond);

void BM_RenderAllPreviewsOfANineLevelScene(benchmark::State& state) {
  Menu m = LoadMenu(true);
  if (!m.previews) {
    state.SkipWithError("Level_01 has no preview camera");
    return;
  }
  if (!zw_bench::ReadyRenderer(state, m.engine.get())) return;
  m.engine->RunFrame();
  std::vector<uint8_t> pixels;
  int rendered = 0;
  for (auto _ : state) {
    for (auto& t : m.previews->renderTextures) t->Release();
    m.previews->currentLevel = 1;
    m.previews->Update();
    // Waits for the drawing to finish.
    m.previews->renderTextures.back()->ReadPixels(pixels);
    rendered = 0;
    for (auto& t : m.previews->renderTextures) rendered += t->IsCreated() ? 1 : 0;
  }
  state.counters["previews"] = rendered;
}
BENCHMARK(BM_RenderAllPreviewsOfANineLevelScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
