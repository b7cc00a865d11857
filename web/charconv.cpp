// Floating-point std::to_chars (shortest text that reads back the same,
// fixed or scientific, whichever is shorter, fixed on a tie) and
// std::from_chars (a decimal or scientific number, "inf", "nan"; no leading
// space, no '+', no hexadecimal) for the browser build's C++ library.
#include <charconv>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

template <class T>
T ReadBack(const char* text) {
  if constexpr (sizeof(T) == sizeof(float))
    return std::strtof(text, nullptr);
  else
    return std::strtod(text, nullptr);
}

template <class T>
std::to_chars_result Shortest(char* first, char* last, T value) {
  std::string out;
  if (std::signbit(value)) out += '-';
  if (std::isnan(value)) {
    out += "nan";
  } else if (std::isinf(value)) {
    out += "inf";
  } else if (value == 0) {
    out += '0';
  } else {
    // The fewest significant digits that read back as the same value.
    const int maxDigits = sizeof(T) == sizeof(float) ? 9 : 17;
    char sci[64];
    for (int p = 0; p < maxDigits; ++p) {
      std::snprintf(sci, sizeof sci, "%.*e", p, static_cast<double>(std::fabs(value)));
      if (ReadBack<T>(sci) == std::fabs(value)) break;
    }
    // sci is d[.ddd]e±XX: its digits and exponent.
    std::string digits;
    const char* e = std::strchr(sci, 'e');
    for (const char* c = sci; c < e; ++c)
      if (*c != '.') digits += *c;
    const int exponent = std::atoi(e + 1);
    const int n = static_cast<int>(digits.size());
    std::string fixed;
    if (exponent >= 0) {
      if (n <= exponent + 1) {
        fixed = digits + std::string(static_cast<size_t>(exponent + 1 - n), '0');
      } else {
        fixed = digits.substr(0, static_cast<size_t>(exponent + 1)) + "." + digits.substr(static_cast<size_t>(exponent + 1));
      }
    } else {
      fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
    std::string scientific = digits.substr(0, 1);
    if (n > 1) scientific += "." + digits.substr(1);
    char exp[16];
    std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    scientific += exp;
    out += fixed.size() <= scientific.size() ? fixed : scientific;
  }
  if (static_cast<size_t>(last - first) < out.size()) return {last, std::errc::value_too_large};
  std::memcpy(first, out.data(), out.size());
  return {first + out.size(), std::errc()};
}

template <class T>
std::from_chars_result Read(const char* first, const char* last, T& value) {
  // strtod reads more than from_chars takes: leading space, '+', hexadecimal.
  const char* p = first;
  if (p < last && *p == '-') ++p;
  const bool digitOrDot = p < last && ((*p >= '0' && *p <= '9') || *p == '.');
  const bool word = p < last && (*p == 'i' || *p == 'I' || *p == 'n' || *p == 'N');
  if (!digitOrDot && !word) return {first, std::errc::invalid_argument};
  if (p + 1 < last && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    // "0x..." reads as the zero in front, as from_chars does.
    value = 0;
    if (first < p) value = -value;
    return {p + 1, std::errc()};
  }
  const std::string text(first, last);
  char* end = nullptr;
  errno = 0;
  T parsed;
  if constexpr (sizeof(T) == sizeof(float))
    parsed = std::strtof(text.c_str(), &end);
  else
    parsed = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
  value = parsed;
  return {stop, std::errc()};
}

}  // namespace

namespace std {
to_chars_result to_chars(char* first, char* last, float value) { return Shortest(first, last, value); }
to_chars_result to_chars(char* first, char* last, double value) { return Shortest(first, last, value); }
from_chars_result from_chars(const char* first, const char* last, float& value) { return Read(first, last, value); }
from_chars_result from_chars(const char* first, const char* last, double& value) { return Read(first, last, value); }
}  // namespace std
