// The scenery showcase (SceneryTest) drawn at 1280x720 with every scenery
// component at work, the reeds, the totem and the scythe set off again as
// soon as they come to rest, against the same scene with the scenery
// components switched off, in one run:
//   ms/frame        real time per frame (simulation and drawing)
//   allocs/frame    heap allocations per frame once the scene runs (target 0)
// and the deformation kit on its own:
//   ns/vertex       a bend and a twist rebuilt on a mesh, per vertex
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/deform/bend_modifier.h"
#include "engine/deform/twist_modifier.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/mesh_filter.h"
#include "engine/physics/collider.h"
#include "engine/world.h"
#include "scenery/scythe_animation.h"
#include "scenery/trigger_animate_bend_modifier.h"
#include "scenery/trigger_animate_twist_modifier.h"
#include "support/alloc_counter.h"
#include "support/drawn_engine.h"

namespace {

const std::vector<std::string>& SceneryTypes() {
  static const std::vector<std::string> types = {
      "CowboyAnimation", "ScytheAnimation", "CoffinLidAnimation", "Windmill", "rustic_windmill", "CycleColor",
      "CycleColorCouldron", "WaterSplash", "TriggerAnimateBendModifier", "TriggerAnimateTwistModifier",
      "TriggerSetColor", "RotateItem", "RotateMe", "RotateObject", "RotateScript", "NightWitch", "SimpleTurn",
      "Scroll", "ScrollSweep", "BillboardLaub", "Animator", "BendModifier", "TwistModifier"};
  return types;
}

// Sets the swings off again whenever they rest, as if items kept passing.
void KeepSwinging(zw::World& world) {
  for (auto* s : world.FindComponents<TriggerAnimateBendModifier>())
    if (!s->swinging()) s->OnTriggerEnter(*s->gameObject().GetComponent<zw::Collider>());
  for (auto* s : world.FindComponents<TriggerAnimateTwistModifier>())
    if (!s->swinging()) s->OnTriggerEnter(*s->gameObject().GetComponent<zw::Collider>());
  for (auto* s : world.FindComponents<ScytheAnimation>())
    if (s->currentAngle() == 0) s->OnTriggerEnter(*s->gameObject().GetComponent<zw::Collider>());
}

void BM_ShowcaseFrame(benchmark::State& state) {
  const bool scenery = state.range(0) != 0;
  zw::EngineDef cfg = zw_bench::DrawnConfig();
  cfg.assetsDir = ZW_ASSETS;
  cfg.skipModules = {"audio"};
  zw::Engine engine(cfg);
  if (!zw_bench::ReadyRenderer(state, &engine)) return;
  zw::World& world = engine.world();
  if (!world.LoadScene("SceneryTest").ok) {
    state.SkipWithError("SceneryTest did not load");
    return;
  }
  if (!scenery) {
    std::vector<zw::Component*> off;
    world.ForEachActive([&](zw::GameObject& o) {
      for (auto& c : o.components())
        for (const std::string& t : SceneryTypes())
          if (c->TypeName() == t) off.push_back(c.get());
      return true;
    });
    for (auto* c : off) c->SetEnabled(false);
  }
  // Warm up: every system has met every case once (the cowboy walks, the
  // first swings ran, pools and GPU meshes exist).
  for (int i = 0; i < 600; ++i) {
    if (scenery) KeepSwinging(world);
    engine.RunFrame();
  }
  uint64_t frames = 0, allocs = 0;
  for (auto _ : state) {
    if (scenery) KeepSwinging(world);
    const uint64_t before = zw_bench::AllocCount();
    engine.RunFrame();
    allocs += zw_bench::AllocCount() - before;
    ++frames;
  }
  state.SetLabel(scenery ? "scenery on" : "scenery off");
  state.counters["allocs/frame"] = static_cast<double>(allocs) / static_cast<double>(frames ? frames : 1);
}
BENCHMARK(BM_ShowcaseFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(600);

// A column of stacked boxes (24 vertices each) bent and twisted, both
// angles changing every rebuild.
void BM_DeformPerVertex(benchmark::State& state) {
  zw::EngineDef cfg;
  cfg.headless = true;
  cfg.fixedDt = 1.0f / 60.0f;
  cfg.createModules = false;
  zw::Engine engine(cfg);
  zw::ObjectDef def;
  def.name = "Column";
  def.active = false;
  zw::GameObject* o = engine.world().CreateObject(def);
  auto* filter = o->AddComponent<zw::MeshFilter>();
  zw::MeshData column;
  const int slices = static_cast<int>(state.range(0));
  for (int i = 0; i < slices; ++i)
    column.Append(zw::MakeBox({0.1f, 1.0f / slices, 0.1f}), glm::translate(zw::Mat4(1), zw::Vec3(0, (i + 0.5f) / slices, 0)));
  filter->SetMesh(column);
  auto* bend = o->AddComponent<zw::BendModifier>();
  auto* twist = o->AddComponent<zw::TwistModifier>();
  o->SetActive(true);
  float angle = 0;
  double ns = 0;
  for (auto _ : state) {
    angle += 1;
    bend->angle = angle;
    twist->angle = 2 * angle;
    const auto start = std::chrono::steady_clock::now();
    bend->Refresh();
    ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  }
  const double vertices = static_cast<double>(column.vertexCount()) * static_cast<double>(state.iterations());
  state.SetItemsProcessed(static_cast<int64_t>(vertices));
  state.counters["ns/vertex"] = vertices > 0 ? ns / vertices : 0;
}
BENCHMARK(BM_DeformPerVertex)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
