// The game's heads-up display in a real playable scene (Level_01, drawn by
// the renderer): frames in which the score label counts up towards a new
// score. Reports time and heap allocations per counting frame (target 0: the
// label rebuilds its text in a reused buffer and the other labels only
// rebuild on events). The frame that sets a new score, where every listening
// label rebuilds, is left out of the count and reported on its own.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/engine.h"
#include "engine/render/renderer.h"
#include "engine/world.h"
#include "scoring/player_level.h"
#include "scoring/player_score.h"
#include "support/alloc_counter.h"
#include "support/drawn_engine.h"
#include "ui/hud/label_score.h"

namespace {

struct Scene {
  std::unique_ptr<zw::Engine> engine;
  LabelScore* label = nullptr;
  PlayerScore* score = nullptr;
};

Scene LoadHud() {
  Scene s;
  zw::EngineDef cfg = zw_bench::DrawnConfig();
  cfg.assetsDir = ZW_ASSETS;
  cfg.skipModules = {"audio"};
  s.engine = std::make_unique<zw::Engine>(cfg);
  zw::World& w = s.engine->world();
  if (!w.LoadScene("Level_01")) return s;
  // No throws: the level switcher and the automatic start stay off, so only
  // the interface changes from frame to frame.
  if (zw::GameObject* game = w.FindByPath("Game")) game->SetActive(false);
  s.engine->RunFrame();
  if (PlayerLevel* level = PlayerLevel::Instance()) level->SetLevel(1);
  s.score = PlayerScore::Instance();
  s.label = w.FindComponent<LabelScore>();
  return s;
}

void BM_HudFrameWhileTheScoreCountsUp(benchmark::State& state) {
  Scene s = LoadHud();
  if (!s.label || !s.score) {
    state.SkipWithError("Level_01 has no score label or score keeper");
    return;
  }
  zw::Renderer* r = zw_bench::ReadyRenderer(state, s.engine.get());
  if (!r) return;
  // Every digit in the atlas, lists at their size.
  s.score->SetScore(20000);
  for (int i = 0; i < 400; ++i) s.engine->RunFrame();

  uint64_t countingFrames = 0, countingAllocs = 0;
  uint64_t scoreFrames = 0, scoreAllocs = 0;
  for (auto _ : state) {
    const bool settled = s.label->score == s.label->scoreTarget;
    const uint64_t before = zw_bench::AllocCount();
    if (settled) s.score->SetScore(s.score->GetScore() + 9000);
    s.engine->RunFrame();
    const uint64_t allocs = zw_bench::AllocCount() - before;
    if (settled) {
      ++scoreFrames;
      scoreAllocs += allocs;
    } else {
      ++countingFrames;
      countingAllocs += allocs;
    }
  }
  state.counters["allocs_per_counting_frame"] =
      countingFrames ? static_cast<double>(countingAllocs) / static_cast<double>(countingFrames) : 0;
  state.counters["allocs_per_score_change"] =
      scoreFrames ? static_cast<double>(scoreAllocs) / static_cast<double>(scoreFrames) : 0;
  state.counters["shown_score"] = s.label->score;
}
BENCHMARK(BM_HudFrameWhileTheScoreCountsUp)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
