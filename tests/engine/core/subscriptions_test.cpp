// Subscriptions tied to both sides' lifetimes, and the cached manager lookup.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/event.h"
#include "engine/game_object.h"
#include "engine/manager_ref.h"
#include "engine/subscriptions.h"

namespace {

// Checks that an event handler disappears with the object it belongs to, and that a cached manager
// lookup follows whichever manager is alive. The plain event test uses a bare object in reusable
// storage. The fixture tests build components in a small engine, link or look them up, destroy one
// side through Destroy, and then read the handler count, the received values or the cached
// pointer.
struct Counter : zw::Object {
  int calls = 0;
  void On(int) { ++calls; }
};

class Announcer : public zw::Component {
 public:
  zw::Event<int> onValue;
};

class Listener : public zw::Component {
 public:
  std::vector<int> seen;
  zw::Subscriptions subscriptions;
  void On(int v) { seen.push_back(v); }
};

class Manager : public zw::Component {
 public:
  static Manager* Instance() { return zw::FindCached(instance_); }
  // Static, so the cached handle outlives any single test's engine; a lookup has to cope with a
  // handle left from an object that is already gone.
  static zw::Handle<Manager> instance_;
};
zw::Handle<Manager> Manager::instance_;

class SubscriptionsTest : public ::testing::Test {
 protected:
  SubscriptionsTest() {
    zw::EngineDef cfg;
    cfg.createModules = false;
    cfg.fixedDt = 1 / 60.f;
    engine_.emplace(cfg);
  }
  template <class C>
  C* Make() {
    return engine_->world().CreateObject({})->AddComponent<C>();
  }
  // Takes down the whole game object, not just the component, then runs one frame so that the
  // checks after it see the world once that frame has finished. The pointer passed in must not be
  // used afterwards.
  void Destroy(zw::Component* c) {
    engine_->world().Destroy(&c->gameObject());
    engine_->RunFrame();
  }
  std::optional<zw::Engine> engine_;
};

TEST(EventLifetime, ADestroyedSubscriberIsNeverCalledAndItsAddressCanSubscribeAgain) {
  zw::Event<int> ev;
  std::optional<Counter> slot;
  slot.emplace();
  Counter* first = &*slot;
  ev.Add(first, &Counter::On);
  ev.Raise(1);
  EXPECT_EQ(first->calls, 1);

  slot.reset();  // destroyed without removing its handler
  ev.Raise(2);   // must not call into the dead object
  EXPECT_EQ(ev.Count(), 0);

  slot.emplace();  // a new subscriber in the same storage
  // std::optional keeps its value inside itself, so the new Counter gets the old address. Without
  // that match the next lines would not test address reuse at all.
  ASSERT_EQ(&*slot, first);
  ev.Add(&*slot, &Counter::On);  // not mistaken for the dead one's entry
  ev.Raise(3);
  EXPECT_EQ(slot->calls, 1);
  EXPECT_EQ(ev.Count(), 1);
}

TEST_F(SubscriptionsTest, ClearLeavesLiveOwnersSkipsDestroyedOnesAndDestructionDetaches) {
  Announcer* kept = Make<Announcer>();
  Announcer* gone = Make<Announcer>();
  Listener* listener = Make<Listener>();
  // The first argument names the owner of the event, which lets Clear tell whether that event
  // still exists before it detaches.
  listener->subscriptions.Listen(kept, kept->onValue, listener, &Listener::On);
  listener->subscriptions.Listen(gone, gone->onValue, listener, &Listener::On);
  kept->onValue.Raise(1);
  gone->onValue.Raise(2);
  EXPECT_EQ(listener->seen, (std::vector<int>{1, 2}));

  Destroy(gone);
  listener->subscriptions.Clear();  // the destroyed owner's event is not touched
  EXPECT_TRUE(listener->subscriptions.empty());
  kept->onValue.Raise(3);
  EXPECT_EQ(listener->seen.size(), 2u);

  listener->subscriptions.Listen(kept, kept->onValue, listener, &Listener::On);
  EXPECT_EQ(kept->onValue.Count(), 1);
  Destroy(listener);  // its Subscriptions go with it
  EXPECT_EQ(kept->onValue.Count(), 0);
  kept->onValue.Raise(4);
}

TEST_F(SubscriptionsTest, TheCachedManagerIsKeptWhileItLivesThenTheNextOneIsFound) {
  EXPECT_EQ(Manager::Instance(), nullptr);
  zw::ManagerRef<Manager> ref;
  EXPECT_EQ(ref.Get(), nullptr);

  Manager* first = Make<Manager>();
  EXPECT_EQ(ref.Get(), first);
  // A second live manager must not displace the cached one; it is returned only after the first is
  // destroyed.
  Manager* second = Make<Manager>();
  EXPECT_EQ(Manager::Instance(), first);
  EXPECT_EQ(ref.Get(), first);

  Destroy(first);
  EXPECT_EQ(ref.Get(), second);
  EXPECT_EQ(Manager::Instance(), second);
  Destroy(second);
  EXPECT_EQ(ref.Get(), nullptr);
}

}  // namespace
