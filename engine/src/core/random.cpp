/*
 * Gives out repeatable random numbers from two current generators, the main one and the one for
 * looks; while none is installed, a static fallback serves.
 */
#include "engine/random.h"

namespace zw {
namespace {
Random* g_random = nullptr;
Random* g_looks = nullptr;
}

Random& Random::Get() {
  static Random fallback;
  return g_random ? *g_random : fallback;
}
void Random::SetCurrent(Random* r) { g_random = r; }

Random& Random::Looks() {
  static Random fallback(LooksSeed(1));
  return g_looks ? *g_looks : fallback;
}
void Random::SetLooksCurrent(Random* r) { g_looks = r; }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Own arithmetic rather than std::uniform_int_distribution, whose results
  // differ between standard libraries; runs must repeat everywhere.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Range(5, 8) has a span of 3, so a draw of 10 gives 5 + 1 = 6.
  return minInclusive + static_cast<int>(engine_() % span);
}

float Random::Range(float min, float max) {
  if (max <= min) return min;
  // Leaves 53 bits of a 64-bit draw and scales them by 2^-53, so unit is at least 0 and below 1.
  double unit = static_cast<double>(engine_() >> 11) * (1.0 / 9007199254740992.0);
  return min + static_cast<float>(unit * (max - min));
}

}  // namespace zw
