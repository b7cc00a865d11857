// Bodies follow their objects' lives: activation, enabling, destruction; time
// scale 0 freezes them; identical runs give identical results.
#include <bit>
#include <cstring>

#include "physics_fixture.h"

namespace zw_test {
namespace {

using zw::Vec3;

// Watches the physics world from outside, through its object and step counts and through rays,
// while objects are switched, destroyed or frozen. Activity and enabling are expected to take
// effect without a frame in between, while destruction is checked after one. The last part builds
// the same scene twice in separate engines and compares the final poses bit by bit, so RunScene
// must depend on nothing but its own constants.
TEST(PhysicsModule, IsCreatedWithTheEngine) {
  // createModules keeps its default here, so the engine itself must supply the physics; RunScene
  // turns that off and adds the module by hand.
  zw::EngineDef cfg;
  cfg.headless = true;
  cfg.fixedDt = 1 / 60.f;
  zw::Engine engine(cfg);
  zw::Physics* physics = engine.GetModule<zw::Physics>();
  ASSERT_NE(physics, nullptr);
  EXPECT_EQ(zw::Physics::Current(), physics);
  EXPECT_FLOAT_EQ(physics->gravity().y, -9.81f);
}

TEST_F(PhysicsTest, DeactivatingRemovesBodiesAndActivatingRestoresThem) {
  zw::Rigidbody* rb = Ball("Ball", {0, 0, 0}, false);
  zw::BoxCollider* box = Box("Box", {5, 0, 0}, {1, 1, 1});
  Frames(1);
  // The ball's collider and rigidbody count as one object, the lone box collider as another.
  EXPECT_EQ(physics().worldObjectCount(), 2);

  rb->gameObject().SetActive(false);
  // No frame has run since the call, so the body must leave the world at once.
  EXPECT_EQ(physics().worldObjectCount(), 1);
  zw::RaycastHit hit;
  EXPECT_FALSE(zw::Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
  rb->gameObject().SetActive(true);
  ASSERT_TRUE(zw::Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.rigidbody, rb);

  box->SetEnabled(false);
  EXPECT_FALSE(zw::Physics::Raycast({5, 5, 0}, {0, -1, 0}, hit));
  box->SetEnabled(true);
  EXPECT_TRUE(zw::Physics::Raycast({5, 5, 0}, {0, -1, 0}, hit));

  // A disabled body leaves its collider static where it stands.
  rb->SetEnabled(false);
  ASSERT_TRUE(zw::Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
  // The ray still finds the sphere, but no body is reported with it.
  EXPECT_EQ(hit.rigidbody, nullptr);
  rb->SetEnabled(true);

  world().Destroy(&rb->gameObject());
  world().Destroy(&box->gameObject());
  // Destroy takes effect with the frame, so the count is read after it.
  Frames(1);
  EXPECT_EQ(physics().worldObjectCount(), 0);
  EXPECT_FALSE(zw::Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
}

TEST_F(PhysicsTest, ADeactivatedParentTakesItsChildCollidersAlong) {
  zw::GameObject* level = Object("Level");
  Object("Floor", {0, 0, 0}, level)->AddComponent<zw::BoxCollider>();
  Object("Pin", {3, 0, 0}, level)->AddComponent<zw::SphereCollider>();
  Frames(1);
  EXPECT_EQ(physics().worldObjectCount(), 2);
  level->SetActive(false);
  // The children were not touched themselves; their colliders go because the parent is inactive.
  EXPECT_EQ(physics().worldObjectCount(), 0);
  level->SetActive(true);
  Frames(1);
  EXPECT_EQ(physics().worldObjectCount(), 2);
}

TEST_F(PhysicsTest, TimeScaleZeroFreezesBodies) {
  zw::Rigidbody* rb = Ball("Ball", {0, 10, 0});
  rb->SetVelocity({1, 0, 0});
  Frames(10);
  zw::Time::Get().SetTimeScale(0);
  // The position shown by the transform and the one held by the simulation are kept apart, and
  // both must stand still.
  Vec3 shown = rb->transform().position();
  Vec3 simulated = rb->position();
  int steps = physics().stepCount();
  Frames(30);
  EXPECT_EQ(rb->transform().position(), shown);
  EXPECT_EQ(rb->position(), simulated);
  // No steps run at all, which is stricter than steps that move nothing.
  EXPECT_EQ(physics().stepCount(), steps);
  zw::Time::Get().SetTimeScale(1);
  Frames(5);
  // The ball was falling when time stopped, so it must be lower once time runs again.
  EXPECT_LT(rb->position().y, simulated.y);
}

// A small scene with contacts, a throw and a compound body.
std::vector<float> RunScene() {
  zw::EngineDef cfg;
  cfg.headless = true;
  cfg.createModules = false;
  // Frames of 1/60 s do not line up with physics steps of 0.02 s, so the repeatability covers the
  // split of frames into steps too.
  cfg.fixedDt = 1 / 60.f;
  zw::Engine engine(cfg);
  engine.AddModule(std::make_unique<zw::Physics>());
  zw::World& w = engine.world();
  auto make = [&](const char* name, Vec3 p) {
    zw::ObjectDef d;
    d.name = name;
    d.localPosition = p;
    return w.CreateObject(d);
  };
  make("Ground", {0, -0.5f, 0})->AddComponent<zw::BoxCollider>()->size = {20, 1, 20};
  make("Ramp", {0, 1, 2})->AddComponent<zw::BoxCollider>()->size = {3, 0.2f, 3};
  std::vector<zw::Rigidbody*> bodies;
  for (int i = 0; i < 6; ++i) {
    // Staggered start points, from (-0.8, 3, 0) to (0.7, 8, 0.5), with spheres at even and boxes
    // at odd indices.
    zw::GameObject* o = make("Body", {0.3f * i - 0.8f, 3.0f + i, 0.1f * i});
    if (i % 2) o->AddComponent<zw::BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    else o->AddComponent<zw::SphereCollider>()->radius = 0.3f;
    bodies.push_back(o->AddComponent<zw::Rigidbody>());
  }
  zw::GameObject* pair = make("Pair", {1, 6, 1});
  bodies.push_back(pair->AddComponent<zw::Rigidbody>());
  zw::ObjectDef child;
  // The rigidbody sits on the parent and the two colliders on its children, which makes one
  // compound body. The same definition serves both children, with only the position changed.
  child.parent = pair;
  child.localPosition = {0.4f, 0, 0};
  w.CreateObject(child)->AddComponent<zw::SphereCollider>()->radius = 0.2f;
  child.localPosition = {-0.4f, 0, 0};
  w.CreateObject(child)->AddComponent<zw::CapsuleCollider>()->radius = 0.2f;

  std::vector<float> out;
  for (int f = 0; f < 240; ++f) {
    // The pushes are tied to frame numbers, so both runs get them at the same moment.
    if (f == 30) bodies[0]->AddRelativeForce({50, 200, 100});
    if (f == 60) bodies[3]->AddTorque({0, 5, 0}, zw::ForceMode::Impulse);
    engine.RunFrame();
  }
  for (auto* rb : bodies) {
    Vec3 p = rb->transform().position();
    zw::Quat q = rb->transform().rotation();
    // Seven floats for each body, position before rotation. With seven bodies that makes 49
    // values, and index 1 is the height of the first body.
    out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
  }
  return out;
}

// Comparing bits also tells 0 from -0, which a float comparison would let pass. The first body
// starts at height 3, so ending below 2.5 shows that the scene ran.
TEST(PhysicsDeterminism, IdenticalRunsGiveBitIdenticalPoses) {
  std::vector<float> a = RunScene();
  std::vector<float> b = RunScene();
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i)
    EXPECT_EQ(std::bit_cast<uint32_t>(a[i]), std::bit_cast<uint32_t>(b[i])) << "value " << i;
  // Something actually moved.
  EXPECT_LT(a[1], 2.5f);
}

}  // namespace
}  // namespace zw_test
