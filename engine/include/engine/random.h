#pragma once
// Seeded random sources, so that runs with the same seed repeat.
#include <cstdint>
#include <random>

namespace zw {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : engine_(seed) {}
  void Seed(uint64_t seed) { engine_.seed(seed); }
  // Uniform in [minInclusive, maxExclusive); returns min when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Uniform in [min, max].
  float Range(float min, float max);
  float Value() { return Range(0.0f, 1.0f); }

  // The game's source: everything that decides what a game plays (items,
  // wind, auto throws) draws from it.
  static Random& Get();
  static void SetCurrent(Random* r);
  // A separate source for looks (particles, splashes, celebrations), so an
  // effect never moves the game's sequence.
  // Each engine keeps one, seeded from its seed (LooksSeed), so a run's looks
  // repeat too.
  static Random& Looks();
  static void SetLooksCurrent(Random* r);
  static uint64_t LooksSeed(uint64_t seed) { return seed ^ 0x5eed1007u; }

 private:
  std::mt19937_64 engine_;
};

}  // namespace zw
