#pragma once
// The enabled components of one type, kept in the order they were enabled,
// so the renderer walks them each frame without searching the scene.
#include <algorithm>
#include <vector>

namespace zw {

template <class T>
class EnabledList {
 public:
  static EnabledList& Instance() {
    static EnabledList list;
    return list;
  }
  void Add(T* item) {
    if (std::find(items_.begin(), items_.end(), item) == items_.end()) items_.push_back(item);
  }
  void Remove(T* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it != items_.end()) items_.erase(it);
  }
  const std::vector<T*>& items() const { return items_; }

 private:
  std::vector<T*> items_;
};

}  // namespace zw
