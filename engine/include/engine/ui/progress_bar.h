#pragma once
// A progress bar whose value runs from 0 (empty) to 1 (full). Its sprite is
// the bar's background; the part up to the value is filled from the left
// with fillColor (or fillSprite).
//
//   { "type": "ProgressBar", "value": 0, "size": [600, 28] }
#include <string>

#include "engine/registry.h"
#include "engine/ui/sprite.h"

namespace zw {

class ProgressBar : public Sprite {
 public:
  ProgressBar();

  Color fillColor{0.3f, 0.8f, 0.35f, 1};
  std::string fillSprite;  // "" : a plain colour

  float value() const { return value_; }
  // Values outside 0..1 are clamped.
  void SetValue(float value);

  void Draw(UiDrawContext& ctx, const UiFrame& frame) override;

  static void Reflect(FieldBuilder<ProgressBar>& f) {
    ReflectSprite(f);
    f.Field("value", &ProgressBar::value_)
        .Field("fillColor", &ProgressBar::fillColor)
        .Field("fillSprite", &ProgressBar::fillSprite);
  }

 private:
  float value_ = 0;
  TextureSlot fillSlot_;
};

}  // namespace zw
