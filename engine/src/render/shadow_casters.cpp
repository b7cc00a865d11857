#include "render/shadow_casters.h"

namespace zw {

void ShadowCasterSet::Sort() {
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
}

TexelRect ShadowCasterSet::ChangedTexels(const ShadowCasterSet& now) const {
  TexelRect changed;
  size_t i = 0, j = 0;
  while (i < entries.size() || j < now.entries.size()) {
    if (j == now.entries.size() || (i < entries.size() && entries[i].key < now.entries[j].key)) {
      changed.Add(entries[i++].texels);  // gone
    } else if (i == entries.size() || now.entries[j].key < entries[i].key) {
      changed.Add(now.entries[j++].texels);  // come
    } else {
      if (entries[i].print != now.entries[j].print) {
        changed.Add(entries[i].texels);
        changed.Add(now.entries[j].texels);
      }
      ++i;
      ++j;
    }
  }
  return changed;
}

}  // namespace zw
