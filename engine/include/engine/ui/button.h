#pragma once
// Button: a sprite that clicks. Its looks for the normal, hover, pressed and
// disabled states are colour tints (times the widget colour) and, where set,
// other images. A press that starts on the button and is released on it
// clicks it; so does the confirm key while it has the focus. A click raises
// onClick and plays the interface click sound. A disabled button
// (isEnabled false) still takes presses, so they never reach what is beneath,
// but does not click.
//
// Buttons are rounded by default (cornerRadius 16, a shadow 5 units below):
// a pressed one sinks onto its shadow, a hovered or focused one is lighter,
// and the keyboard focus rings it. cornerRadius 0 gives a plain rectangle.
//
//   { "type": "Button", "size": [220, 64], "color": [0.2, 0.5, 0.9, 1],
//     "hoverSprite": "textures/button_hover.png" }
#include <string>

#include "engine/event.h"
#include "engine/ui/sprite.h"

namespace zw {

class Button : public Sprite {
 public:
  enum class State { Normal, Hover, Pressed, Disabled };

  Button() {
    cornerRadius = 16;
    shadow = 5;
  }

  bool isEnabled = true;
  Color normalColor{1, 1, 1, 1};
  Color hoverColor{1.12f, 1.12f, 1.12f, 1};
  Color pressedColor{0.72f, 0.72f, 0.72f, 1};
  Color disabledColor{0.55f, 0.55f, 0.55f, 0.75f};
  std::string hoverSprite;     // "" keeps the sprite's own image
  std::string pressedSprite;
  std::string disabledSprite;
  bool playClickSound = true;

  Event<> onClick;

  // The button whose onClick handlers are running, or nullptr.
  static Button* current();

  State state() const;
  // Clicks as if pressed (nothing when disabled): onClick and the sound.
  void Click();

  bool TakesPointer() const override { return true; }
  bool Interactive() const override { return isEnabled; }
  void OnPointerPress(Vec2 designPoint) override;
  void OnPointerDrag(Vec2 designPoint, bool inside) override;
  void OnPointerRelease(Vec2 designPoint, bool inside) override;
  void OnPointerCancel() override;
  void OnSubmit() override { Click(); }
  void OnDisable() override;
  void Draw(UiDrawContext& ctx, const UiFrame& frame) override;

  static void Reflect(FieldBuilder<Button>& f);

 private:
  bool pressed_ = false;  // a press is held that started here
  bool inside_ = false;   // ... and is over the button now
  TextureSlot stateSlot_;
};

}  // namespace zw
