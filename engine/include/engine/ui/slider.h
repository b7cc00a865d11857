#pragma once
// Slider: a horizontal value from 0 (left) to 1 (right). Its sprite is the
// track; the part up to the value is filled with fillColor and a thumb sits
// at the value. Pressing or dragging on it sets the value from the pointer;
// while it has the focus, left and right move it by keyStep. Each change
// raises onChange with the new value; Slider::current() is the slider whose
// handlers are running.
//
//   { "type": "Slider", "value": 0.8, "size": [360, 24] }
#include "engine/event.h"
#include "engine/ui/sprite.h"

namespace zw {

class Slider : public Sprite {
 public:
  Slider();

  bool isEnabled = true;
  Color fillColor{0.25f, 0.6f, 1.0f, 1};
  Color thumbColor{1, 1, 1, 1};
  float thumbWidth = 20;   // design units; the thumb is a little taller than the track
  int numberOfSteps = 0;   // 0: any value; n >= 2: n evenly spaced values
  float keyStep = 0.1f;

  Event<float> onChange;

  static Slider* current();

  float value() const { return value_; }
  // Clamps to 0..1 (and to the steps); raises onChange when it changed and notify is set.
  void SetValue(float v, bool notify = true);

  bool TakesPointer() const override { return true; }
  bool Interactive() const override { return isEnabled; }
  void OnPointerPress(Vec2 designPoint) override;
  void OnPointerDrag(Vec2 designPoint, bool inside) override;
  bool OnNavigate(NavDirection direction) override;
  void Awake() override;
  void Draw(UiDrawContext& ctx, const UiFrame& frame) override;

  static void Reflect(FieldBuilder<Slider>& f);

 private:
  void SetFromPoint(Vec2 designPoint);
  float value_ = 0;
};

}  // namespace zw
