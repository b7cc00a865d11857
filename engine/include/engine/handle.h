#pragma once
// Weak, generation-checked references to engine objects (scene objects and
// components). A handle reads as empty once its target is destroyed, so
// references that outlive a frame never dangle.
#include <cstdint>
#include <type_traits>

namespace zw {

class Object;

namespace detail {
// The process-wide slot table behind handles.
Object* ResolveSlot(uint32_t index, uint32_t generation);
}

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  // Implicit from a live object (T derives from zw::Object).
  Handle(T* target);  // defined in object.h
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Handle(const Handle<U>& other) : index_(other.index_), generation_(other.generation_) {}

  // The target, or nullptr when it was never set or has been destroyed.
  T* Get() const {
    return static_cast<T*>(detail::ResolveSlot(index_, generation_));
  }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsSet() const { return generation_ != 0; }
  void Reset() { index_ = 0; generation_ = 0; }

  template <class U>
  bool operator==(const Handle<U>& o) const { return index_ == o.index_ && generation_ == o.generation_; }
  uint32_t Index() const { return index_; }
  uint32_t Generation() const { return generation_; }

 private:
  template <class U> friend class Handle;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace zw
