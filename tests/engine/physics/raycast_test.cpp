// Ray casts: the first solid collider, through triggers, by layer and length.
#include "physics_fixture.h"

namespace zw_test {
namespace {

using zw::Vec3;

// Lines up a trigger, a target and a wall along z and casts rays through them from z = -10. The
// parametrised cases vary length and layers over this fixed row. The other tests change the scene
// between rays without running a frame, or look at child colliders above the row. Rays go through
// a static function, so the last test can ask what happens with no physics module.
class RaycastTest : public PhysicsTest {
 protected:
  RaycastTest() {
    // Seen from z = -10 looking along +z: a scoring volume, then the target, then a wall.
    volume = Box("Volume", {0, 0, -2}, {3, 3, 1}, true);
    // Its near face lies at z = -0.5, so a ray from -10 meets it after 9.5. The wall's face at 4.5
    // gives 14.5, and the trigger would give 7.5 if it counted.
    target = Box("Target", {0, 0, 0}, {1, 1, 1});
    // Matches the bit cleared by ~(1u << 3) in the case that skips the target.
    target->gameObject().SetLayer(3);
    wall = Box("Wall", {0, 0, 5}, {10, 10, 1});
  }
  zw::BoxCollider *volume, *target, *wall;
};

struct RayCase {
  const char* name;
  float maxDistance;
  uint32_t layerMask;
  const char* expected;  // nullptr: no hit
  // Not looked at when no hit is expected.
  float distance;
};

class RaycastCaseTest : public RaycastTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RaycastCaseTest, FindsTheFirstSolidCollider) {
  const RayCase& c = GetParam();
  zw::RaycastHit hit;
  // The direction has length 2 on purpose: distances must still come out in world units, 9.5 and
  // not 4.75.
  bool found = zw::Physics::Raycast({0, 0, -10}, {0, 0, 2}, hit, c.maxDistance, c.layerMask);
  if (!c.expected) {
    EXPECT_FALSE(found);
    EXPECT_EQ(hit.collider, nullptr);
    return;
  }
  ASSERT_TRUE(found);
  EXPECT_EQ(hit.gameObject()->name(), c.expected);
  EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
  EXPECT_NEAR(hit.point.z, -10 + c.distance, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  EXPECT_EQ(hit.rigidbody, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RaycastCaseTest,
    ::testing::Values(RayCase{"ThroughTheTriggerToTheTarget", zw::kRayInfinity, zw::kAllLayers, "Target", 9.5f},
                      RayCase{"LayerMaskSkipsTheTarget", zw::kRayInfinity, ~(1u << 3), "Wall", 14.5f},
                      RayCase{"TooShort", 9.0f, zw::kAllLayers, nullptr, 0},
                      RayCase{"ZeroLength", 0.0f, zw::kAllLayers, nullptr, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RaycastTest, SeesObjectsCreatedMovedOrRemovedThisFrame) {
  zw::RaycastHit hit;
  // Its near face at z = -6.5 puts it in front of everything else in the row.
  zw::BoxCollider* late = Box("Late", {0, 0, -6}, {1, 1, 1});
  ASSERT_TRUE(zw::Physics::Raycast({0, 0, -10}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, late);
  late->transform().SetPosition({10, 0, 0});
  ASSERT_TRUE(zw::Physics::Raycast({0, 0, -10}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, target);
  // With the late box moved aside and the target disabled, only the wall is left to hit.
  target->SetEnabled(false);
  ASSERT_TRUE(zw::Physics::Raycast({0, 0, -10}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, wall);
}

TEST_F(RaycastTest, ReportsTheChildColliderAndItsBody) {
  zw::GameObject* item = Object("Item", {0, 5, 0});
  auto* rb = item->AddComponent<zw::Rigidbody>();
  rb->isKinematic = true;
  zw::GameObject* left = Object("Left", {-1, 0, 0}, item);
  left->AddComponent<zw::BoxCollider>();
  zw::GameObject* right = Object("Right", {1, 0, 0}, item);
  auto* rightBox = right->AddComponent<zw::BoxCollider>();
  zw::RaycastHit hit;
  // The right box stands at world (1, 5, 0) with its top at 5.5, which is 4.5 below the start.
  ASSERT_TRUE(zw::Physics::Raycast({1, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, rightBox);
  EXPECT_EQ(hit.rigidbody, rb);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  // The boxes leave x from -0.5 to 0.5 free. A length of 8 ends the ray at height 2, before it
  // could reach the target's top at 0.5.
  EXPECT_FALSE(zw::Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 8.0f));  // the gap between them
}

TEST(RaycastWithoutPhysics, FindsNothing) {
  zw::RaycastHit hit;
  // The current module is shared by the whole process, so the check only makes sense while none
  // exists.
  if (zw::Physics::Current()) GTEST_SKIP() << "a physics module exists";
  EXPECT_FALSE(zw::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
}

}  // namespace
}  // namespace zw_test
