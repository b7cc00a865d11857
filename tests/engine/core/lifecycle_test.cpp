// Component lifecycle order, activation cascade, deferred destruction, handles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/registry.h"

namespace {

// Steps a small engine without modules one RunFrame at a time and checks when components get their
// callbacks and when destroyed objects really go. Tracer components append "label.Callback" to the
// vector that g_trace points at; the fixture owns that vector and sets the pointer for the length
// of one test. A test builds objects, runs frames, compares the whole trace and clears it, so a
// comparison covers only the calls since the last clear. The handle, clone and transform tests
// share the fixture but read object state instead.
std::vector<std::string>* g_trace = nullptr;

class Tracer : public zw::Component {
 public:
  std::string label = "t";
  void Note(const char* what) {
    // The label is read at the moment of the call, so a callback that runs before the label is
    // assigned is noted as "t". With no trace set the call is dropped.
    if (g_trace) g_trace->push_back(label + "." + what);
  }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  static void Reflect(zw::FieldBuilder<Tracer>& f) { f.Field("label", &Tracer::label); }
};
ZW_REGISTER_COMPONENT(Tracer);

class EngineFixture : public ::testing::Test {
 protected:
  EngineFixture() : engine_(Config()) { g_trace = &trace_; }
  // This body runs before the members are destroyed. engine_ goes first and trace_ after it, so a
  // callback fired while the engine shuts down finds a null pointer and adds nothing.
  ~EngineFixture() override { g_trace = nullptr; }
  static zw::EngineDef Config() {
    zw::EngineDef c;
    c.createModules = false;
    c.fixedDt = 1.0f / 60.0f;
    return c;
  }
  // AddComponent comes before the label is set. On an active object Awake and OnEnable have
  // therefore already been noted as "t.Awake" and "t.OnEnable"; on an inactive one the label is in
  // place before the first callback.
  Tracer* Make(const std::string& label, zw::GameObject* o) {
    auto* t = o->AddComponent<Tracer>();
    t->label = label;
    return t;
  }
  zw::World& world() { return engine_.world(); }
  std::vector<std::string> trace_;
  zw::Engine engine_;
};

TEST_F(EngineFixture, LifecycleRunsInDocumentedOrder) {
  zw::GameObject* o = world().CreateObject({.name = "A"});
  auto* t = o->AddComponent<Tracer>();
  t->label = "a";
  // Awake and OnEnable ran at once with the default label; Start waits for the frame.
  EXPECT_EQ(trace_, (std::vector<std::string>{"t.Awake", "t.OnEnable"}));
  trace_.clear();
  engine_.RunFrame();
  engine_.RunFrame();
  EXPECT_EQ(trace_, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate", "a.Update", "a.LateUpdate"}));
  trace_.clear();
  // Destroy only marks the object, so taking a handle from the pointer afterwards is still valid.
  // The next frame gives the marked object no Update, just OnDisable and then OnDestroy.
  world().Destroy(o);
  EXPECT_TRUE(trace_.empty()) << "destruction waits for the end of the frame";
  zw::Handle<zw::GameObject> h(o);
  engine_.RunFrame();
  EXPECT_EQ(trace_, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
  EXPECT_FALSE(h.Get());
}

TEST_F(EngineFixture, InactiveObjectDefersAwakeUntilFirstActivation) {
  zw::GameObject* parent = world().CreateObject({.name = "P", .active = false});
  zw::GameObject* child = world().CreateObject({.name = "C", .parent = parent});
  Make("p", parent);
  Make("c", child);
  EXPECT_TRUE(trace_.empty());
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  // One SetActive call on the parent wakes the whole branch. The parent finishes both Awake and
  // OnEnable before the child starts, because the child's own flag was true all along and only the
  // parent held it back.
  parent->SetActive(true);
  EXPECT_EQ(trace_, (std::vector<std::string>{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"}));
  trace_.clear();
  parent->SetActive(false);
  EXPECT_EQ(trace_, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
  EXPECT_FALSE(child->activeInHierarchy());
  trace_.clear();
  parent->SetActive(true);  // Awake only once
  EXPECT_EQ(trace_, (std::vector<std::string>{"p.OnEnable", "c.OnEnable"}));
}

TEST_F(EngineFixture, DisabledComponentGetsNoUpdatesAndReenablesWithoutSecondStart) {
  zw::GameObject* o = world().CreateObject({});
  auto* t = Make("a", o);
  engine_.RunFrame();
  // Start already ran in the first frame. Switching off and on again notes OnDisable and OnEnable,
  // which the clear drops, and must not queue another Start for the next frame.
  t->SetEnabled(false);
  t->SetEnabled(true);
  trace_.clear();
  engine_.RunFrame();
  EXPECT_EQ(trace_, (std::vector<std::string>{"a.Update", "a.LateUpdate"}));
}

TEST_F(EngineFixture, DelayedDestroyUsesGameTimeAndStallsWhilePaused) {
  zw::GameObject* o = world().CreateObject({});
  zw::Handle<zw::GameObject> h(o);
  world().Destroy(o, 0.5f);
  engine_.time().SetTimeScale(0);
  // These 120 frames would be two seconds at normal speed, four times the delay. Afterwards 25
  // frames give 25/60 = 0.417 s, still short of 0.5, and ten more give 35/60 = 0.583 s, which is
  // past it.
  for (int i = 0; i < 120; ++i) engine_.RunFrame();
  EXPECT_TRUE(h.Get()) << "no game time passes at time scale 0";
  engine_.time().SetTimeScale(1);
  for (int i = 0; i < 25; ++i) engine_.RunFrame();
  EXPECT_TRUE(h.Get());
  for (int i = 0; i < 10; ++i) engine_.RunFrame();
  EXPECT_FALSE(h.Get());
}

TEST_F(EngineFixture, HandlesReadEmptyAfterDestructionEvenWhenSlotIsReused) {
  zw::GameObject* a = world().CreateObject({.name = "a"});
  auto* comp = Make("a", a);
  zw::Handle<zw::GameObject> ha(a);
  zw::Handle<Tracer> hc(comp);
  world().Destroy(a);
  engine_.RunFrame();
  // If b lands in a's old slot, a handle that remembered only the slot would now return b. The old
  // handles must read empty while a new handle to b works.
  zw::GameObject* b = world().CreateObject({.name = "b"});  // may reuse the slot
  EXPECT_FALSE(ha.Get());
  EXPECT_FALSE(hc.Get());
  EXPECT_EQ(zw::Handle<zw::GameObject>(b).Get(), b);
}

TEST_F(EngineFixture, DestroyingAnObjectInAwakeSkipsTheRestOfItsActivation) {
  // A component that removes its own object on waking (a duplicate root does this).
  struct SelfRemover : zw::Component {
    void Awake() override { gameObject().world().Destroy(&gameObject()); }
  };
  // The holder starts inactive so that all components and the child can be attached without
  // waking. SetActive then reaches the remover first, with a Tracer and a child still to come.
  zw::GameObject* holder = world().CreateObject({.name = "holder", .active = false});
  holder->AddComponent<SelfRemover>();
  Make("later", holder);
  zw::GameObject* child = world().CreateObject({.name = "child", .parent = holder});
  Make("child", child);
  holder->SetActive(true);
  EXPECT_TRUE(trace_.empty()) << "components after the remover and children must not wake";
  engine_.RunFrame();
  EXPECT_EQ(world().FindByName("holder"), nullptr);
}

TEST_F(EngineFixture, CloneCopiesFieldsAndRemapsInnerReferences) {
  struct Pointer : zw::Component {
    zw::Handle<zw::GameObject> target;
    float value = 0;
    static void Reflect(zw::FieldBuilder<Pointer>& f) { f.Field("target", &Pointer::target).Field("value", &Pointer::value); }
  };
  // A function-local static registers the type once per process, even when the test is repeated in
  // the same run.
  static bool registered = zw::ComponentRegistry::Get().Register<Pointer>("CloneTestPointer");
  (void)registered;
  zw::GameObject* outside = world().CreateObject({.name = "outside"});
  zw::GameObject* tmpl = world().CreateObject({.name = "tmpl", .localPosition = {1, 2, 3}});
  zw::GameObject* inner = world().CreateObject({.name = "inner", .parent = tmpl});
  auto* p1 = tmpl->AddComponent(zw::ComponentRegistry::Get().Find("CloneTestPointer")->create());
  auto* p2 = inner->AddComponent(zw::ComponentRegistry::Get().Find("CloneTestPointer")->create());
  // The two targets cover both cases: inner lies within the cloned branch and must be swapped for
  // its copy, while outside does not and must be kept as it is.
  static_cast<Pointer*>(p1)->target = inner;
  static_cast<Pointer*>(p1)->value = 7;
  static_cast<Pointer*>(p2)->target = outside;
  zw::GameObject* clone = world().Instantiate(*tmpl);
  auto* c1 = clone->GetComponent<Pointer>();
  ASSERT_NE(c1, nullptr);
  EXPECT_EQ(c1->value, 7);
  EXPECT_EQ(c1->target.Get(), clone->GetChild(0)) << "a reference inside the template points into the clone";
  EXPECT_EQ(clone->GetChild(0)->GetComponent<Pointer>()->target.Get(), outside);
  EXPECT_EQ(clone->transform().position(), zw::Vec3(1, 2, 3));
}

TEST_F(EngineFixture, TagAndComponentLookupsSeeActiveObjectsOnly) {
  zw::GameObject* a = world().CreateObject({.name = "a", .tag = "Level_1", .active = false});
  zw::GameObject* b = world().CreateObject({.name = "b", .tag = "Level_1"});
  Make("a", a);
  // The inactive a was created first and has the same tag, so getting b shows that it was passed
  // over and not merely found later.
  EXPECT_EQ(world().FindWithTag("Level_1"), b);
  EXPECT_EQ(world().FindComponent<Tracer>(), nullptr);
  a->SetActive(true);
  EXPECT_EQ(world().FindAllWithTag("Level_1").size(), 2u);
  EXPECT_NE(world().FindComponent<Tracer>(), nullptr);
}

TEST_F(EngineFixture, TransformWorldValuesFollowParents) {
  zw::GameObject* p = world().CreateObject({.name = "p", .localPosition = {10, 0, 0}});
  p->transform().SetLocalEulerAngles({0, 90, 0});
  zw::GameObject* c = world().CreateObject({.name = "c", .parent = p, .localPosition = {0, 0, 1}});
  // The parent's yaw turns the local offset (0, 0, 1) into (1, 0, 0), and adding the parent's
  // position (10, 0, 0) gives x = 11 and z = 0.
  zw::Vec3 w = c->transform().position();
  EXPECT_NEAR(w.x, 11, 1e-5);
  EXPECT_NEAR(w.z, 0, 1e-5);
  zw::Vec3 f = c->transform().forward();
  EXPECT_NEAR(f.x, 1, 1e-5) << "yaw 90 turns +z to +x";
  // SetPosition, LookAt and RotateAround take world values, so the parent's offset and yaw must be
  // cancelled out. At the origin, looking at (0, 0, 5) means facing +z, and a quarter turn about y
  // then faces +x.
  c->transform().SetPosition({0, 0, 0});
  EXPECT_NEAR(c->transform().position().x, 0, 1e-5);
  c->transform().LookAt({0, 0, 5});
  EXPECT_NEAR(c->transform().forward().z, 1, 1e-5);
  c->transform().RotateAround({0, 0, 0}, {0, 1, 0}, 90);
  EXPECT_NEAR(c->transform().forward().x, 1, 1e-5);
  zw::Vec3 e = zw::EulerDegFromQuat(zw::QuatFromEulerDeg({30, 45, 10}));
  EXPECT_NEAR(e.x, 30, 1e-3);
  EXPECT_NEAR(e.y, 45, 1e-3);
  EXPECT_NEAR(e.z, 10, 1e-3);
}

}  // namespace

namespace {

// Destroys its object with a delay from inside Update, once.
class DelayedSelfDestroy : public zw::Component {
 public:
  float delay = 0.3f;
  float calledAt = -1;
  int updates = 0;
  void Update() override {
    // The order matters: once calledAt is set the counter is no longer touched. Before that the
    // first two updates return and the third makes the call.
    if (calledAt >= 0 || ++updates < 3) return;  // a frame with game time behind it
    calledAt = zw::Time::Get().time();
    gameObject().world().Destroy(&gameObject(), delay);
  }
};

TEST(DelayedDestroy, CountsFromTheGameTimeOfTheCallingFrame) {
  zw::EngineDef cfg;
  cfg.createModules = false;
  cfg.fixedDt = 0.1f;
  zw::Engine engine(cfg);
  zw::GameObject* o = engine.world().CreateObject({});
  auto* c = o->AddComponent<DelayedSelfDestroy>();
  zw::Handle<zw::GameObject> h(o);
  while (c->calledAt < 0) engine.RunFrame();
  // The delay counts from the game time seen inside Update: a call at 0.3 with a delay of 0.3 is
  // due at 0.6. The loop below gives up at 2.0 so that an object that never goes fails the test
  // instead of hanging it.
  const float due = c->calledAt + c->delay;
  while (h.Get() && engine.time().time() < 2.0f) engine.RunFrame();
  EXPECT_FALSE(h.Get());
  // The small allowance covers rounding from adding up 0.1 steps in float.
  EXPECT_GE(engine.time().time() + 1e-4f, due) << "destroyed before its delay ran out";
}

}  // namespace
