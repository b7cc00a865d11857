/*
 * Translates keys and controller buttons to text names and back. Both lookups by name lower-case
 * their input first and return nullopt when nothing matches. Key names come from a table built on
 * first use, button names from a constant array; both are indexed by the enum value.
 */
#include "engine/input/keys.h"

#include <array>
#include <cctype>
#include <string>

namespace zw {

namespace {

// The loops rely on the same consecutive runs in Key as the enum lists: i = 2 puts "c" at Key::A +
// 2, and i = 11 puts "f12" at Key::F1 + 11. Values not set here keep an empty name.
struct KeyNames {
  std::array<std::string, kKeyCount> names;
  KeyNames() {
    auto set = [&](Key k, const char* n) { names[static_cast<size_t>(k)] = n; };
    set(Key::Escape, "escape");
    set(Key::Space, "space");
    set(Key::Return, "return");
    set(Key::Backspace, "backspace");
    set(Key::Tab, "tab");
    set(Key::Up, "up");
    set(Key::Down, "down");
    set(Key::Left, "left");
    set(Key::Right, "right");
    for (int i = 0; i < 26; ++i)
      names[static_cast<size_t>(Key::A) + static_cast<size_t>(i)] = std::string(1, static_cast<char>('a' + i));
    for (int i = 0; i < 10; ++i)
      names[static_cast<size_t>(Key::Num0) + static_cast<size_t>(i)] = std::string(1, static_cast<char>('0' + i));
    for (int i = 0; i < 12; ++i)
      names[static_cast<size_t>(Key::F1) + static_cast<size_t>(i)] = "f" + std::to_string(i + 1);
    set(Key::LeftShift, "lshift");
    set(Key::RightShift, "rshift");
    set(Key::LeftCtrl, "lctrl");
    set(Key::RightCtrl, "rctrl");
    set(Key::LeftAlt, "lalt");
    set(Key::RightAlt, "ralt");
  }
};

// The table is built on the first call, so it is ready even for callers that run during static
// initialisation.
const KeyNames& Names() {
  static const KeyNames names;
  return names;
}

}  // namespace

std::optional<Key> KeyFromName(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // These short forms are accepted as input only; KeyName answers "return" and "escape".
  if (lower == "enter") return Key::Return;
  if (lower == "esc") return Key::Escape;
  const auto& names = Names().names;
  // Starts at 1, so no name can yield the key with value 0.
  for (size_t i = 1; i < names.size(); ++i)
    if (names[i] == lower) return static_cast<Key>(i);
  return std::nullopt;
}

namespace {
// The order must match ControllerButton, since the index is cast to the enum. An entry left out
// would be a null pointer, which the comparison below must not read.
constexpr std::array<const char*, kControllerButtonCount> kButtonNames{
    "pad-a",      "pad-b",      "pad-x",         "pad-y",          "pad-back", "pad-guide", "pad-start", "pad-lstick",
    "pad-rstick", "pad-lshoulder", "pad-rshoulder", "pad-up", "pad-down",  "pad-left",  "pad-right"};
}  // namespace

std::optional<ControllerButton> ControllerButtonFromName(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (size_t i = 0; i < kButtonNames.size(); ++i)
    if (lower == kButtonNames[i]) return static_cast<ControllerButton>(i);
  return std::nullopt;
}

std::string_view ControllerButtonName(ControllerButton button) {
  const size_t i = static_cast<size_t>(button);
  return i < kButtonNames.size() ? kButtonNames[i] : "";
}

// The view points into the static table and stays valid; a value out of range gives an empty view.
std::string_view KeyName(Key key) {
  size_t i = static_cast<size_t>(key);
  if (i >= Names().names.size()) return {};
  return Names().names[i];
}

}  // namespace zw
