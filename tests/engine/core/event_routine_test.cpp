// Events changed while raised; routines under the time scale.
#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.h"
#include "engine/event.h"

namespace {

// Each entry logged is id * 100 + value, so one number tells who was called and with what: 105 is
// listener 1 receiving 5. A listener needs ev only if it changes the event from inside a handler.
struct Listener {
  std::vector<int>* log;
  int id;
  zw::Event<int>* ev = nullptr;
  Listener* removeOther = nullptr;
  void On(int v) {
    log->push_back(id * 100 + v);
    if (removeOther) ev->Remove(removeOther, &Listener::On);
  }
  void AddSelfAgain(int) { ev->Add(this, &Listener::On); }
};

TEST(Event, RaisesInOrderAndIgnoresDuplicateAdds) {
  std::vector<int> log;
  zw::Event<int> ev;
  ev.Raise(1);  // nothing attached: nothing happens
  Listener a{&log, 1}, b{&log, 2};
  ev.Add(&a, &Listener::On);
  ev.Add(&b, &Listener::On);
  // If this second add counted, the raise below would log 105 a third time round, after 205.
  ev.Add(&a, &Listener::On);
  ev.Raise(5);
  EXPECT_EQ(log, (std::vector<int>{105, 205}));
  ev.Remove(&a, &Listener::On);
  ev.Raise(6);
  EXPECT_EQ(log.back(), 206);
  EXPECT_EQ(ev.Count(), 1);
}

TEST(Event, RemovalDuringRaiseSkipsLaterHandlersAndAdditionWaitsForNextRaise) {
  std::vector<int> log;
  zw::Event<int> ev;
  Listener a{&log, 1, &ev}, b{&log, 2, &ev}, c{&log, 3, &ev};
  a.removeOther = &b;
  ev.Add(&a, &Listener::On);
  ev.Add(&b, &Listener::On);
  ev.Add(&c, &Listener::AddSelfAgain);
  ev.Raise(1);
  EXPECT_EQ(log, (std::vector<int>{101})) << "b was removed before its turn; c's new handler waits";
  log.clear();
  a.removeOther = nullptr;
  ev.Raise(2);
  // Listener a logs 102, b stays removed, and c's On, added during the first raise, logs 3 * 100 +
  // 2. AddSelfAgain runs again too, but its handler is already present.
  EXPECT_EQ(log, (std::vector<int>{102, 302}));
}

TEST(Event, AHandlerThatAddsHandlersStillHasItsCapturesAfterwards) {
  zw::Event<> ev;
  int runs = 0;
  // Two references: small enough for std::function to keep the lambda
  // inside the handler list, which the additions make grow.
  ev.Add(&runs, 0, [&ev, &runs] {
    // Owner and tag together identify a handler, so tags 1 to 8 make eight separate entries beside
    // the outer one, nine in all. The increment after the loop uses a capture, which must still be
    // valid once they are added.
    for (int tag = 1; tag <= 8; ++tag) ev.Add(&ev, tag, [] {});
    ++runs;
  });
  EXPECT_EQ(ev.Count(), 1);
  ev.Raise();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(ev.Count(), 9) << "the added handlers are listed once the raise is over";
  ev.Raise();
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(ev.Count(), 9) << "adding a present handler again does nothing";
}

class Waiter : public zw::Component {
 public:
  int ticks = 0;
  bool done = false;
  zw::Routine Run() {
    co_await zw::WaitSeconds{1.0f};
    ++ticks;
    co_await zw::NextFrame{};
    ++ticks;
    done = true;
  }
};

TEST(Routine, WaitSecondsStallsAtTimeScaleZeroAndEndsWithItsObject) {
  zw::EngineDef cfg;
  cfg.createModules = false;
  cfg.fixedDt = 0.1f;
  zw::Engine engine(cfg);
  auto* o = engine.world().CreateObject({});
  auto* w = o->AddComponent<Waiter>();
  w->StartRoutine(w->Run());
  engine.time().SetTimeScale(0);
  // Fifty frames are 5 s of real time but no scaled time, so the one-second wait must not move.
  for (int i = 0; i < 50; ++i) engine.RunFrame();
  EXPECT_EQ(w->ticks, 0);
  engine.time().SetTimeScale(1);
  // Twelve frames give 1.2 s: about ten for the wait, one more for NextFrame, and a little slack
  // for rounding.
  for (int i = 0; i < 12; ++i) engine.RunFrame();
  EXPECT_EQ(w->ticks, 2);
  EXPECT_TRUE(w->done);
  EXPECT_EQ(engine.world().routineCount(), 0);

  // A routine of a deactivated object stops, and destroying the owner is safe.
  auto* w2 = o->AddComponent<Waiter>();
  w2->StartRoutine(w2->Run());
  EXPECT_EQ(engine.world().routineCount(), 1);
  // The routine is still inside its first wait here, so it is dropped from the count by the
  // deactivation and not by finishing.
  o->SetActive(false);
  engine.RunFrame();
  EXPECT_EQ(engine.world().routineCount(), 0);
  engine.world().Destroy(o);
  engine.RunFrame();
}

TEST(Time, FixedStepsFollowScaledTime) {
  zw::EngineDef cfg;
  cfg.createModules = false;
  cfg.fixedDt = 1.0f / 60.0f;
  zw::Engine engine(cfg);
  struct Counter : zw::Component {
    int n = 0;
    void FixedUpdate() override { ++n; }
  };
  auto* c = engine.world().CreateObject({})->AddComponent<Counter>();
  for (int i = 0; i < 61; ++i) engine.RunFrame();  // the first frame has no time
  // Sixty frames of 1/60 s make one second, and 50 steps in it mean a fixed step of 0.02 s,
  // independent of the frame rate.
  EXPECT_EQ(c->n, 50);
  engine.time().SetTimeScale(0);
  for (int i = 0; i < 60; ++i) engine.RunFrame();
  EXPECT_EQ(c->n, 50);
  // The 120 frames that carry time make 2 s of real time, half of it at time scale zero; the lower
  // bound leaves room for rounding.
  EXPECT_GT(engine.time().realtimeSinceStartup(), 1.9);
}

TEST(Random, SameSeedSameSequence) {
  zw::Random a(42), b(42);
  for (int i = 0; i < 100; ++i) {
    // Whole and fractional draws alternate, so the generators stay equal only if both kinds
    // advance them alike.
    EXPECT_EQ(a.Range(0, 10), b.Range(0, 10));
    float f = a.Range(-1.0f, 1.0f);
    EXPECT_EQ(f, b.Range(-1.0f, 1.0f));
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 1.0f);
  }
  // A range with equal ends holds no span to draw from and gives its bound back.
  EXPECT_EQ(a.Range(5, 5), 5);
}

}  // namespace
