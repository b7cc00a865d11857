// Static colliders follow their objects: every way of writing a transform,
// and a parent's move, reaches the collider by the next step.
#include <functional>
#include <ostream>

#include "physics_fixture.h"

namespace zw_test {
namespace {

using zw::Vec3;

struct MoveCase {
  const char* name;
  Vec3 size;                                 // of the box, placed at the origin
  std::function<void(zw::Transform&)> move;  // applied after the box was placed
  Vec3 probe;                                // where a ray down from y = 10 looks
  float top;                                 // the height it must hit at
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class StaticFollowTest : public PhysicsTest, public ::testing::WithParamInterface<MoveCase> {};

float TopAt(Vec3 probe) {
  zw::RaycastHit hit;
  if (!zw::Physics::Raycast({probe.x, 10, probe.z}, {0, -1, 0}, hit)) return -1000;
  return hit.point.y;
}

// A long box along x turned a quarter about y lies along z: a probe at
// z = 2.5 finds it only once turned.
const Vec3 kLong{6, 1, 1};
const Vec3 kOnTurned{0, 0, 2.5f};
const zw::Quat kQuarter = glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0));

TEST_P(StaticFollowTest, TakesTheNewPoseAtTheNextStep) {
  const MoveCase& c = GetParam();
  zw::BoxCollider* box = Box("Box", {0, 0, 0}, c.size);
  OneStep();
  ASSERT_LT(TopAt(c.probe), -100) << "the probe must miss the box where it started";
  c.move(box->transform());
  OneStep();
  EXPECT_NEAR(TopAt(c.probe), c.top, 1e-3f);
  // Still there in later steps, with nothing written meanwhile.
  OneStep();
  EXPECT_NEAR(TopAt(c.probe), c.top, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StaticFollowTest,
    ::testing::Values(
        MoveCase{"SetPosition", {1, 1, 1}, [](zw::Transform& t) { t.SetPosition({5, 0, 0}); }, {5, 0, 0}, 0.5f},
        MoveCase{"SetLocalPosition", {1, 1, 1}, [](zw::Transform& t) { t.SetLocalPosition({5, 0, 0}); }, {5, 0, 0}, 0.5f},
        MoveCase{"Translate", {1, 1, 1}, [](zw::Transform& t) { t.Translate({5, 0, 0}); }, {5, 0, 0}, 0.5f},
        MoveCase{"SetLocalScale", {1, 1, 1},
                 [](zw::Transform& t) { t.SetLocalScale({3, 4, 1}); }, {1.2f, 0, 0}, 2.0f},
        MoveCase{"SetRotation", kLong, [](zw::Transform& t) { t.SetRotation(kQuarter); }, kOnTurned, 0.5f},
        MoveCase{"SetLocalRotation", kLong, [](zw::Transform& t) { t.SetLocalRotation(kQuarter); }, kOnTurned, 0.5f},
        MoveCase{"SetEulerAngles", kLong, [](zw::Transform& t) { t.SetEulerAngles({0, 90, 0}); }, kOnTurned, 0.5f},
        MoveCase{"SetLocalEulerAngles", kLong, [](zw::Transform& t) { t.SetLocalEulerAngles({0, 90, 0}); }, kOnTurned,
                 0.5f},
        MoveCase{"RotateLocal", kLong, [](zw::Transform& t) { t.Rotate({0, 90, 0}); }, kOnTurned, 0.5f},
        MoveCase{"RotateWorld", kLong, [](zw::Transform& t) { t.Rotate({0, 90, 0}, true); }, kOnTurned, 0.5f},
        MoveCase{"LookAt", kLong, [](zw::Transform& t) { t.LookAt({1, 0, 0}); }, kOnTurned, 0.5f},
        MoveCase{"RotateAround", kLong, [](zw::Transform& t) { t.RotateAround({0, 0, 0}, {0, 1, 0}, 90); }, kOnTurned,
                 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, StaticChildFollowsItsMovedParent) {
  zw::GameObject* holder = Object("Holder", {0, 0, 0});
  Object("Box", {1, 0, 0}, holder)->AddComponent<zw::BoxCollider>();
  OneStep();
  ASSERT_LT(TopAt({6, 0, 0}), -100);
  holder->transform().SetPosition({5, 0, 0});
  OneStep();
  EXPECT_NEAR(TopAt({6, 0, 0}), 0.5f, 1e-3f);
  holder->transform().SetLocalScale({1, 3, 1});  // the child grows with it
  OneStep();
  EXPECT_NEAR(TopAt({6, 0, 0}), 1.5f, 1e-3f);
}

}  // namespace
}  // namespace zw_test
