// The interface module's focus: arrow keys and the D-pad move it between the
// shown controls; the confirm key presses the focused one.
#include "engine/input/input.h"
#include "engine/ui/message_box.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_system.h"

namespace zw {

// Gathers the controls that may take focus now, in root order. The pointers are raw, so the list
// is rebuilt before each use instead of being kept across frames.
void UiSystem::FocusCandidates(std::vector<Widget*>& out) {
  out.clear();
  SortRoots();
  for (UIRoot* r : roots_) {
    Collect(*r, entries_);
    for (const Entry& e : entries_)
      if (e.widget->Interactive() && UnderModal(*e.widget)) out.push_back(e.widget);
  }
}

// Clears the old widget's flag before setting the new one, so both never carry it. Null hides the
// focus, except in TV mode.
void UiSystem::SetFocus(Widget* widget) {
  Widget* before = focused_.Get();
  if (before && before != widget) before->focused_ = false;
  focused_ = widget;
  if (widget) widget->focused_ = true;
  focusVisible_ = widget != nullptr || def_.tvMode;
}

// focused_ is kept, so the next arrow key can show the focus again at the same control.
void UiSystem::HideFocus() {
  if (Widget* w = focused_.Get()) w->focused_ = false;
  focusVisible_ = false;
}

// Needs a non-empty candidates_ and a candidateRects_ filled in the same order, as the result
// indexes both.
int UiSystem::StartFocus() const {
  for (size_t i = 0; i < candidates_.size(); ++i)
    if (candidates_[i]->focusFirst) return static_cast<int>(i);
  return FirstFocus(candidateRects_);
}

Widget* UiSystem::Navigate(NavDirection direction) {
  FocusCandidates(candidates_);
  candidateRects_.clear();
  // Stays -1 when nothing is focused or the focused widget is no longer a candidate; the focus
  // then starts afresh.
  int current = -1;
  Widget* now = focused_.Get();
  for (size_t i = 0; i < candidates_.size(); ++i) {
    candidateRects_.push_back(candidates_[i]->ScreenRect());
    if (candidates_[i] == now) current = static_cast<int>(i);
  }
  if (candidates_.empty()) return nullptr;
  int next = current;
  if (current < 0) {
    next = StartFocus();
  } else if (focusVisible_) {
    // The control gets the key first, so a list can scroll before the focus leaves it.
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
  // Checked again here because the widget may have been hidden or covered since it took the focus.
  if (!w || !w->IsShown() || !w->Interactive() || !UnderModal(*w)) return false;
  w->OnSubmit();
  return true;
}

void UiSystem::SetGameplayKeys(bool claimed) {
  // Only the change to claimed hides the focus; repeating the claim leaves a focus the player has
  // called up.
  if (claimed && !gameplayKeys_) HideFocus();
  gameplayKeys_ = claimed;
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
  if (gameplayKeys_ && !focusVisible_) {
    // The game owns the keys; only Up reaches the controls.
    if (in->GetKeyDown(Key::Up) || in->GetControllerButtonDown(ControllerButton::DPadUp)) {
      Widget* target = gameplayUpTarget_.Get();
      if (target && target->IsShown() && target->Interactive() && UnderModal(*target)) SetFocus(target);
      else Navigate(NavDirection::Up);
    }
    // Returning here keeps the Up press that showed the focus from also moving it in the loop
    // below.
    return;
  }
  for (const Binding& b : kArrows) {
    if (!in->GetKeyDown(b.key) && !in->GetControllerButtonDown(b.button)) continue;
    Widget* before = focused_.Get();
    Widget* after = Navigate(b.direction);
    // Down from the lowest control gives the keys back to the game.
    if (gameplayKeys_ && b.direction == NavDirection::Down && after == before) {
      HideFocus();
      return;
    }
  }
  if (in->GetKeyDown(Key::Return) || in->GetKeyDown(Key::Space) || in->GetControllerButtonDown(ControllerButton::A))
    Submit();

  // On a TV box the focus is always somewhere once there is a control.
  if (def_.tvMode && !gameplayKeys_) {
    Widget* w = focused_.Get();
    if (!w || !w->IsShown() || !w->Interactive() || !UnderModal(*w)) {
      FocusCandidates(candidates_);
      if (!candidates_.empty()) {
        // StartFocus reads these rectangles, so they must be rebuilt to match the new candidates.
        candidateRects_.clear();
        for (Widget* c : candidates_) candidateRects_.push_back(c->ScreenRect());
        SetFocus(candidates_[static_cast<size_t>(StartFocus())]);
      }
    }
  }
}

}  // namespace zw
