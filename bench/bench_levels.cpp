// The playable levels and the scene files, headless at 1280x720:
//
//   BM_LevelFrame/scene:S/level:L   a level being played (items thrown every
//     second, so physics, the scenery and the drawing all work): p50, p99 and
//     max of a whole frame (the GPU work waited for), game_allocs_per_frame
//     (target 0), and objects, the size of the level, so the most crowded and
//     the emptiest level sit side by side in one run. Levels a scene does not
//     have are skipped.
//   BM_SteadyFrame/scene:S/level:L  the same level once under way (an item
//     thrown, landed, the next one resting) with nothing thrown while it is
//     measured: game_allocs_per_frame and game_alloc_frames (both target 0)
//     beside the driver's share, one level of each scene.
//   BM_SceneLoad/scene:S            loading a scene file at once (load_ms,
//     target under 200 ms on the software renderer).
//   BM_SceneSwitch/scene:S          from the main scene to scene S as its
//     scene button does it, the loading panel and its progress bar showing:
//     switch_ms from the request to the new scene's first frame, and
//     max_frame_ms, the longest frame meanwhile (target under 100 ms), with
//     the longest loading frame (max_loading_frame_ms) and the new scene's
//     first whole frame (first_frame_ms, its widgets' Start and the level
//     menu's previews) apart.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "core/player_scene.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/render/renderer.h"
#include "engine/world.h"
#include "gameplay/toss.h"
#include "support/alloc_counter.h"
#include "support/drawn_engine.h"
#include "support/frame_times.h"
#include "testing/script_hooks.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

std::unique_ptr<zw::Engine> MakeEngine() {
  zw::EngineDef cfg = zw_bench::DrawnConfig();
  cfg.assetsDir = ZW_ASSETS;
  cfg.skipModules = {"audio"};
  return std::make_unique<zw::Engine>(cfg);
}

int CountObjects(const zw::GameObject& o) {
  int n = 1;
  for (const auto& c : o.children()) n += CountObjects(*c);
  return n;
}

// A level of a scene being played, after the camera's glide and the first
// throws (with items for a whole run, thrown one a second).
struct StartedLevel {
  std::unique_ptr<zw::Engine> engine;
  zw::Renderer* renderer = nullptr;
  zw::GameObject* root = nullptr;
  Toss* toss = nullptr;
};

bool StartLevel(benchmark::State& state, int scene, int level, StartedLevel& out) {
  out.engine = MakeEngine();
  zw::Engine& engine = *out.engine;
  auto loaded = engine.world().LoadScene(PlayerScene::SceneFileName(scene));
  if (!loaded.ok) {
    state.SkipWithError(loaded.error.c_str());
    return false;
  }
  out.renderer = zw_bench::ReadyRenderer(state, &engine);
  if (!out.renderer) return false;
  engine.RunFrame();
  out.root = engine.world().FindWithTag("Level_" + std::to_string(level));
  if (!out.root) {
    state.SkipWithError("the scene has no such level");
    return false;
  }
  if (Toss* toss = out.root->GetComponentInChildren<Toss>(true)) toss->tossCount = 100000;
  const std::string error = gameplay_script::StartLevel(level);
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return false;
  }
  out.toss = out.root->GetComponentInChildren<Toss>();
  // The camera glides there and the first items fly.
  for (int i = 0; i < 200; ++i) {
    if (out.toss && i % 60 == 59) out.toss->AutoToss();
    engine.RunFrame();
  }
  glFinish();
  state.SetLabel(PlayerScene::SceneFileName(scene) + " level " + std::to_string(level));
  return true;
}

