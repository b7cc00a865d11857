#pragma once
// Base of everything a handle can point at. Each live Object owns one slot of
// the process-wide slot table; destroying the object bumps the slot's
// generation, so every Handle to it reads empty from then on.
#include <cstdint>

#include "engine/handle.h"

namespace zw {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint32_t SlotIndex() const { return slot_; }
  uint32_t SlotGeneration() const { return generation_; }

 private:
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

template <class T>
Handle<T>::Handle(T* target) {
  if (target) {
    index_ = target->SlotIndex();
    generation_ = target->SlotGeneration();
  }
}

}  // namespace zw
