#pragma once
// The one way to reach a single-instance component (a manager such as the
// game state or the score keeper).
//
// The manager keeps its live instance in a static Handle and answers
// T::Instance() (a pointer, nullptr when there is none):
//
//   static PlayerConfig* Instance() { return zw::FindCached(instance_); }
//   void Awake() override { instance_ = this; }
//   static zw::Handle<PlayerConfig> instance_;
//
// FindCached keeps the cached one while it lives, else takes the first live
// one among the loaded (active) objects. A manager that only answers the one
// that woke returns instance_.Get().
//
// Code that uses a manager holds a ManagerRef<T>: the cached manager while it
// lives, otherwise T::Instance() again (and that is cached); nullptr when
// there is none, so callers skip the step.
#include "engine/handle.h"
#include "engine/world.h"

namespace zw {

template <class T>
T* FindCached(Handle<T>& cache) {
  if (T* live = cache.Get()) return live;
  World* world = World::Current();
  if (!world) return nullptr;
  T* found = world->FindComponent<T>();
  cache = found;
  return found;
}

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
  Handle<T> cached_;
};

}  // namespace zw
