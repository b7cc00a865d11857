#pragma once
// Icon: one of the interface skin's icons (skin.h), in the widget's colour,
// filling the largest square of its rectangle.
//
//   { "type": "Icon", "icon": "pause", "size": [44, 44] }
//   { "type": "Icon", "icon": "next", "rotation": -90 }     (an arrow up)
#include "engine/ui/skin.h"
#include "engine/ui/widget.h"

namespace zw {

class Icon : public Widget {
 public:
  UiIcon icon = UiIcon::None;
  float rotation = 0;  // degrees clockwise

  void Draw(UiDrawContext& ctx, const UiFrame& frame) override;

  static void Reflect(FieldBuilder<Icon>& f);
};

}  // namespace zw
