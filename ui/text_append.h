#pragma once
// Appends a number in decimal to a string without a temporary string, so a
// text rebuilt every frame into a reserved buffer allocates nothing.
#include <charconv>
#include <string>

inline void AppendInt(std::string& out, int value) {
  char digits[16];
  auto result = std::to_chars(digits, digits + sizeof(digits), value);
  out.append(digits, result.ptr);
}
