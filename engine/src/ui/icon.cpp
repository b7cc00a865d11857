/*
 * Draws one of the skin's icons in the widget's frame, faded with it, and draws nothing without a
 * skin.
 */
#include "engine/ui/icon.h"

#include "engine/ui/draw_context.h"

namespace zw {

void Icon::Reflect(FieldBuilder<Icon>& f) {
  ReflectWidget(f);
  std::vector<std::pair<std::string, UiIcon>> names;
  // The value 0 gets no name, so scene data cannot choose it by name; Count only ends the loop.
  for (int i = 1; i < static_cast<int>(UiIcon::Count); ++i)
    names.emplace_back(UiIconName(static_cast<UiIcon>(i)), static_cast<UiIcon>(i));
  f.Enum("icon", &Icon::icon, std::move(names)).Field("rotation", &Icon::rotation);
}

void Icon::Draw(UiDrawContext& ctx, const UiFrame& frame) {
  if (!ctx.skin) return;
  ctx.skin->Icon(ctx, frame.rect, icon, {color.r, color.g, color.b, color.a * frame.alpha}, rotation);
}

ZW_REGISTER_COMPONENT(Icon);

}  // namespace zw
