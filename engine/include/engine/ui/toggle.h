#pragma once
// Toggle: a check box. Its sprite is the box; a check mark (a smaller square
// of checkColor, or checkSprite) shows while value is true. A click (press
// and release on it, or the confirm key while focused) flips the value and
// raises onChange with the new value; Toggle::current() is the toggle whose
// handlers are running.
//
//   { "type": "Toggle", "value": true, "size": [48, 48] }
#include <string>

#include "engine/event.h"
#include "engine/ui/sprite.h"

namespace zw {

class Toggle : public Sprite {
 public:
  Toggle();

  bool value = false;
  bool isEnabled = true;
  Color checkColor{0.2f, 0.85f, 0.3f, 1};
  std::string checkSprite;  // "" : a plain square
  float checkInset = 0.22f; // margin of the mark, as a part of the box's size
  bool playClickSound = true;

  Event<bool> onChange;

  static Toggle* current();

  // Sets the value; raises onChange when it changed and notify is set.
  void Set(bool v, bool notify = true);

  bool TakesPointer() const override { return true; }
  bool Interactive() const override { return isEnabled; }
  void OnPointerPress(Vec2) override { pressed_ = true; }
  void OnPointerRelease(Vec2, bool inside) override;
  void OnPointerCancel() override { pressed_ = false; }
  void OnSubmit() override;
  void Draw(UiDrawContext& ctx, const UiFrame& frame) override;

  static void Reflect(FieldBuilder<Toggle>& f);

 private:
  bool pressed_ = false;
  TextureSlot checkSlot_;
};

}  // namespace zw
