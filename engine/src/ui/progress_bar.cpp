#include "engine/ui/progress_bar.h"

#include <algorithm>

#include "engine/ui/draw_context.h"

namespace zw {

ProgressBar::ProgressBar() {
  size = {400, 24};
  color = {0.15f, 0.15f, 0.18f, 0.85f};
}

void ProgressBar::SetValue(float value) {
  // NaN compares false both ways; treat it as empty.
  value_ = value >= 0 ? std::min(value, 1.0f) : 0.0f;
}

void ProgressBar::Draw(UiDrawContext& ctx, const UiFrame& frame) {
  if (!ctx.drawing()) return;
  DrawBackground(ctx, frame, Color::White());
  // A value set through the scene file is not clamped by SetValue.
  const float v = value_ >= 0 ? std::min(value_, 1.0f) : 0.0f;
  const UiRect r = frame.rect;
  const std::shared_ptr<const Texture>& image = fillSlot_.Get(fillSprite);
  if (!image && !fillSprite.empty()) return;
  ctx.Rect({r.x, r.y, r.w * v, r.h}, WithAlpha(fillColor, frame.alpha), image, {0, 0, v, 1}, greyscale());
}

ZW_REGISTER_COMPONENT(ProgressBar);

}  // namespace zw
