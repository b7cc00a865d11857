/*
 * Finds what changed between two caster sets by walking both in key order at once, and joins
 * rectangles of texels that overlap. The walk relies on Sort having run on both sets after their
 * last Add.
 */
#include "render/shadow_casters.h"

namespace zw {

void ShadowCasterSet::Sort() {
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
}

TexelRect ShadowCasterSet::ChangedTexels(const ShadowCasterSet& now, std::vector<TexelRect>* each) const {
  TexelRect changed;
  auto add = [&](const TexelRect& r) {
    changed.Add(r);
    if (each) each->push_back(r);
  };
  size_t i = 0, j = 0;
  while (i < entries.size() || j < now.entries.size()) {
    // With keys 1 and 3 here and 2 and 3 in `now`, 1 is gone, 2 has come and 3 is compared by
    // print.
    if (j == now.entries.size() || (i < entries.size() && entries[i].key < now.entries[j].key)) {
      add(entries[i++].texels);  // gone
    } else if (i == entries.size() || now.entries[j].key < entries[i].key) {
      add(now.entries[j++].texels);  // come
    } else {
      if (entries[i].print != now.entries[j].print) {
        add(entries[i].texels);
        add(now.entries[j].texels);
      }
      ++i;
      ++j;
    }
  }
  return changed;
}

void MergeOverlapping(std::vector<TexelRect>& rects) {
  std::erase_if(rects, [](const TexelRect& r) { return r.Empty(); });
  // A rectangle that grew may now reach one already passed over, so passes repeat until one merges
  // nothing.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rects.size(); ++i) {
      for (size_t j = i + 1; j < rects.size();) {
        if (rects[i].Overlaps(rects[j])) {
          rects[i].Add(rects[j]);
          // The last rectangle takes the freed slot, so j stays to test it.
          rects[j] = rects.back();
          rects.pop_back();
          merged = true;
        } else {
          ++j;
        }
      }
    }
  }
}

}  // namespace zw
