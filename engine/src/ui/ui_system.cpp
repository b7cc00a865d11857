// The interface module: registration, roots, collecting and drawing widgets.
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input/input.h"
#include "engine/script/script.h"
#include "engine/render/renderer.h"
#include "engine/ui/draw_context.h"
#include "engine/ui/message_box.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_root.h"

namespace zw {
namespace {

// The system that Current() returns. Each new UiSystem takes its place and keeps the one before in
// previous_, which its destructor puts back.
UiSystem* g_current = nullptr;
constexpr uint64_t kFontSweepEvery = 300;

}  // namespace

ZW_REGISTER_MODULE(ui, "ui", 40, [](Engine& engine, const EngineDef& config) -> std::unique_ptr<EngineModule> {
  UiSystemDef def;
  def.tvMode = config.androidTV || engine.platform().IsAndroidTV();
  return std::make_unique<UiSystem>(def);
});

UiSystem::UiSystem(const UiSystemDef& def) : def_(def) {
  previous_ = g_current;
  g_current = this;
  // In TV mode the focus frame shows from the start, and OnPointerDown leaves it showing;
  // elsewhere a press hides it.
  focusVisible_ = def_.tvMode;
  entries_.reserve(128);
  candidates_.reserve(32);
  candidateRects_.reserve(32);
  EnsureListening();
  // Scripts tap an interface object on the centre of its rectangle.
  resolverId_ = ScriptRunner::SetObjectScreenPointResolver([](GameObject& o) -> std::optional<Vec2> {
    const Widget* w = o.GetComponent<Widget>();
    // Without a widget, a root or a rectangle with some area there is no point to tap, so the
    // script gets none.
    if (!w || !w->root()) return std::nullopt;
    const UiRect r = w->ScreenRect();
    if (r.w <= 0 || r.h <= 0) return std::nullopt;
    return r.center();
  });
}

UiSystem::~UiSystem() {
  ScriptRunner::RemoveObjectScreenPointResolver(resolverId_);
  // The input module may already be gone (modules go in creation order).
  if (input_ && Input::Current() == input_) input_->RemovePointerListener(this);
  if (g_current == this) g_current = previous_;
}

UiSystem* UiSystem::Current() { return g_current; }

// Runs at construction and at every BeginFrame, so an Input created or replaced later still gets
// this listener. The old one is not touched, as it may be gone. A null is stored too, which lets
// the next Input register.
void UiSystem::EnsureListening() {
  Input* in = Input::Current();
  if (in == input_) return;
  if (in) in->AddPointerListener(this, kUiPointerPriority);
  input_ = in;
}

// ---- roots

void UiSystem::AddRoot(UIRoot* root) {
  if (std::find(roots_.begin(), roots_.end(), root) == roots_.end()) roots_.push_back(root);
  rootsDirty_ = true;
}

void UiSystem::RemoveRoot(UIRoot* root) { std::erase(roots_, root); }

void UiSystem::SortRoots() {
  // Few roots: an insertion sort, no allocation.
  for (size_t i = 1; i < roots_.size(); ++i)
    for (size_t j = i; j > 0; --j) {
      const UIRoot* a = roots_[j - 1];
      const UIRoot* b = roots_[j];
      // Ascending depth, ties by enable order, so the last root is drawn last and hit first.
      // Depths 0, 2, 1: the 1 swaps with the 2, then stops at the 0.
      if (a->depth < b->depth || (a->depth == b->depth && a->enableOrder() <= b->enableOrder())) break;
      std::swap(roots_[j - 1], roots_[j]);
    }
  rootsDirty_ = false;
}

const std::vector<UIRoot*>& UiSystem::roots() {
  SortRoots();  // depths may change at any time
  return roots_;
}

// ---- collecting

namespace {

struct Collector {
  std::vector<UiSystem::Entry>& out;
  float rootScale;
  int order = 0;

  void Visit(GameObject& o, const UiFrame& parent, bool isRoot) {
    if (!o.activeInHierarchy()) return;
    const Vec3 s3 = o.transform().localScale();
    // The root object's own scale is left out here; root.scale() comes in through rootScale.
    const Vec2 s = isRoot ? Vec2(1, 1) : Vec2(s3.x, s3.y);
    const float ppu = rootScale * parent.scale.y * s.y;
    UiFrame childFrame = PassFrame(parent, s);
    bool first = true;
    for (auto& c : o.components()) {
      auto* w = dynamic_cast<Widget*>(c.get());
      if (!w) continue;
      w->Prepare(ppu);
      const UiFrame f = w->Place(parent, s);
      // The first widget on an object decides the frame its children are laid out in, even when
      // that widget is disabled. An object without widgets passes on the PassFrame result.
      if (first && !isRoot) childFrame = w->ChildFrame(f);
      first = false;
      // A disabled widget is prepared and placed but gets no entry, so it is neither drawn nor
      // hit. Parents are numbered before their children.
      if (w->enabled()) out.push_back({w, f, w->depth, order++});
    }
    if (isRoot) childFrame = parent;
    for (auto& ch : o.children()) Visit(*ch, childFrame, false);
  }
};

}  // namespace

// Refills the list for one root, in drawing order. Hit tests, the wheel and drawing share
// entries_, so pointers into it last only until the next call.
void UiSystem::Collect(UIRoot& root, std::vector<Entry>& out) {
  out.clear();
  if (!root.isActiveAndEnabled()) return;
  Collector c{out, root.scale()};
  c.Visit(root.gameObject(), root.frame(), true);
  // std::sort does not keep equal elements in order, so the visit number settles ties: depths 5,
  // 1, 5 come out as the second, first and third widget visited.
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
    return a.depth != b.depth ? a.depth < b.depth : a.order < b.order;
  });
}

