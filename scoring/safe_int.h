#pragma once
// Saturating integer helpers for score arithmetic. Scores, counts and stored
// records can be anything a damaged store or a scene override holds, so sums
// and products are formed in 64 bits and clamped to the int range instead of
// wrapping around.
#include <cmath>
#include <cstdint>
#include <limits>

namespace scoring {

inline int ClampToInt(int64_t value) {
  constexpr int64_t lo = std::numeric_limits<int>::min();
  constexpr int64_t hi = std::numeric_limits<int>::max();
  return static_cast<int>(value < lo ? lo : (value > hi ? hi : value));
}

inline int SaturatingAdd(int a, int64_t b) {
  // b is at most a few int ranges wide at every call site, so this cannot wrap.
  return ClampToInt(static_cast<int64_t>(a) + b);
}

// Floor of a float as an int; NaN gives 0 and values beyond the int range clamp.
inline int FloorToInt(float value) {
  if (std::isnan(value)) return 0;
  const float f = std::floor(value);
  if (f <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (f >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(f);
}

// Truncation towards zero of a float as an int, clamped like FloorToInt.
inline int TruncToInt(float value) {
  if (std::isnan(value)) return 0;
  const float t = std::trunc(value);
  if (t <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (t >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(t);
}

}  // namespace scoring
