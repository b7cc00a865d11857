// Scrolling a recycling list of 10,000 items, drawn through the renderer:
// a drag flings the list and it coasts, so rows leave the viewport and are
// handed out again for the items that come in. Each row has a background,
// a picture and two labels (rank and score, rewritten whenever the row is
// reused). Reports the frame time and heap allocations per frame (target 0
// once the pool of rows is built and the glyphs are in the atlas).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/ui/label.h"
#include "engine/ui/list_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_root.h"
#include "engine/world.h"
#include "support/alloc_counter.h"
#include "support/drawn_engine.h"

namespace {

constexpr int kItems = 10000;

struct Board {
  std::unique_ptr<zw::Engine> engine;
  zw::ListView* list = nullptr;
  char digits[16] = {};
};

zw::GameObject* Make(zw::World& w, const char* name, zw::GameObject* parent) {
  zw::ObjectDef d;
  d.name = name;
  d.parent = parent;
  return w.CreateObject(d);
}

std::unique_ptr<Board> MakeBoard() {
  auto b = std::make_unique<Board>();
  zw::EngineDef cfg = zw_bench::DrawnConfig();
  cfg.skipModules = {"audio", "physics"};
  b->engine = std::make_unique<zw::Engine>(cfg);
  zw::World& w = b->engine->world();
  zw::GameObject* root = Make(w, "UI Camera", nullptr);
  root->AddComponent<zw::UIRoot>();
  b->list = Make(w, "List", root)->AddComponent<zw::ListView>();
  b->list->axis = zw::ListAxis::Vertical;
  b->list->anchor = zw::Anchor::Center;
  b->list->size = {520, 640};
  b->list->itemSize = 72;
  b->list->spacing = 4;
  zw::GameObject* row = Make(w, "Row", &b->list->gameObject());
  row->AddComponent<zw::Widget>();
  auto* back = Make(w, "Back", row)->AddComponent<zw::Sprite>();
  back->anchor = zw::Anchor::Stretch;
  back->size = {0, 0};
  back->color = {0.16f, 0.22f, 0.38f, 1};
  auto* picture = Make(w, "Picture", row)->AddComponent<zw::Sprite>();
  picture->anchor = zw::Anchor::Left;
  picture->offset = {80, 0};
  picture->size = {60, 60};
  auto* rank = Make(w, "Rank", row)->AddComponent<zw::Label>();
  rank->anchor = zw::Anchor::Left;
  rank->offset = {12, 0};
  rank->fontSize = 30;
  rank->align = zw::TextAlign::Left;
  auto* score = Make(w, "Score", row)->AddComponent<zw::Label>();
  score->anchor = zw::Anchor::Right;
  score->offset = {-12, 0};
  score->fontSize = 30;
  row->SetActive(false);
  b->list->rowTemplate = row;
  Board* raw = b.get();
  b->list->Begin(kItems, [raw](zw::ListView& view, int index) -> zw::GameObject* {
    zw::GameObject* r = view.CreateRow();
    if (!r) return nullptr;
    const auto& children = r->children();
    std::snprintf(raw->digits, sizeof raw->digits, "%d", index + 1);
    children[2]->GetComponent<zw::Label>()->SetText(std::string_view(raw->digits));
    std::snprintf(raw->digits, sizeof raw->digits, "%d", 100000 - index * 7);
    children[3]->GetComponent<zw::Label>()->SetText(std::string_view(raw->digits));
    return r;
  });
  return b;
}

// One fling: a quick upward drag across the list, then the list coasts.
// Returns the frames it ran.
int Fling(zw::Engine& engine, zw::Input& input) {
  const zw::Vec2 from{640, 600};
  input.InjectPointerDown(from);
  engine.RunFrame();
  for (int i = 1; i <= 4; ++i) {
    input.InjectPointerMove(from - zw::Vec2(0, 110.0f * static_cast<float>(i)));
    engine.RunFrame();
  }
  input.InjectPointerUp(from - zw::Vec2(0, 440));
  return 5;
}

void BM_ScrollTenThousandItems(benchmark::State& state) {
  std::unique_ptr<Board> b = MakeBoard();
  zw::Renderer* r = zw_bench::ReadyRenderer(state, b->engine.get());
  zw::Input* input = zw::Input::Current();
  if (!r || !input) return;
  // Warm up: the pool is built and every digit is in the atlas.
  for (int i = 0; i < 4; ++i) {
    Fling(*b->engine, *input);
    for (int f = 0; f < 60; ++f) b->engine->RunFrame();
  }
  uint64_t frames = 0;
  const uint64_t before = zw_bench::AllocCount();
  const uint64_t driverBefore = zw_bench::DriverAllocCount();
  for (auto _ : state) {
    if (!b->list->moving()) frames += static_cast<uint64_t>(Fling(*b->engine, *input));
    b->engine->RunFrame();
    ++frames;
    if (b->list->scrollPosition() >= b->list->maxScroll()) b->list->ScrollToIndex(0, 0);
  }
  const double n = frames ? static_cast<double>(frames) : 1;
  state.counters["allocs_per_frame"] = static_cast<double>(zw_bench::AllocCount() - before) / n;
  state.counters["driver_allocs_per_frame"] = static_cast<double>(zw_bench::DriverAllocCount() - driverBefore) / n;
  state.counters["rows_created"] = b->list->rowsCreated();
  state.counters["overlay_quads"] = r->stats().overlayQuads;
}
BENCHMARK(BM_ScrollTenThousandItems)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
