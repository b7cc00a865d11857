/*
 * A horizontal slider whose value runs from 0 to 1, set by pointer, by left and right navigation
 * or by code. All these paths meet in SetValue, which clamps, snaps to steps and raises onChange
 * only when the stored value really changes. The slider being reported is available through
 * current() while its listeners run.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/draw_context.h"

namespace zw {
namespace {
Slider* g_current = nullptr;
}

Slider::Slider() {
  size = {300, 20};
  color = {0.25f, 0.25f, 0.3f, 0.9f};
}

void Slider::Reflect(FieldBuilder<Slider>& f) {
  ReflectSprite(f);
  f.Field("value", &Slider::value_)
      .Field("isEnabled", &Slider::isEnabled)
      .Field("fillColor", &Slider::fillColor)
      .Field("thumbColor", &Slider::thumbColor)
      .Field("thumbWidth", &Slider::thumbWidth)
      .Field("numberOfSteps", &Slider::numberOfSteps)
      .Field("keyStep", &Slider::keyStep);
}

Slider* Slider::current() { return g_current; }

// A value read from a scene file has not been through SetValue yet.
void Slider::Awake() { SetValue(value_, false); }

void Slider::SetValue(float v, bool notify) {
  v = v >= 0 ? std::min(v, 1.0f) : 0.0f;  // NaN reads as 0
  if (numberOfSteps >= 2) {
    const float steps = static_cast<float>(numberOfSteps - 1);
    // The steps include both ends, so 5 steps make 4 intervals: 0.6 * 4 = 2.4 rounds to 2, giving
    // 0.5.
    v = std::round(v * steps) / steps;
  }
  if (v == value_) return;
  value_ = v;
  if (!notify) return;
  // Saved and put back because a listener may set another slider, whose own event must not leave
  // current() wrong for the remaining listeners.
  Slider* previous = g_current;
  g_current = this;
  onChange.Raise(value_);
  g_current = previous;
}

void Slider::SetFromPoint(Vec2 designPoint) {
  if (!isEnabled) return;
  const UiRect r = DesignRect();
  if (r.w <= 0) return;
  SetValue((designPoint.x - r.x) / r.w);
}

void Slider::OnPointerPress(Vec2 designPoint) { SetFromPoint(designPoint); }
void Slider::OnPointerDrag(Vec2 designPoint, bool) { SetFromPoint(designPoint); }

bool Slider::OnNavigate(NavDirection direction) {
  if (direction != NavDirection::Left && direction != NavDirection::Right) return false;
  // A disabled slider still consumes left and right, without changing its value.
  if (!isEnabled) return true;
  float step = keyStep;
  // A key press must cover at least one interval or snapping could undo it: with 5 steps at 0.5,
  // adding 0.1 gives 0.6, which rounds back to 0.5.
  if (numberOfSteps >= 2) step = std::max(step, 1.0f / static_cast<float>(numberOfSteps - 1));
  SetValue(value_ + (direction == NavDirection::Right ? step : -step));
  return true;
}

void Slider::Draw(UiDrawContext& ctx, const UiFrame& frame) {
  if (!ctx.drawing()) return;
  const Color tint = isEnabled ? Color::White() : Color(0.55f, 0.55f, 0.55f, 0.75f);
  DrawBackground(ctx, frame, tint);
  const UiRect r = frame.rect;
  ctx.Rect({r.x, r.y, r.w * value_, r.h}, WithAlpha(fillColor * tint, frame.alpha));
  const float tw = thumbWidth * frame.scale.x;
  const float th = r.h * 1.6f;
  // The thumb is centred on the end of the fill and is 1.6 times the bar's height, so a bar 20
  // high gets a thumb 32 high that sticks out 6 on both sides.
  ctx.Rect({r.x + r.w * value_ - tw * 0.5f, r.y + (r.h - th) * 0.5f, tw, th}, WithAlpha(thumbColor * tint, frame.alpha));
}

ZW_REGISTER_COMPONENT(Slider);

}  // namespace zw
