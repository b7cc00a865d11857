// The engine's test scene: the ball rests on its pedestal until thrown, and a
// throw into the open box is seen by the trigger inside it.
#include "engine/physics/physics_fixture.h"
#include "support/test_env.h"

namespace zw_test {
namespace {

TEST_F(PhysicsTest, BallThrownFromThePedestalLandsInTheBox) {
  world().SetAssetsDir(AssetsDir());
  zw::SceneLoadResult loaded = world().LoadScene("EngineTest");
  ASSERT_TRUE(loaded) << loaded.error;
  zw::GameObject* ball = world().FindByName("Ball");
  zw::GameObject* goal = world().FindByPath("Box/Goal");
  ASSERT_NE(ball, nullptr);
  ASSERT_NE(goal, nullptr);
  auto* rb = ball->GetComponent<zw::Rigidbody>();
  ASSERT_NE(rb, nullptr);
  auto* seen = goal->AddComponent<ContactRecorder>();

  zw::Vec3 rest = ball->transform().position();
  Frames(50);
  EXPECT_EQ(ball->transform().position(), rest);  // held until thrown

  rb->isKinematic = false;
  rb->AddForce({0, 4, 4.5f}, zw::ForceMode::VelocityChange);
  Frames(150);
  EXPECT_EQ(seen->enters, std::vector<std::string>{"Ball"});
  zw::Vec3 p = rb->position();
  EXPECT_NEAR(p.x, 0, 0.05f);
  EXPECT_GT(p.z, 1.1f);   // past the front wall
  EXPECT_LT(p.z, 2.9f);   // short of the back wall
  EXPECT_LT(p.y, 0.5f);   // resting on the bottom
  EXPECT_GT(p.y, 0.3f);
}

}  // namespace
}  // namespace zw_test
