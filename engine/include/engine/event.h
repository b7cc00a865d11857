#pragma once
// Events: an ordered list of handlers owned by the announcer.
//
// Rules:
//  - Raise() with no handlers does nothing.
//  - Handlers run synchronously, in the order they were added.
//  - A handler added while the event is being raised first runs at the next Raise().
//  - A handler removed while the event is being raised does not run afterwards
//    in that raise (if it had not run yet).
//  - Add() of a (subscriber, member function) pair that is already present does
//    nothing, so enabling twice never attaches twice.
//  - A subscriber that is a scene object or component is held by a Handle: once
//    it is destroyed its handlers never run again, even if it never removed
//    them (a new subscriber at the same address is a different subscriber).
//
// Subscribers that attach to several events keep a zw::Subscriptions
// (subscriptions.h), which detaches them when disabled or destroyed.
#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

#include "engine/object.h"

namespace zw {

template <class... Args>
class Event {
 public:
  // Member function handler: ev.Add(this, &MyClass::OnScoreChange).
  template <class C>
  void Add(C* subscriber, void (C::*method)(Args...)) {
    Key key = MakeKey(subscriber, method);
    if (Find(key)) return;
    Append({key, [subscriber, method](Args... a) { (subscriber->*method)(a...); }, true, LifetimeOf(subscriber)});
  }
  template <class C>
  void Remove(C* subscriber, void (C::*method)(Args...)) {
    RemoveKey(MakeKey(subscriber, method));
  }
  // Any callable, identified by a subscriber pointer and a tag of the caller's choice.
  void Add(const void* subscriber, int tag, std::function<void(Args...)> fn) {
    Key key{subscriber, {}};
    std::memcpy(key.method, &tag, sizeof(tag));
    if (Find(key)) return;
    Append({key, std::move(fn), true});
  }
  void Remove(const void* subscriber, int tag) {
    Key key{subscriber, {}};
    std::memcpy(key.method, &tag, sizeof(tag));
    RemoveKey(key);
  }
  // Removes every handler of a subscriber.
  void RemoveAll(const void* subscriber) {
    for (auto* list : {&entries_, &added_})
      for (auto& e : *list)
        if (e.key.subscriber == subscriber) e.live = false;
    Compact();
  }

  void Raise(Args... args) {
    if (entries_.empty()) return;
    ++raising_;
    const size_t n = entries_.size();
    for (size_t i = 0; i < n && i < entries_.size(); ++i) {
      if (Live(entries_[i])) entries_[i].fn(args...);
    }
    --raising_;
    Compact();
  }

  bool HasHandlers() const { return Count() > 0; }
  int Count() const {
    int c = 0;
    for (auto* list : {&entries_, &added_})
      for (auto& e : *list) c += Live(e) ? 1 : 0;
    return c;
  }
  template <class C>
  bool Contains(C* subscriber, void (C::*method)(Args...)) const {
    return Find(MakeKey(subscriber, method)) != nullptr;
  }

 private:
  struct Key {
    const void* subscriber;
    unsigned char method[16];
    bool operator==(const Key& o) const {
      return subscriber == o.subscriber && std::memcmp(method, o.method, sizeof(method)) == 0;
    }
  };
  struct Entry {
    Key key;
    std::function<void(Args...)> fn;
    bool live;
    Handle<Object> lifetime;  // set when the subscriber is an Object
  };
  template <class C>
  static Handle<Object> LifetimeOf(C* subscriber) {
    if constexpr (std::is_base_of_v<Object, C>)
      return Handle<Object>(static_cast<Object*>(subscriber));
    else
      return {};
  }
  static bool Live(const Entry& e) { return e.live && (!e.lifetime.IsSet() || e.lifetime.Get()); }
  template <class C, class M>
  static Key MakeKey(C* subscriber, M method) {
    static_assert(sizeof(M) <= 16);
    Key k{subscriber, {}};
    std::memcpy(k.method, &method, sizeof(M));
    return k;
  }
  Entry* Find(const Key& key) {
    for (auto* list : {&entries_, &added_})
      for (auto& e : *list)
        if (Live(e) && e.key == key) return &e;
    return nullptr;
  }
  const Entry* Find(const Key& key) const { return const_cast<Event*>(this)->Find(key); }
  // While raising, new handlers wait in added_: growing entries_ then would
  // move the handler that is running (and its captures) out from under it.
  void Append(Entry e) { (raising_ > 0 ? added_ : entries_).push_back(std::move(e)); }
  void RemoveKey(const Key& key) {
    Entry* e = Find(key);
    if (!e) return;
    e->live = false;
    Compact();
  }
  void Compact() {
    if (raising_ > 0) return;
    std::erase_if(entries_, [](const Entry& e) { return !Live(e); });
    for (auto& e : added_)
      if (Live(e)) entries_.push_back(std::move(e));
    added_.clear();
  }

  std::vector<Entry> entries_;
  std::vector<Entry> added_;  // added during a raise
  int raising_ = 0;
};

}  // namespace zw
