/*
 * A widget that holds a boolean, flips it on a click or a submit, and draws a mark over its
 * background while it is on. Both ways in meet in OnSubmit, which flips through Set; Set ignores
 * an unchanged value and can change it silently.
 */
#include "engine/ui/toggle.h"

#include "engine/audio/audio.h"
#include "engine/ui/draw_context.h"

namespace zw {
namespace {
Toggle* g_current = nullptr;
}

Toggle::Toggle() {
  size = {48, 48};
  color = {0.92f, 0.92f, 0.92f, 1};
}

void Toggle::Reflect(FieldBuilder<Toggle>& f) {
  ReflectSprite(f);
  f.Field("value", &Toggle::value)
      .Field("isEnabled", &Toggle::isEnabled)
      .Field("checkColor", &Toggle::checkColor)
      .Field("checkSprite", &Toggle::checkSprite)
      .Field("checkInset", &Toggle::checkInset)
      .Field("playClickSound", &Toggle::playClickSound);
}

Toggle* Toggle::current() { return g_current; }

void Toggle::Set(bool v, bool notify) {
  if (v == value) return;
  value = v;
  if (!notify) return;
  // Saved and put back, so a handler that sets another toggle sees that one as current() during
  // the nested call and this one again afterwards.
  Toggle* previous = g_current;
  g_current = this;
  onChange.Raise(value);
  g_current = previous;
}

void Toggle::OnPointerRelease(Vec2, bool inside) {
  const bool click = pressed_ && inside;
  pressed_ = false;
  if (click) OnSubmit();
}

void Toggle::OnSubmit() {
  if (!isEnabled) return;
  if (playClickSound)
    if (Audio* a = Audio::Current()) a->PlayUiClick();
  Set(!value);
}

void Toggle::Draw(UiDrawContext& ctx, const UiFrame& frame) {
  const Color tint = isEnabled ? Color::White() : Color(0.55f, 0.55f, 0.55f, 0.75f);
  DrawBackground(ctx, frame, tint);
  if (!value || !ctx.drawing()) return;
  const UiRect r = frame.rect;
  // The inset is a fraction of each side: 0.25 on a 48 by 48 rectangle leaves a 24 by 24 mark, 12
  // in from the edges.
  const float mx = r.w * checkInset, my = r.h * checkInset;
  const UiRect mark{r.x + mx, r.y + my, r.w - 2 * mx, r.h - 2 * my};
  const std::shared_ptr<const Texture>& image = checkSlot_.Get(checkSprite);
  // A named sprite without a texture draws no mark; an empty name goes on with a null image.
  if (!image && !checkSprite.empty()) return;
  ctx.Rect(mark, WithAlpha(checkColor * tint, frame.alpha), image, {0, 0, 1, 1}, greyscale());
}

ZW_REGISTER_COMPONENT(Toggle);

}  // namespace zw
