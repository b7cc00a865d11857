// The interface module's focus: arrow keys and the D-pad move it between the
// shown controls; the confirm key presses the focused one.
#include "engine/input/input.h"
#include "engine/ui/message_box.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_system.h"

namespace zw {

void UiSystem::FocusCandidates(std::vector<Widget*>& out) {
  out.clear();
  SortRoots();
  for (UIRoot* r : roots_) {
    Collect(*r, entries_);
    for (const Entry& e : entries_)
      if (e.widget->Interactive() && UnderModal(*e.widget)) out.push_back(e.widget);
  }
}

void UiSystem::SetFocus(Widget* widget) {
  Widget* before = focused_.Get();
  if (before && before != widget) before->focused_ = false;
  focused_ = widget;
  if (widget) widget->focused_ = true;
  focusVisible_ = widget != nullptr || def_.tvMode;
}

void UiSystem::HideFocus() {
  if (Widget* w = focused_.Get()) w->focused_ = false;
  focusVisible_ = false;
}

Widget* UiSystem::Navigate(NavDirection direction) {
  FocusCandidates(candidates_);
  candidateRects_.clear();
  int current = -1;
  Widget* now = focused_.Get();
  for (size_t i = 0; i < candidates_.size(); ++i) {
    candidateRects_.push_back(candidates_[i]->ScreenRect());
    if (candidates_[i] == now) current = static_cast<int>(i);
  }
  if (candidates_.empty()) return nullptr;
  int next = current;
  if (current < 0) {
    next = FirstFocus(candidateRects_);
  } else if (focusVisible_) {
    if (now->OnNavigate(direction)) return now;
    const int n = FindNeighbour(candidateRects_, current, direction);
    if (n >= 0) next = n;
  }
  // The first key only shows the focus where it is.
  SetFocus(candidates_[static_cast<size_t>(next)]);
  return focused_.Get();
}

bool UiSystem::Submit() {
  if (!focusVisible_) return false;
  Widget* w = focused_.Get();
  if (!w || !w->IsShown() || !w->Interactive() || !UnderModal(*w)) return false;
  w->OnSubmit();
  return true;
}

void UiSystem::HandleKeys() {
  Input* in = Input::Current();
  if (!in || in != input_) return;
  struct Binding {
    Key key;
    ControllerButton button;
    NavDirection direction;
  };
  static constexpr Binding kArrows[] = {
      {Key::Up, ControllerButton::DPadUp, NavDirection::Up},
      {Key::Down, ControllerButton::DPadDown, NavDirection::Down},
      {Key::Left, ControllerButton::DPadLeft, NavDirection::Left},
      {Key::Right, ControllerButton::DPadRight, NavDirection::Right},
  };
  for (const Binding& b : kArrows)
    if (in->GetKeyDown(b.key) || in->GetControllerButtonDown(b.button)) Navigate(b.direction);
  if (in->GetKeyDown(Key::Return) || in->GetKeyDown(Key::Space) || in->GetControllerButtonDown(ControllerButton::A))
    Submit();

  // On a TV box the focus is always somewhere once there is a control.
  if (def_.tvMode) {
    Widget* w = focused_.Get();
    if (!w || !w->IsShown() || !w->Interactive() || !UnderModal(*w)) {
      FocusCandidates(candidates_);
      if (!candidates_.empty()) {
        candidateRects_.clear();
        for (Widget* c : candidates_) candidateRects_.push_back(c->ScreenRect());
        SetFocus(candidates_[static_cast<size_t>(FirstFocus(candidateRects_))]);
      }
    }
  }
}

}  // namespace zw
