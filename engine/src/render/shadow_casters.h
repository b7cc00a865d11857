#pragma once
// The still casters a shadow image was drawn with, so that when the set
// changes (a caster comes, goes, or moves and settles) only the texels the
// change touches are drawn again.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace zw {

// A rectangle of texels [x0, x1) x [y0, y1); empty when x0 >= x1 or y0 >= y1.
struct TexelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Empty() const { return x0 >= x1 || y0 >= y1; }
  void Add(int ax0, int ay0, int ax1, int ay1) {
    if (ax0 >= ax1 || ay0 >= ay1) return;
    if (Empty()) {
      *this = {ax0, ay0, ax1, ay1};
      return;
    }
    x0 = std::min(x0, ax0);
    y0 = std::min(y0, ay0);
    x1 = std::max(x1, ax1);
    y1 = std::max(y1, ay1);
  }
  void Add(const TexelRect& o) { Add(o.x0, o.y0, o.x1, o.y1); }
  bool Overlaps(const TexelRect& o) const {
    return !Empty() && !o.Empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
  }
  void Clamp(int size) {
    x0 = std::clamp(x0, 0, size);
    y0 = std::clamp(y0, 0, size);
    x1 = std::clamp(x1, 0, size);
    y1 = std::clamp(y1, 0, size);
  }
};

struct ShadowCasterSet {
  struct Entry {
    uint64_t key = 0;    // the renderer's handle slot and generation
    uint64_t print = 0;  // fingerprint of its matrix and mesh
    TexelRect texels;    // what it can darken in the image
  };
  std::vector<Entry> entries;  // sorted by key (see Sort)

  void Clear() { entries.clear(); }
  void Add(uint64_t key, uint64_t print, const TexelRect& texels) { entries.push_back({key, print, texels}); }
  void Sort();
  // The texels where `now` differs from this set: of casters in one set and
  // not the other, and of both places of a caster that changed. Both sorted.
  // With `each`, every such caster's texels are added to it as well.
  TexelRect ChangedTexels(const ShadowCasterSet& now, std::vector<TexelRect>* each = nullptr) const;
};

// Joins the rectangles that overlap until none do, dropping empty ones.
void MergeOverlapping(std::vector<TexelRect>& rects);

}  // namespace zw
