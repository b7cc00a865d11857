#pragma once
// The game's one seeded random source, so that runs with the same seed repeat.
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

  static Random& Get();
  static void SetCurrent(Random* r);

 private:
  std::mt19937_64 engine_;
};

}  // namespace zw
