// The interface module's pointer side: hit tests, presses, drags, releases
// and the mouse hover.
#include "engine/game_object.h"
#include "engine/input/input.h"
#include "engine/platform.h"
#include "engine/ui/message_box.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_system.h"

namespace zw {

Widget* UiSystem::HitTest(Vec2 pixel) {
  SortRoots();
  // Roots from the top down; in each, widgets from the last drawn back.
  for (auto r = roots_.rbegin(); r != roots_.rend(); ++r) {
    UIRoot& root = **r;
    Collect(root, entries_);
    const Vec2 p = root.ScreenToDesign(pixel);
    for (auto e = entries_.rbegin(); e != entries_.rend(); ++e)
      if (e->widget->TakesPointer() && e->frame.rect.Contains(p) && (!e->frame.clipped || e->frame.clip.Contains(p)))
        return e->widget;
  }
  return nullptr;
}

void UiSystem::HandleWheel() {
  Input* in = Input::Current();
  if (!in || in != input_) return;
  const Vec2 notches = in->wheel();
  if (notches.x == 0 && notches.y == 0) return;
  // The wheel goes to the top-most widget under the pointer that uses it.
  SortRoots();
  const Vec2 pixel = in->pointerPixel();
  for (auto r = roots_.rbegin(); r != roots_.rend(); ++r) {
    UIRoot& root = **r;
    Collect(root, entries_);
    const Vec2 p = root.ScreenToDesign(pixel);
    for (auto e = entries_.rbegin(); e != entries_.rend(); ++e) {
      if (!e->frame.rect.Contains(p) || (e->frame.clipped && !e->frame.clip.Contains(p))) continue;
      if (!UnderModal(*e->widget)) continue;
      if (e->widget->OnWheel(notches)) return;
    }
  }
}

UiSystem::Press* UiSystem::FindPress(int pointerId) {
  for (Press& p : presses_)
    if (p.active && p.pointerId == pointerId) return &p;
  return nullptr;
}

namespace {
Vec2 DesignPoint(const Widget& w, Vec2 pixel) {
  const UIRoot* r = w.root();
  return r ? r->ScreenToDesign(pixel) : pixel;
}
}  // namespace

bool UiSystem::OnPointerDown(const PointerEvent& e) {
  lastPressMouse_ = e.mouse;
  sawPress_ = true;
  if (!def_.tvMode) HideFocus();
  Widget* w = HitTest(e.pixel);
  if (modal() && (!w || !UnderModal(*w))) return true;  // the box blocks everything beneath it
  if (!w) return false;
  if (Press* old = FindPress(e.pointerId)) *old = {};
  for (Press& p : presses_) {
    if (p.active) continue;
    p.active = true;
    p.pointerId = e.pointerId;
    p.widget = w;
    w->OnPointerPress(DesignPoint(*w, e.pixel));
    break;
  }
  return true;
}

void UiSystem::OnPointerDrag(const PointerEvent& e) {
  Press* p = FindPress(e.pointerId);
  if (!p) return;
  Widget* w = p->widget.Get();
  if (!w || !w->IsShown()) return;
  const bool inside = w->ScreenRect().Contains(e.pixel);
  w->OnPointerDrag(DesignPoint(*w, e.pixel), inside);
}

void UiSystem::OnPointerUp(const PointerEvent& e) {
  Press* p = FindPress(e.pointerId);
  if (!p) return;
  Widget* w = p->widget.Get();
  *p = {};
  if (!w) return;
  if (!w->IsShown()) {
    w->OnPointerCancel();
    return;
  }
  const bool inside = w->ScreenRect().Contains(e.pixel);
  w->OnPointerRelease(DesignPoint(*w, e.pixel), inside);
}

void UiSystem::OnPointerCancel(const PointerEvent& e) {
  Press* p = FindPress(e.pointerId);
  if (!p) return;
  Widget* w = p->widget.Get();
  *p = {};
  if (w) w->OnPointerCancel();
}

void UiSystem::UpdateHover() {
  Widget* now = nullptr;
  // Hover is a mouse thing: after a touch, or in a headless run before any
  // mouse press, nothing is hovered.
  const bool mouse = sawPress_ ? lastPressMouse_ : !Platform::Get().headless();
  if (mouse && input_ && Input::Current() == input_ && !input_->pointerHeld()) now = HitTest(input_->pointerPixel());
  if (now && modal() && !UnderModal(*now)) now = nullptr;
  Widget* before = hovered_.Get();
  if (before == now) return;
  if (before) before->SetHovered(false);
  if (now) now->SetHovered(true);
  hovered_ = now;
}

}  // namespace zw
