#pragma once
// Keyboard keys and game-controller buttons, with the names scripts use.
#include <optional>
#include <string_view>

namespace zw {

enum class Key {
  Unknown = 0,
  Escape,  // also the system back key
  Space,
  Return,
  Backspace,
  Tab,
  Up,
  Down,
  Left,
  Right,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
  Count
};
inline constexpr int kKeyCount = static_cast<int>(Key::Count);

// Buttons of a game controller in the common layout (A at the bottom).
enum class ControllerButton {
  A = 0,
  B,
  X,
  Y,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  DPadUp,
  DPadDown,
  DPadLeft,
  DPadRight,
  Count
};
inline constexpr int kControllerButtonCount = static_cast<int>(ControllerButton::Count);

// Lower-case names: "escape" (or "esc"), "space", "return" (or "enter"), "backspace",
// "tab", "up", "down", "left", "right", "a".."z", "0".."9", "f1".."f12",
// "lshift", "rshift", "lctrl", "rctrl", "lalt", "ralt". Matching ignores case.
std::optional<Key> KeyFromName(std::string_view name);
// The canonical name of a key ("" for Unknown).
std::string_view KeyName(Key key);

// Controller buttons by name, as scripts write them: "pad-a", "pad-b",
// "pad-x", "pad-y", "pad-back", "pad-guide", "pad-start", "pad-lstick",
// "pad-rstick", "pad-lshoulder", "pad-rshoulder", "pad-up", "pad-down",
// "pad-left", "pad-right". Matching ignores case.
std::optional<ControllerButton> ControllerButtonFromName(std::string_view name);
std::string_view ControllerButtonName(ControllerButton button);

}  // namespace zw
