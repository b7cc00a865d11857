// A headless game of ten throws on level 1 of scene 1 at a fixed frame time
// (1/60 s), played with real injected swipes aimed at the right volumes, with
// physics and input but no drawing or sound:
//   frames/s           frames simulated per second of real time
//   allocs_rest_frame  heap allocations per frame while an item rests on the
//                      hit target and nothing flies (target 0)
//   allocs_flight_frame  the same while a thrown item flies, trail and
//                      booking included, from the release to the next spawn
//   peak_rss_MB        the process's peak resident memory (getrusage)
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <memory>

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/script/script.h"
#include "engine/render/camera.h"
#include "engine/world.h"
#include "testing/script_hooks.h"
#include "gameplay/toss.h"
#include "gameplay/toss_target.h"
#include "common/extensions.h"
#include "scoring/player_score.h"
#include "support/alloc_counter.h"

namespace {

struct Counts {
  uint64_t frames = 0;
  uint64_t restFrames = 0, restAllocs = 0;
  uint64_t flightFrames = 0, flightAllocs = 0;
  int score = 0;
};

Toss* ActiveToss(zw::World& world) {
  zw::GameObject* hit = world.FindWithTag("HitTarget");
  return hit && hit->parent() ? hit->parent()->GetComponent<Toss>() : nullptr;
}

// The volume of level 1 the resting item belongs in.
const TossTarget* RightTarget(zw::World& world, const zw::GameObject& item) {
  zw::GameObject* root = world.FindWithTag("Level_1");
  for (int i = 1; i <= 10; ++i) {
    zw::GameObject* o = Extensions::Search(root, "TossTarget" + std::to_string(i));
    const TossTarget* t = o ? o->GetComponent<TossTarget>() : nullptr;
    if (t && o->activeInHierarchy() && t->Matches(item)) return t;
  }
  return nullptr;
}

void Frame(zw::Engine& engine, Counts& c) {
  engine.RunFrame();
  ++c.frames;
}

bool PlayGame(Counts& c) {
  zw::EngineDef cfg;
  cfg.headless = true;
  cfg.fixedDt = 1.0f / 60.0f;
  cfg.assetsDir = ZW_ASSETS;
  cfg.skipModules = {"render", "audio"};
  zw::Engine engine(cfg);
  zw::World& world = engine.world();
  if (!world.LoadScene("Level_01").ok) return false;
  zw::Input* input = zw::Input::Current();

  for (int thrown = 0; thrown < 10; ++thrown) {
    Toss* toss = nullptr;
    // Until the next item rests at full size.
    for (int i = 0; i < 200; ++i) {
      toss = ActiveToss(world);
      if (toss && toss->restingItem() && toss->restingItemScale() >= 1) break;
      Frame(engine, c);
    }
    if (!toss || !toss->restingItem()) return false;
    // Resting: nothing spawns, nothing flies (the last throw's item is gone).
    uint64_t before = zw_bench::AllocCount();
    for (int i = 0; i < 30; ++i) Frame(engine, c);
    c.restAllocs += zw_bench::AllocCount() - before;
    c.restFrames += 30;

    const TossTarget* target = RightTarget(world, *toss->restingItem());
    zw::GameObject* hit = toss->hitTarget();
    auto degrees = target ? gameplay_script::AimDegrees(*hit, target->transform().position(), Toss::kSidewaysFactor)
                          : std::nullopt;
    const zw::Vec3 p = zw::Camera::Current()->WorldToScreenPoint(hit->transform().position());
    const zw::Vec2 from{p.x, p.y};
    const float a = glm::radians(degrees.value_or(0.0f));
    const zw::Vec2 delta{300 * std::sin(a), -300 * std::cos(a)};
    input->InjectPointerDown(from);
    Frame(engine, c);
    for (int i = 1; i <= 12; ++i) {
      input->InjectPointerMove(from + delta * (static_cast<float>(i) / 12));
      Frame(engine, c);
    }
    input->InjectPointerUp(from + delta);
    Frame(engine, c);
    // In flight: the 55 frames after the release, before the next spawn a
    // second after the throw (the booking of the item falls in here).
    before = zw_bench::AllocCount();
    int flight = 0;
    while (!toss->restingItem() && flight < 55) {
      Frame(engine, c);
      ++flight;
    }
    c.flightAllocs += zw_bench::AllocCount() - before;
    c.flightFrames += static_cast<uint64_t>(flight);
  }
  for (int i = 0; i < 330; ++i) Frame(engine, c);  // the end of the game, 5 s after the last throw
  if (PlayerScore* score = PlayerScore::Instance()) c.score = score->GetScore();
  return true;
}

void BM_TossGameTenThrows(benchmark::State& state) {
  Counts c;
  for (auto _ : state) {
    if (!PlayGame(c)) {
      state.SkipWithError("the game could not be played (scene missing or no item to throw)");
      return;
    }
  }
  auto per = [](uint64_t n, uint64_t d) { return d ? static_cast<double>(n) / static_cast<double>(d) : 0.0; };
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(c.frames), benchmark::Counter::kIsRate);
  state.counters["allocs_rest_frame"] = per(c.restAllocs, c.restFrames);
  state.counters["allocs_flight_frame"] = per(c.flightAllocs, c.flightFrames);
  state.counters["last_score"] = c.score;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_TossGameTenThrows)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