void BM_LevelFrame(benchmark::State& state) {
  StartedLevel s;
  if (!StartLevel(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), s)) return;
  zw_bench::RunDrawnFrames(state, *s.engine, [&](uint64_t frame) {
    if (s.toss && frame % 60 == 59) s.toss->AutoToss();
  });
  state.counters["objects"] = CountObjects(*s.root);
  state.counters["draw_calls"] = s.renderer->stats().drawCalls;
}
BENCHMARK(BM_LevelFrame)
    ->ArgNames({"scene", "level"})
    ->ArgsProduct({{1, 2, 3, 4}, {1, 2, 3, 4, 5, 6, 7, 8, 9}})
    ->Iterations(240)
    ->Unit(benchmark::kMillisecond);

void BM_SteadyFrame(benchmark::State& state) {
  StartedLevel s;
  if (!StartLevel(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), s)) return;
  // The last throw lands and the next item comes up.
  for (int i = 0; i < 240; ++i) s.engine->RunFrame();
  glFinish();
  zw_bench::RunDrawnFrames(state, *s.engine, [](uint64_t) {});
}
BENCHMARK(BM_SteadyFrame)
    ->ArgNames({"scene", "level"})
    ->Args({1, 9})
    ->Args({2, 5})
    ->Args({3, 5})
    ->Args({4, 5})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

void BM_SceneLoad(benchmark::State& state) {
  const std::string name = PlayerScene::SceneFileName(static_cast<int>(state.range(0)));
  auto engine = MakeEngine();
  double worst = 0, total = 0;
  int loads = 0;
  for (auto _ : state) {
    const auto t = Clock::now();
    auto loaded = engine->world().LoadScene(name);
    const double ms = MsSince(t);
    if (!loaded.ok) {
      state.SkipWithError(loaded.error.c_str());
      return;
    }
    worst = std::max(worst, ms);
    total += ms;
    ++loads;
    state.PauseTiming();
    engine->RunFrame();
    state.ResumeTiming();
  }
  state.counters["load_ms"] = loads ? total / loads : 0;
  state.counters["max_load_ms"] = worst;
  state.SetLabel(name);
}
BENCHMARK(BM_SceneLoad)->DenseRange(0, 4)->ArgName("scene")->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_SceneSwitch(benchmark::State& state) {
  const int scene = static_cast<int>(state.range(0));
  const std::string name = PlayerScene::SceneFileName(scene);
  double worstFrame = 0, switchMs = 0, worstLoading = 0, worstFirst = 0;
  int switches = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = MakeEngine();
    if (!engine->world().LoadScene(PlayerScene::SceneFileName(PlayerScene::kMainScene)).ok) {
      state.SkipWithError("the main scene does not load");
      return;
    }
    for (int i = 0; i < 10; ++i) engine->RunFrame();
    PlayerScene* main = PlayerScene::Instance();
    if (!main) {
      state.SkipWithError("the main scene has no scene manager");
      return;
    }
    state.ResumeTiming();
    // As the scene button: the loading panel with its progress bar, then the load.
    if (zw::GameObject* panel = engine->world().FindByPath("UI Camera/Panel - Loading")) panel->SetActive(true);
    const auto start = Clock::now();
    main->LoadSceneAsync(scene);
    int frames = 0;
    bool arrived = false;
    while (frames < 600) {
      const auto t = Clock::now();
      engine->RunFrame();
      glFinish();
      const double ms = MsSince(t);
      worstFrame = std::max(worstFrame, ms);
      ++frames;
      if (arrived) {  // the new scene's first whole frame is counted too
        worstFirst = std::max(worstFirst, ms);
        break;
      }
      worstLoading = std::max(worstLoading, ms);
      arrived = engine->world().currentSceneName() == name;
    }
    if (!arrived) {
      state.SkipWithError("the scene did not arrive in 600 frames");
      return;
    }
    switchMs += MsSince(start);
    ++switches;
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
  state.counters["switch_ms"] = switches ? switchMs / switches : 0;
  state.counters["max_frame_ms"] = worstFrame;
  state.counters["max_loading_frame_ms"] = worstLoading;
  state.counters["first_frame_ms"] = worstFirst;
  state.SetLabel(name);
}
BENCHMARK(BM_SceneSwitch)->DenseRange(1, 4)->ArgName("scene")->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
