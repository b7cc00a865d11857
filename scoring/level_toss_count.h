#pragma once
// How many items a level of the loaded scene grants, for the level's best
// possible score before its first game has recorded it. The gameplay code
// that knows the levels' toss controllers installs the source; without one
// (or for a level it does not know) the answer is empty.
#include <optional>

namespace scoring {

using LevelTossCountSource = std::optional<int> (*)(int level);

void SetLevelTossCountSource(LevelTossCountSource source);
std::optional<int> LevelTossCount(int level);

}  // namespace scoring
