/*
 * Chooses which control gets the focus from rectangles alone. FindNeighbour() scores the controls
 * ahead in one direction and takes the lowest score; without a valid start it hands over to
 * FirstFocus(), which picks the first in reading order. Both return an index, or -1 when nothing
 * qualifies.
 */
#include "engine/ui/focus_nav.h"

#include <cmath>
#include <limits>

namespace zw {

int FindNeighbour(std::span<const UiRect> candidates, int from, NavDirection direction) {
  if (from < 0 || static_cast<size_t>(from) >= candidates.size()) return FirstFocus(candidates);
  const Vec2 c = candidates[static_cast<size_t>(from)].center();
  Vec2 d{0, 0};
  switch (direction) {
    case NavDirection::Up: d = {0, -1}; break;
    case NavDirection::Down: d = {0, 1}; break;
    case NavDirection::Left: d = {-1, 0}; break;
    case NavDirection::Right: d = {1, 0}; break;
  }
  int best = -1;
  float bestScore = std::numeric_limits<float>::max();
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (static_cast<int>(i) == from) continue;
    const Vec2 v = candidates[i].center() - c;
    const float along = v.x * d.x + v.y * d.y;
    if (along <= 0.5f) continue;  // not ahead (a control level with this one is not "below" it)
    const float side = std::abs(v.x * d.y - v.y * d.x);
    // Sideways distance costs double, so a control straight ahead at 100 (score 100) beats one 40
    // ahead and 40 aside (score 120). On equal scores the earlier candidate stays.
    const float score = along + 2.0f * side;
    if (score < bestScore) {
      bestScore = score;
      best = static_cast<int>(i);
    }
  }
  return best;
}

int FirstFocus(std::span<const UiRect> candidates) {
  int best = -1;
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (best < 0) {
      best = static_cast<int>(i);
      continue;
    }
    const UiRect& a = candidates[i];
    const UiRect& b = candidates[static_cast<size_t>(best)];
    // Rows first: a control clearly higher wins; on one row, the left one.
    const float rowTolerance = 0.5f * std::min(a.h, b.h);
    // Heights of 40 and 60 give a tolerance of 20, so centres 15 apart vertically count as one
    // row.
    if (a.center().y < b.center().y - rowTolerance ||
        (std::abs(a.center().y - b.center().y) <= rowTolerance && a.center().x < b.center().x))
      best = static_cast<int>(i);
  }
  return best;
}

}  // namespace zw
