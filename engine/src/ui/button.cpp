/*
 * Turns pointer events into clicks and picks the colour and sprite for the button's state. Press,
 * drag, release and cancel maintain two flags, pressed_ and inside_; state() derives the look from
 * them on demand, so no stored state can go stale. A release that counts goes through Click, which
 * plays the sound and raises onClick.
 */
#include "engine/ui/button.h"

#include "engine/audio/audio.h"
#include "engine/ui/draw_context.h"

namespace zw {
namespace {
Button* g_current = nullptr;
}

void Button::Reflect(FieldBuilder<Button>& f) {
  ReflectSprite(f);
  f.Field("isEnabled", &Button::isEnabled)
      .Field("normalColor", &Button::normalColor)
      .Field("hoverColor", &Button::hoverColor)
      .Field("pressedColor", &Button::pressedColor)
      .Field("disabledColor", &Button::disabledColor)
      .Field("hoverSprite", &Button::hoverSprite)
      .Field("pressedSprite", &Button::pressedSprite)
      .Field("disabledSprite", &Button::disabledSprite)
      .Field("playClickSound", &Button::playClickSound);
}

Button* Button::current() { return g_current; }

Button::State Button::state() const {
  if (!isEnabled) return State::Disabled;
  // A press dragged off the button stops looking pressed, and looks pressed again when the pointer
  // comes back.
  if (pressed_ && inside_) return State::Pressed;
  if (hovered() || focused()) return State::Hover;
  return State::Normal;
}

void Button::Click() {
  if (!isEnabled) return;
  if (playClickSound)
    if (Audio* a = Audio::Current()) a->PlayUiClick();
  // current() answers only while onClick runs. Restoring the previous value rather than null keeps
  // it right when a handler clicks another button.
  Button* previous = g_current;
  g_current = this;
  onClick.Raise();
  g_current = previous;
}

void Button::OnPointerPress(Vec2) {
  pressed_ = true;
  inside_ = true;
}

void Button::OnPointerDrag(Vec2, bool inside) { inside_ = inside; }

void Button::OnPointerRelease(Vec2, bool inside) {
  const bool click = pressed_ && inside;
  // The flags are cleared before Click, so handlers no longer see the button as pressed.
  pressed_ = false;
  inside_ = false;
  if (click) Click();
}

void Button::OnPointerCancel() {
  pressed_ = false;
  inside_ = false;
}

// Drops a press in progress, so a release after the button is enabled again does not click.
void Button::OnDisable() { OnPointerCancel(); }

void Button::Draw(UiDrawContext& ctx, const UiFrame& frame) {
  Color tint = normalColor;
  const std::string* image = nullptr;
  switch (state()) {
    case State::Normal: break;
    case State::Hover: tint = hoverColor; image = &hoverSprite; break;
    case State::Pressed: tint = pressedColor; image = &pressedSprite; break;
    case State::Disabled: tint = disabledColor; image = &disabledSprite; break;
  }
  DrawBackground(ctx, frame, tint, &stateSlot_, image, state() == State::Pressed ? 0.8f : 0.0f);
}

ZW_REGISTER_COMPONENT(Button);

}  // namespace zw
