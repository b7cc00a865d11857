#pragma once
// The one way to subscribe: a subscriber keeps a Subscriptions and attaches
// its handlers with Listen(); Clear() (or the subscriber's destruction)
// detaches it from every event whose owner still lives, and never from one
// whose owner is gone. Together with Event's own rule (a destroyed Object
// subscriber is never called), a handler can outlive neither side.
//
//   class Widget : public zw::Component {
//     void OnEnable() override {
//       if (PlayerLevel* level = PlayerLevel::Instance())
//         subscriptions_.Listen(level, level->onLevelChange, this, &Widget::OnLevelChange);
//     }
//     void OnDisable() override { subscriptions_.Clear(); }
//     zw::Subscriptions subscriptions_;
//   };
//
// The owner of an event is the scene object or component holding it (held by
// a Handle), or an engine module or other object that outlives every scene
// object (held as it is). Detaching removes exactly the handlers attached,
// even when a newer manager has taken over an Instance() since.
#include <cstring>
#include <type_traits>
#include <vector>

#include "engine/event.h"
#include "engine/handle.h"
#include "engine/object.h"

namespace zw {

class Subscriptions {
 public:
  Subscriptions() = default;
  ~Subscriptions() { Clear(); }
  Subscriptions(const Subscriptions&) = delete;
  Subscriptions& operator=(const Subscriptions&) = delete;

  // Adds self's handler to event, which owner holds. Attaching a pair that is
  // already attached does nothing (Event's rule).
  template <class Owner, class Self, class... Args>
  void Listen(Owner* owner, Event<Args...>& event, Self* self, void (Self::*handler)(Args...)) {
    using Method = void (Self::*)(Args...);
    static_assert(sizeof(Method) <= sizeof(Attachment::method));
    event.Add(self, handler);
    Attachment a{};
    if constexpr (std::is_base_of_v<Object, Owner>) a.owner = Handle<Object>(static_cast<Object*>(owner));
    a.event = &event;
    a.subscriber = self;
    std::memcpy(a.method, &handler, sizeof(Method));
    a.remove = &RemoveFrom<Self, Args...>;
    attachments_.push_back(a);
  }

  // Detaches every handler from the events whose owners still live.
  void Clear() {
    for (const Attachment& a : attachments_)
      if (!a.owner.IsSet() || a.owner.Get()) a.remove(a);
    attachments_.clear();
  }

  bool empty() const { return attachments_.empty(); }
  // Room for n attachments, so that attaching them later does not allocate.
  void Reserve(size_t n) { attachments_.reserve(n); }

 private:
  struct Attachment {
    Handle<Object> owner;  // empty for an owner that outlives scene objects
    void* event;
    void* subscriber;
    alignas(void*) unsigned char method[16];
    void (*remove)(const Attachment&);
  };
  template <class Self, class... Args>
  static void RemoveFrom(const Attachment& a) {
    void (Self::*handler)(Args...);
    std::memcpy(&handler, a.method, sizeof(handler));
    static_cast<Event<Args...>*>(a.event)->Remove(static_cast<Self*>(a.subscriber), handler);
  }
  std::vector<Attachment> attachments_;
};

}  // namespace zw
