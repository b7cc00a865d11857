#include "engine/ui/list_view.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/world.h"

namespace zw {
namespace {
constexpr float kMinSpeed = 5;         // units per second below which coasting stops
constexpr double kFlingWindow = 0.1;   // a release this long after the last move does not fling
}  // namespace

ListView::ListView() { rows_.reserve(16); }

void ListView::Reflect(FieldBuilder<ListView>& f) {
  ReflectWidget(f);
  f.Field("rowTemplate", &ListView::rowTemplate)
      .Enum("axis", &ListView::axis, {{"Horizontal", ListAxis::Horizontal}, {"Vertical", ListAxis::Vertical}})
      .Field("itemSize", &ListView::itemSize)
      .Field("spacing", &ListView::spacing)
      .Field("inertiaKeep", &ListView::inertiaKeep)
      .Field("wheelItems", &ListView::wheelItems);
}

// ---- items

void ListView::Begin(int count, ItemProvider provider) {
  provider_ = std::move(provider);
  for (Row& r : rows_) Release(r, true);
  count_ = std::max(0, count);
  position_ = 0;
  velocity_ = 0;
  Layout();
}

void ListView::SetItemCount(int count, bool resetPosition) {
  count_ = std::max(0, count);
  if (resetPosition) {
    position_ = 0;
    velocity_ = 0;
    dragging_ = false;
  }
  Layout();
}

void ListView::RefreshShownRows() {
  // Every shown row goes back to the pool (still active, so nothing flickers)
  // and the provider fills the items in view again.
  for (Row& r : rows_)
    if (r.index >= 0) r.index = -1;
  Layout();
}

// ---- viewport and scrolling

Vec2 ListView::Viewport() const {
  UiFrame f;
  if (!ComputeFrame(f)) return ResolvedSize();
  const float sx = f.scale.x != 0 ? f.scale.x : 1;
  const float sy = f.scale.y != 0 ? f.scale.y : 1;
  return {f.rect.w / sx, f.rect.h / sy};
}

float ListView::ViewportWidth() const { return Viewport().x; }
float ListView::ViewportHeight() const { return Viewport().y; }

float ListView::maxScroll() const {
  if (count_ <= 0) return 0;
  const float content = static_cast<float>(count_) * pitch() - spacing;
  return std::max(0.0f, content - ViewportLength());
}

void ListView::Clamp() {
  const float hi = maxScroll();
  if (position_ < 0 || position_ > hi) velocity_ = 0;
  position_ = std::clamp(position_, 0.0f, hi);
}

void ListView::ScrollToIndex(int index, float offset) {
  position_ = static_cast<float>(index) * pitch() - offset;
  velocity_ = 0;
  Clamp();
  Layout();
}

void ListView::ScrollBy(float distance) {
  position_ += distance;
  Clamp();
  Layout();
}

double ListView::Now() const {
  // The frame's clock, so that every input of one frame has the same time.
  if (const Input* in = Input::Current()) return in->clock();
  return Time::Get().realtimeSinceStartup();
}

// ---- rows

ListView::Row* ListView::FindRow(const GameObject& row) {
  for (Row& r : rows_)
    if (r.object.Get() == &row) return &r;
  return nullptr;
}

const ListView::Row* ListView::FindRow(const GameObject& row) const {
  return const_cast<ListView*>(this)->FindRow(row);
}

GameObject* ListView::CreateRow() {
  for (Row& r : rows_)
    if (r.index < 0 && !r.handedOut && r.object.Get()) {
      r.handedOut = true;
      GameObject* row = r.object.Get();
      if (!row->activeSelf()) row->SetActive(true);  // the provider fills an active row
      return row;
    }
  GameObject* templ = rowTemplate.Get();
  if (!templ) {
    if (!warnedNoTemplate_) log::Warning("ListView::CreateRow: " + gameObject().name() + " has no row template");
    warnedNoTemplate_ = true;
    return nullptr;
  }
  // The row is placed through its first widget; a template without one gets
  // a plain widget, so every copy has it.
  if (!templ->GetComponent<Widget>()) templ->AddComponent<Widget>();
  GameObject* row = gameObject().world().Instantiate(*templ, &gameObject());
  if (!row) return nullptr;
  row->SetActive(true);
  std::erase_if(rows_, [](const Row& r) { return !r.object.Get(); });
  Row entry;
  entry.object = row;
  entry.placer = row->GetComponent<Widget>();
  entry.handedOut = true;
  rows_.push_back(entry);
  return row;
}

bool ListView::RowSetUp(const GameObject& row) const {
  const Row* r = FindRow(row);
  return r && r->setUp;
}

void ListView::MarkRowSetUp(const GameObject& row) {
  if (Row* r = FindRow(row)) r->setUp = true;
}

GameObject* ListView::RowForItem(int index) const {
  for (const Row& r : rows_)
    if (r.index == index && index >= 0) return r.object.Get();
  return nullptr;
}

int ListView::rowsShown() const {
  int n = 0;
  for (const Row& r : rows_) n += r.index >= 0 ? 1 : 0;
  return n;
}

void ListView::Release(Row& row, bool deactivate) {
  row.index = -1;
  row.handedOut = false;
  if (GameObject* o = row.object.Get(); o && deactivate && o->activeSelf()) o->SetActive(false);
}

void ListView::Fill(int index) {
  if (!provider_) return;
  GameObject* got = provider_(*this, index);
  Row* taken = got ? FindRow(*got) : nullptr;
  ZW_ASSERT(!got || taken, "ListView: the item provider returned a row that CreateRow did not give");
  for (Row& r : rows_) {
    if (&r == taken) continue;
    // A row handed out but not returned goes back to the pool.
    if (r.handedOut) Release(r, true);
  }
  if (!taken) return;
  taken->handedOut = false;
  taken->index = index;
  if (!got->activeSelf()) got->SetActive(true);
}

void ListView::Layout() {
  if (inLayout_) return;  // a provider that scrolls or recounts waits for the next layout
  inLayout_ = true;
  Clamp();
  const Vec2 view = Viewport();
  const float length = axis == ListAxis::Horizontal ? view.x : view.y;
  const float across = axis == ListAxis::Horizontal ? view.y : view.x;
  const float step = pitch() > 0 ? pitch() : 1;
  int first = 0, last = -1;
  if (count_ > 0 && length > 0) {
    first = std::clamp(static_cast<int>(std::floor(position_ / step)), 0, count_ - 1);
    last = std::clamp(static_cast<int>(std::ceil((position_ + length) / step)) - 1, first, count_ - 1);
  }
  // Rows out of view (and rows freed by a redraw) go back to the pool first,
  // so the items coming into view reuse them.
  for (Row& r : rows_) {
    if (r.index >= 0 && (r.index < first || r.index > last)) Release(r, true);
  }
  for (int i = first; i <= last; ++i)
    if (!RowForItem(i)) Fill(i);
  for (Row& r : rows_) {
    if (r.index < 0) {
      Release(r, true);  // freed by a redraw and not taken again
      continue;
    }
    Widget* w = r.placer.Get();
    if (!w) continue;
    const float at = static_cast<float>(r.index) * step - position_;
    w->anchor = Anchor::TopLeft;
    w->pivot = {0, 0};
    if (axis == ListAxis::Horizontal) {
      w->offset = {at, 0};
      w->size = {itemSize, across};
    } else {
      w->offset = {0, at};
      w->size = {across, itemSize};
    }
  }
  inLayout_ = false;
}

// ---- input

void ListView::OnPointerPress(Vec2 designPoint) {
  dragging_ = true;
  velocity_ = 0;
  lastPoint_ = designPoint;
  lastMove_ = lastSample_ = Now();
  sampleDistance_ = 0;
}

void ListView::OnPointerDrag(Vec2 designPoint, bool inside) {
  if (!dragging_) return;
  UiFrame f;
  const float scale = ComputeFrame(f) ? Along(f.scale) : 1.0f;
  const float moved = Along(designPoint - lastPoint_) / (scale != 0 ? scale : 1.0f);
  lastPoint_ = designPoint;
  if (moved == 0) return;
  position_ -= moved;
  // The speed is measured frame by frame: several moves handed over in one
  // frame add up to one sample over that frame's time.
  const double now = Now();
  lastMove_ = now;
  sampleDistance_ += moved;
  if (now > lastSample_) {
    const float speed = static_cast<float>(-sampleDistance_ / (now - lastSample_));
    velocity_ = velocity_ == 0 ? speed : 0.6f * speed + 0.4f * velocity_;
    sampleDistance_ = 0;
    lastSample_ = now;
  }
  Clamp();
  Layout();
}

void ListView::OnPointerRelease(Vec2 designPoint, bool inside) {
  if (!dragging_) return;
  OnPointerDrag(designPoint, inside);
  dragging_ = false;
  if (Now() - lastMove_ > kFlingWindow) velocity_ = 0;
}

void ListView::OnPointerCancel() {
  dragging_ = false;
  velocity_ = 0;
}

bool ListView::OnNavigate(NavDirection direction) {
  const bool horizontal = axis == ListAxis::Horizontal;
  float dir = 0;
  if (horizontal && direction == NavDirection::Left) dir = -1;
  if (horizontal && direction == NavDirection::Right) dir = 1;
  if (!horizontal && direction == NavDirection::Up) dir = -1;
  if (!horizontal && direction == NavDirection::Down) dir = 1;
  if (dir == 0) return false;
  const float before = position_;
  velocity_ = 0;
  ScrollBy(dir * pitch());
  return position_ != before;  // at an end the focus moves on
}

bool ListView::OnWheel(Vec2 notches) {
  if (count_ <= 0) return false;
  // Wheel away from the user (y > 0) goes back towards the start; a
  // sideways wheel moves a horizontal list.
  const float n = axis == ListAxis::Horizontal && notches.x != 0 ? notches.x : -notches.y;
  if (n == 0) return false;
  velocity_ = 0;
  ScrollBy(n * wheelItems * pitch());
  return true;
}

void ListView::Update() {
  if (!dragging_ && velocity_ != 0) {
    const float dt = Time::Get().unscaledDeltaTime();
    position_ += velocity_ * dt;
    velocity_ *= inertiaKeep > 0 ? std::pow(inertiaKeep, dt) : 0.0f;
    if (std::fabs(velocity_) < kMinSpeed) velocity_ = 0;
    Clamp();
  }
  Layout();
}

void ListView::OnDestroy() { provider_ = nullptr; }

ZW_REGISTER_COMPONENT(ListView);

}  // namespace zw
