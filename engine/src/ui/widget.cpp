/*
 * Turns anchors, offsets, sizes and scales into rectangles in the root's design units. Place puts
 * a widget into its parent's frame, ChildFrame makes the frame its children see, and PassFrame
 * does that for objects without a widget. ComputeFrame repeats along one chain of objects what the
 * interface module's collector does for the whole tree; the two must keep the same rules, or
 * ScreenRect would differ from what is drawn.
 */
#include "engine/ui/widget.h"

#include <algorithm>
#include <array>

#include "engine/game_object.h"
#include "engine/ui/ui_root.h"

namespace zw {

// Fractions of the parent's rectangle from its top-left corner, with y growing downwards.
Vec2 AnchorPoint(Anchor anchor) {
  switch (anchor) {
    case Anchor::TopLeft: return {0, 0};
    case Anchor::Top: return {0.5f, 0};
    case Anchor::TopRight: return {1, 0};
    case Anchor::Left: return {0, 0.5f};
    case Anchor::Center: return {0.5f, 0.5f};
    case Anchor::Right: return {1, 0.5f};
    case Anchor::BottomLeft: return {0, 1};
    case Anchor::Bottom: return {0.5f, 1};
    case Anchor::BottomRight: return {1, 1};
    case Anchor::Stretch: return {0.5f, 0.5f};
  }
  return {0.5f, 0.5f};
}

UiRect Intersect(const UiRect& a, const UiRect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.right(), b.right()), y1 = std::min(a.bottom(), b.bottom());
  // Rectangles that miss each other or only touch give a zero size, never a negative one.
  if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

// Scales about the centre: a 200 by 100 rectangle at the origin scaled by 0.5 becomes 100 by 50 at
// (50, 25). The clip is copied unscaled.
UiFrame PassFrame(const UiFrame& parent, Vec2 objectScale) {
  UiFrame f = parent;
  f.scale = parent.scale * objectScale;
  const Vec2 c = parent.rect.center();
  f.rect.w = parent.rect.w * objectScale.x;
  f.rect.h = parent.rect.h * objectScale.y;
  f.rect.x = c.x - f.rect.w * 0.5f;
  f.rect.y = c.y - f.rect.h * 0.5f;
  return f;
}

UiFrame Widget::Place(const UiFrame& parent, Vec2 objectScale) const {
  UiFrame f;
  f.scale = parent.scale * objectScale;
  f.alpha = parent.alpha * alpha;
  f.clipped = parent.clipped;
  f.clip = parent.clip;
  const UiRect& p = parent.rect;
  if (anchor == Anchor::Stretch) {
    // For Stretch, size is added to the parent's size: -20 in a parent 300 wide gives 280 at scale
    // 1. The object's own scale then applies about the centre.
    const Vec2 c = p.center() + offset * parent.scale;
    f.rect.w = (p.w + size.x * parent.scale.x) * objectScale.x;
    f.rect.h = (p.h + size.y * parent.scale.y) * objectScale.y;
    f.rect.x = c.x - f.rect.w * 0.5f;
    f.rect.y = c.y - f.rect.h * 0.5f;
    return f;
  }
  const Vec2 a = AnchorPoint(anchor);
  const Vec2 at = p.position() + a * p.size() + offset * parent.scale;
  const Vec2 s = ResolvedSize() * f.scale;
  // A negative pivot takes the anchor's fractions, which keeps the widget inside: at TopRight in a
  // parent 300 wide, a widget 50 wide starts at 250.
  const Vec2 pv = (pivot.x < 0 || pivot.y < 0) ? a : pivot;
  f.rect = {at.x - pv.x * s.x, at.y - pv.y * s.y, s.x, s.y};
  return f;
}

UiFrame Widget::ChildFrame(const UiFrame& placed) const {
  UiFrame f = placed;
  if (ClipsChildren()) {
    // Nested clips only narrow, so a child cannot show outside an outer clip.
    f.clip = placed.clipped ? Intersect(placed.clip, placed.rect) : placed.rect;
    f.clipped = true;
  }
  return f;
}

UIRoot* Widget::root() const { return UIRoot::Of(gameObject()); }

bool Widget::ComputeFrame(UiFrame& out) const {
  // The chain of objects from this one up to the root's object.
  constexpr size_t kMaxDepth = 64;
  std::array<const GameObject*, kMaxDepth> chain{};
  size_t n = 0;
  const UIRoot* r = nullptr;
  // Gives up after 64 objects; a root further up is not found and the result is false.
  for (const GameObject* o = &gameObject(); o && n < kMaxDepth; o = o->parent()) {
    chain[n++] = o;
    if ((r = o->GetComponent<UIRoot>())) break;
  }
  if (!r) return false;
  const float rootScale = r->scale();
  UiFrame frame = r->frame();
  // chain[n-1] is the root's object; its children see the whole canvas.
  for (size_t i = n - 1; i-- > 0;) {
    const GameObject* o = chain[i];
    const Vec3 s3 = o->transform().localScale();
    const Vec2 s(s3.x, s3.y);
    // The widget's own object is placed after the loop, using this widget rather than the first
    // one on the object.
    if (i == 0) break;
    if (Widget* first = o->GetComponent<Widget>()) {
      first->Prepare(rootScale * frame.scale.y * s.y);
      frame = first->ChildFrame(first->Place(frame, s));
    } else {
      frame = PassFrame(frame, s);
    }
  }
  const GameObject& self = gameObject();
  Widget* me = const_cast<Widget*>(this);  // laying text out only fills caches
  if (n == 1) {  // a widget on the root's own object
    me->Prepare(rootScale);
    out = Place(frame, {1, 1});
    return true;
  }
  const Vec3 s3 = self.transform().localScale();
  me->Prepare(rootScale * frame.scale.y * s3.y);
  out = Place(frame, {s3.x, s3.y});
  return true;
}

UiRect Widget::DesignRect() const {
  UiFrame f;
  return ComputeFrame(f) ? f.rect : UiRect{};
}

UiRect Widget::ScreenRect() const {
  UiFrame f;
  if (!ComputeFrame(f)) return {};
  const UIRoot* r = root();
  return f.rect.Scaled(r ? r->scale() : 1.0f);
}

// A widget without a root does not count as shown, nor does one whose root is disabled.
bool Widget::IsShown() const {
  if (!isActiveAndEnabled()) return false;
  const UIRoot* r = root();
  return r && r->isActiveAndEnabled();
}

ZW_REGISTER_COMPONENT(Widget);

}  // namespace zw
