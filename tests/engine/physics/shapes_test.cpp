// Collider shapes: compounds, scale, capsules, meshes, continuous detection
// and the scene-file fields.
#include <fstream>
#include <functional>
#include <vector>

#include "engine/log.h"
#include "engine/mesh_filter.h"
#include "physics_fixture.h"
#include "support/test_env.h"

namespace zw_test {
namespace {

using zw::Vec3;

// Measures shapes by dropping vertical rays on them: DownHit returns the height of the first solid
// surface under a point, or -1000 for a miss, so tests can take anything below -100 as nothing
// there. The ray starts at height 20 unless told otherwise, and the shape must lie below that.
// Shape changes are measured right after they are made, without a frame, while resting and fast
// bodies are stepped first. The last test loads the same fields from a scene file.
float DownHit(float x, float z, float fromY = 20) {
  zw::RaycastHit hit;
  if (!zw::Physics::Raycast({x, fromY, z}, {0, -1, 0}, hit)) return -1000;
  return hit.point.y;
}

TEST_F(PhysicsTest, ChildCollidersFormOneBodyWithTheirRigidbody) {
  zw::GameObject* item = Object("Item", {0, 3, 0});
  auto* rb = item->AddComponent<zw::Rigidbody>();
  Object("A", {-0.5f, 0, 0}, item)->AddComponent<zw::BoxCollider>();
  Object("B", {0.5f, 0, 0}, item)->AddComponent<zw::BoxCollider>();
  Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
  // Two seconds are enough for the fall of 2.5 m, about 0.7 s, and for the body to settle.
  Frames(100);
  EXPECT_EQ(physics().worldObjectCount(), 2);  // the body and the ground
  // Both halves rest on the ground, the body's origin half a box above it.
  EXPECT_NEAR(rb->position().y, 0.5f, 0.03f);
  // The second child keeps its offset only if the pair landed level and did not turn.
  EXPECT_NEAR(item->GetChild(1)->transform().position().x, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, ObjectScaleScalesShapesIncludingLaterChanges) {
  zw::BoxCollider* box = Box("Box", {0, 0, 0}, {1, 1, 1});
  // The unit box becomes 4 wide and 2 high, so a ray at x = 1.5 hits it and finds the top at 1.
  box->transform().SetLocalScale({4, 2, 1});
  EXPECT_NEAR(DownHit(1.5f, 0), 1.0f, 1e-3f);
  box->center = {0, 1, 0};  // scaled too
  // The offset of 1 is doubled by the scale to 2, and half the height of 2 adds 1.
  EXPECT_NEAR(DownHit(1.5f, 0), 3.0f, 1e-3f);

  auto* ball = Object("Ball", {10, 0, 0})->AddComponent<zw::SphereCollider>();
  ball->transform().SetLocalScale({0, 0, 0});  // grown from nothing
  // A miss passes as well; what matters is that a scale of zero leaves no surface to stand on.
  EXPECT_LT(DownHit(10, 0), 0.01f);
  ball->transform().SetLocalScale({1, 3, 1});  // largest axis sets the radius
  // The radius of 0.5 times the largest scale 3, although the ray looks along the stretched axis
  // only.
  EXPECT_NEAR(DownHit(10, 0), 1.5f, 1e-3f);
}

TEST_F(PhysicsTest, CapsuleStandsAlongItsDirection) {
  auto* up = Object("Up", {0, 0, 0})->AddComponent<zw::CapsuleCollider>();
  up->radius = 0.5f;
  up->height = 3;
  auto* lying = Object("Lying", {5, 0, 0})->AddComponent<zw::CapsuleCollider>();
  lying->direction = zw::CapsuleCollider::Direction::X;
  // The height of 3 includes both round ends, so the top is at 1.5.
  EXPECT_NEAR(DownHit(0, 0), 1.5f, 1e-3f);
  EXPECT_NEAR(DownHit(5, 0), 0.5f, 1e-3f);
  // The wide tolerance accepts any point on the rounded end but not the -1000 of a miss.
  EXPECT_NEAR(DownHit(5.9f, 0), 0.0f, 0.5f);  // still on the lying capsule
  // 0.6 to the side is more than the radius of 0.5.
  EXPECT_LT(DownHit(5, 0.6f), -100);          // beside it
}

TEST_F(PhysicsTest, MeshColliderIsATriangleMeshWhenStaticAndAHullWhenMoving) {
  zw::GameObject* ramp = Object("Ramp", {0, 0, 0});
  auto* filter = ramp->AddComponent<zw::MeshFilter>();
  filter->shape = zw::MeshShape::Box;
  filter->size = {10, 1, 10};
  ramp->AddComponent<zw::MeshCollider>();
  EXPECT_NEAR(DownHit(3, 3), 0.5f, 1e-3f);

  zw::GameObject* rock = Object("Rock", {0, 3, 0});
  auto* rockFilter = rock->AddComponent<zw::MeshFilter>();
  rockFilter->shape = zw::MeshShape::Sphere;
  rockFilter->radius = 0.5f;
  rockFilter->segments = 16;
  rock->AddComponent<zw::MeshCollider>();
  // The rigidbody is what turns this mesh collider into a moving one; the ramp has none.
  auto* rb = rock->AddComponent<zw::Rigidbody>();
  Frames(120);
  // The ramp's top at 0.5 plus the rock's radius of 0.5.
  EXPECT_NEAR(rb->position().y, 1.0f, 0.05f);  // resting on the ramp's top
}

TEST_F(PhysicsTest, AShapeBuiltAheadIsUsedOnlyWhileItStillFitsItsCollider) {
  struct Case {
    const char* change;
    std::function<void(zw::GameObject&, zw::MeshFilter&)> apply;
    float top;  // where a ray from above meets the placed collider
  };
  // The box is 1 high, so its top is at 0.5. A scale of 4 moves it to 2, and a mesh 3 high moves
  // it to 1.5. A stale prebuilt shape would still give 0.5.
  const std::vector<Case> cases = {
      {"nothing", [](zw::GameObject&, zw::MeshFilter&) {}, 0.5f},
      {"the object's scale", [](zw::GameObject& o, zw::MeshFilter&) { o.transform().SetLocalScale({1, 4, 1}); }, 2.0f},
      {"the mesh", [](zw::GameObject&, zw::MeshFilter& f) { f.size = {10, 3, 10}; }, 1.5f},
  };
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    zw::ObjectDef def;
    def.name = "Ramp";
    def.localPosition = {x, 0, 0};
    // Created inactive, so the collider stays out of the world until the shape has been prebuilt
    // and the change applied.
    def.active = false;
    zw::GameObject* ramp = world().CreateObject(def);
    auto* filter = ramp->AddComponent<zw::MeshFilter>();
    filter->shape = zw::MeshShape::Box;
    filter->size = {10, 1, 10};
    auto* collider = ramp->AddComponent<zw::MeshCollider>();
    physics().PrebuildShape(*collider);
    // Must come after the prebuilding, or the shape would already include the change and the case
    // would prove nothing.
    c.apply(*ramp, *filter);
    ramp->SetActive(true);
    EXPECT_NEAR(DownHit(x + 3, 3), c.top, 1e-3f);
    // The ramps are 10 wide, so a distance of 20 keeps each ray clear of the earlier ones.
    x += 20;
  }
}

TEST_F(PhysicsTest, MeshColliderWithoutAMeshWarnsAndCollidesWithNothing) {
  // Starts before the collider exists, so that it catches the warning whenever it is given.
  zw::LogCapture log;
  Object("Bare", {0, 0, 0})->AddComponent<zw::MeshCollider>();
  EXPECT_LT(DownHit(0, 0), -100);
  EXPECT_TRUE(log.Contains("no mesh"));
}

struct CcdCase {
  const char* name;
  zw::CollisionDetection mode;
  // True when the wall is expected to hold the shot on its starting side.
  bool stopped;
};
class CcdTest : public PhysicsTest, public ::testing::WithParamInterface<CcdCase> {};

TEST_P(CcdTest, FastBodiesAndThinWalls) {
  Box("Wall", {0, 0, 0}, {4, 4, 0.05f});
  zw::Rigidbody* shot = Ball("Shot", {0, 0, -3}, false);
  shot->gameObject().GetComponent<zw::SphereCollider>()->radius = 0.1f;
  shot->collisionDetection = GetParam().mode;
  // A wall 0.05 thick and a ball 0.2 across are small against a step of 3 m, so checking only the
  // end positions can miss the contact.
  shot->SetVelocity({0, 0, 150});  // 3 m per step
  Frames(5);
  // Unhindered, five steps would carry the shot from -3 to 12; a stopped one is still at negative
  // z.
  EXPECT_EQ(shot->position().z < 0, GetParam().stopped) << shot->position().z;
}

INSTANTIATE_TEST_SUITE_P(Modes, CcdTest,
                         ::testing::Values(CcdCase{"Discrete", zw::CollisionDetection::Discrete, false},
                                           CcdCase{"Continuous", zw::CollisionDetection::Continuous, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, SceneFilesSetTheFields) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() + "/scenes");
  std::ofstream(dir.path() + "/scenes/Bodies.json") << R"({ "objects": [
    { "name": "Item", "position": [0, 2, 0], "components": [
        { "type": "Rigidbody", "mass": 2.5, "drag": 0.5, "angularDrag": 0.1, "useGravity": false,
          "isKinematic": true, "collisionDetection": "Continuous" },
        { "type": "CapsuleCollider", "radius": 0.25, "height": 1.5, "direction": "Z", "center": [0, 0.5, 0] } ] },
    { "name": "Volume", "components": [
        { "type": "BoxCollider", "isTrigger": true, "size": [2, 3, 4] },
        { "type": "SphereCollider", "radius": 0.75 } ] } ] })";
  // Scene names are looked up in the scenes folder below this directory, so it is set before
  // loading.
  world().SetAssetsDir(dir.path());
  zw::SceneLoadResult r = world().LoadScene("Bodies");
  ASSERT_TRUE(r) << r.error;
  auto* rb = world().FindByName("Item")->GetComponent<zw::Rigidbody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_FLOAT_EQ(rb->mass, 2.5f);
  EXPECT_FLOAT_EQ(rb->drag, 0.5f);
  EXPECT_FLOAT_EQ(rb->angularDrag, 0.1f);
  EXPECT_FALSE(rb->useGravity);
  EXPECT_TRUE(rb->isKinematic);
  EXPECT_EQ(rb->collisionDetection, zw::CollisionDetection::Continuous);
  auto* capsule = world().FindByName("Item")->GetComponent<zw::CapsuleCollider>();
  EXPECT_EQ(capsule->direction, zw::CapsuleCollider::Direction::Z);
  EXPECT_EQ(capsule->center, Vec3(0, 0.5f, 0));
  auto* volume = world().FindByName("Volume")->GetComponent<zw::BoxCollider>();
  EXPECT_TRUE(volume->isTrigger);
  EXPECT_EQ(volume->size, Vec3(2, 3, 4));
  EXPECT_FLOAT_EQ(world().FindByName("Volume")->GetComponent<zw::SphereCollider>()->radius, 0.75f);
  Frames(2);
  // The Volume object carries a trigger box and a solid sphere: the box counts as a trigger, the
  // sphere as a world object.
  EXPECT_EQ(physics().triggerCount(), 1);
  EXPECT_EQ(physics().worldObjectCount(), 2);  // the kinematic item and the solid sphere

  // Clones carry the settings and get bodies of their own.
  zw::GameObject* copy = world().Instantiate(*world().FindByName("Item"), Vec3(5, 2, 0), zw::Quat(1, 0, 0, 0));
  EXPECT_FLOAT_EQ(copy->GetComponent<zw::Rigidbody>()->mass, 2.5f);
  Frames(1);
  // The clone's body comes on top of the two from before.
  EXPECT_EQ(physics().worldObjectCount(), 3);
}

}  // namespace
}  // namespace zw_test