// ---- frame

void UiSystem::BeginFrame() {
  // Must come before HandleWheel and UpdateHover, which do nothing with an input_ that is not the
  // current one.
  EnsureListening();
  HandleKeys();
  HandleWheel();
  UpdateHover();
}

void UiSystem::PreRender() {
  ++frame_;
  SortRoots();
  for (UIRoot* r : roots_) DrawRoot(*r);
}

void UiSystem::EndFrame() {
  if (frame_ % kFontSweepEvery == 0) fonts_.Sweep(frame_);
}

void UiSystem::OnSceneUnload() {
  // The widgets are not told. A release that arrives later finds no press and is ignored.
  for (Press& p : presses_) p = {};
  hovered_.Reset();
}

void UiSystem::DrawRoot(UIRoot& root) {
  UiDrawContext ctx;
  ctx.scale = root.scale();
  ctx.overlayDepth = kOverlayDepth + static_cast<float>(root.depth);
  ctx.renderer = Renderer::Current();
  ctx.fonts = &fonts_;
  ctx.skin = &skin_;
  ctx.root = &root;
  ctx.frame = frame_;
  Collect(root, entries_);
  const Widget* focus = focusVisible_ ? focused_.Get() : nullptr;
  const UiFrame* focusFrame = nullptr;
  for (const Entry& e : entries_) {
    ctx.clip = e.frame.clipped ? &e.frame.clip : nullptr;
    e.widget->Draw(ctx, e.frame);
    if (e.widget == focus) focusFrame = &e.frame;
  }
  // Drawn after all of the root's widgets and without a clip, so none of them covers the frame and
  // no clip area cuts it.
  if (focusFrame) {
    ctx.clip = nullptr;
    DrawFocusFrame(ctx, *focusFrame);
  }
}

void UiSystem::DrawFocusFrame(UiDrawContext& ctx, const UiFrame& frame) {
  const float t = focusThickness;
  const UiRect r = frame.rect;
  Color c = focusColor;
  // A rounded control gets a rounded ring that follows its corners.
  if (const auto* s = dynamic_cast<const Sprite*>(focused_.Get()); s && s->cornerRadius > 0 && ctx.skin) {
    ctx.skin->Ring(ctx, r, c, s->cornerRadius, t);
    return;
  }
  // Four bars just outside the control's rectangle.
  ctx.Rect({r.x - t, r.y - t, r.w + 2 * t, t}, c);
  ctx.Rect({r.x - t, r.bottom(), r.w + 2 * t, t}, c);
  // The side bars span only the control's height, because the top and bottom bars already cover
  // the corners: a width of 100 with t = 3 makes those 106 wide.
  ctx.Rect({r.x - t, r.y, t, r.h}, c);
  ctx.Rect({r.right(), r.y, t, r.h}, c);
}

// ---- modal boxes

void UiSystem::AddModal(MessageBox* box) {
  // Taking the box out first moves one already listed to the top instead of listing it twice.
  RemoveModal(box);
  modals_.emplace_back(box);
}

void UiSystem::RemoveModal(MessageBox* box) {
  // Handles whose box no longer exists are dropped along the way.
  std::erase_if(modals_, [&](const Handle<MessageBox>& h) { return !h.Get() || h.Get() == box; });
}

MessageBox* UiSystem::modal() const {
  // The latest box that is shown wins; a hidden one stays listed but blocks nothing.
  for (auto it = modals_.rbegin(); it != modals_.rend(); ++it)
    if (MessageBox* m = it->Get(); m && m->IsShown()) return m;
  return nullptr;
}

// True when no box is up, or when the widget sits on the top-most shown box's object or below it.
// Widgets of a box further down the list are blocked too.
bool UiSystem::UnderModal(const Widget& w) const {
  const MessageBox* m = modal();
  if (!m) return true;
  for (const GameObject* o = &w.gameObject(); o; o = o->parent())
    if (o == &m->gameObject()) return true;
  return false;
}

}  // namespace zw
