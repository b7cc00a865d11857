#pragma once
// Keyboard and controller focus: choosing the control that an arrow key or
// the D-pad moves to.
#include <cstddef>
#include <span>

#include "engine/ui/ui_rect.h"

namespace zw {

enum class NavDirection { Up, Down, Left, Right };

// The candidate nearest to `from` in a direction, or -1 when none lies that
// way. Screen rectangles, y down. A candidate counts when its centre lies
// ahead of from's centre; nearer ones win, and ones off to the side count as
// farther (the sideways distance weighs twice), so the choice follows rows
// and columns.
int FindNeighbour(std::span<const UiRect> candidates, int from, NavDirection direction);

// The candidate focus starts on: the top-most, then left-most.
int FirstFocus(std::span<const UiRect> candidates);

}  // namespace zw
