#pragma once
// A cached reference to a single-instance manager (PlayerScore, PlayerLevel,
// PlayerState, HighscoresAzure...): the cached one while it lives, otherwise
// the manager's live Instance() again. nullptr when there is none.
#include "engine/handle.h"

template <class T>
class ManagerRef {
 public:
  T* Get() {
    T* t = cached_.Get();
    if (!t) {
      t = T::Instance();
      cached_ = t;
    }
    return t;
  }
  T* operator->() { return Get(); }

 private:
  zw::Handle<T> cached_;
};
