// Interface frames: a heads-up display of labels, buttons and sprites drawn
// through the renderer, with one label counting every frame and floating
// texts shown now and then. Reports time and heap allocations per frame
// (target 0 once the glyphs are in the atlas).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/floating_text.h"
#include "engine/ui/label.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/ui_root.h"
#include "engine/world.h"
#include "support/alloc_counter.h"
#include "support/drawn_engine.h"

namespace {

// The raw pointers refer to components owned by the engine's world. Moving a Hud moves only the
// unique_ptr, not the engine, so they stay valid when MakeHud returns it.
struct Hud {
  std::unique_ptr<zw::Engine> engine;
  zw::Label* score = nullptr;
  zw::FloatingText* floating = nullptr;
};

Hud MakeHud() {
  Hud h;
  zw::EngineDef cfg = zw_bench::DrawnConfig();
  cfg.skipModules = {"audio", "physics"};
  h.engine = std::make_unique<zw::Engine>(cfg);
  zw::World& w = h.engine->world();
  zw::ObjectDef def;
  def.name = "UI Camera";
  zw::GameObject* root = w.CreateObject(def);
  root->AddComponent<zw::UIRoot>();
  h.floating = root->AddComponent<zw::FloatingText>();
  const auto make = [&](const char* name, zw::GameObject* parent) {
    zw::ObjectDef d;
    d.name = name;
    d.parent = parent;
    return w.CreateObject(d);
  };
  zw::GameObject* panel = make("Panel - Play", root);
  const char* texts[] = {"Target: 4500", "7 items", "Level 3", "[c][FFFF00]:*:*[808080]:*[/c]"};
  for (int i = 0; i < 4; ++i) {
    auto* l = make("Label", panel)->AddComponent<zw::Label>();
    l->anchor = zw::Anchor::TopRight;
    // Stacks the four labels 44 apart: 16, 60, 104 and 148.
    l->offset = {-24, 16.0f + 44.0f * static_cast<float>(i)};
    l->SetText(texts[i]);
  }
  h.score = make("Label - Score", panel)->AddComponent<zw::Label>();
  h.score->anchor = zw::Anchor::TopLeft;
  h.score->offset = {24, 16};
  h.score->fontSize = 40;
  h.score->shadowColor = {0, 0, 0, 0.6f};
  for (int i = 0; i < 3; ++i) {
    auto* b = make("Button", panel)->AddComponent<zw::Button>();
    b->anchor = zw::Anchor::BottomLeft;
    // Steps of 240 with a width of 220 leave a gap of 20 between buttons: they start at 24, 264
    // and 504.
    b->offset = {24.0f + 240.0f * static_cast<float>(i), -24};
    b->size = {220, 64};
    // The caption is a child of its button, not of the panel.
    auto* l = make("Label", &b->gameObject())->AddComponent<zw::Label>();
    l->SetText("Button");
  }
  make("Progress", panel)->AddComponent<zw::ProgressBar>()->SetValue(0.5f);
  return h;
}

void BM_HudFrameWithCountingScore(benchmark::State& state) {
  Hud h = MakeHud();
  zw::Renderer* r = zw_bench::ReadyRenderer(state, h.engine.get());
  if (!r) return;
  std::string text;
  // The longest text is "Score " plus five digits, 11 characters, so assign and append stay within
  // this capacity and the benchmark's own string adds no allocation to the count.
  text.reserve(100);
  char digits[16];
  int value = 0;
  // Warm-up and measured frames share this step and its running value, so the measured loop
  // continues the count instead of starting it over.
  const auto step = [&] {
    value += 37;
    text.assign("Score ");
    // The remainder keeps the number to five digits at most; step 2703 reaches 100011 and shows
    // 11.
    std::snprintf(digits, sizeof digits, "%d", value % 100000);
    text.append(digits);
    h.score->SetText(std::string_view(text));
    // 37 * 30 = 1110, so this holds on every 30th step. The 120 warm-up steps therefore show four
    // floating texts before counting begins, and measured frames include their share of them.
    if (value % (37 * 30) == 0) h.floating->Show(zw::Vec2(640, 360), 1000, zw::Color::Green(), 1.5f);
    h.engine->RunFrame();
  };
  for (int i = 0; i < 120; ++i) step();  // every digit rasterised, pools and lists at size
  uint64_t frames = 0;
  const uint64_t before = zw_bench::AllocCount();
  for (auto _ : state) {
    step();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      frames ? static_cast<double>(zw_bench::AllocCount() - before) / static_cast<double>(frames) : 0;
  // Read once after the loop, so it describes the last frame drawn and is not an average.
  state.counters["overlay_quads"] = r->stats().overlayQuads;
}
BENCHMARK(BM_HudFrameWithCountingScore)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
