/*
 * Keeps one replaceable source function; levels below 1 are answered empty without calling it.
 */
#include "scoring/level_toss_count.h"

namespace scoring {

namespace {
LevelTossCountSource g_source = nullptr;
}  // namespace

void SetLevelTossCountSource(LevelTossCountSource source) { g_source = source; }

std::optional<int> LevelTossCount(int level) {
  if (!g_source || level < 1) return std::nullopt;
  return g_source(level);
}

}  // namespace scoring
