// Forces, torques, gravity and kinematic bodies.
#include <cmath>

#include "physics_fixture.h"

namespace zw_test {
namespace {

using zw::ForceMode;
using zw::Vec3;

// Pushes balls and compares the resulting velocities and positions with values worked out by hand
// for steps of 0.02 s. The order is the same in the velocity tests: create the body, set its
// fields, push it, run a step, then read. Gravity is off wherever it would blur the result. The
// parametrised test covers the force modes, and the others cover axes, torque, gravity, drag and
// the switch between kinematic and dynamic.
struct ForceCase {
  // Becomes part of the test's name, so it must be letters and digits without spaces, and unique.
  const char* name;
  ForceMode mode;
  // Its unit follows the mode: a force, an impulse, a velocity or an acceleration.
  float force;
  float mass;
  // Force gives force * 0.02 / mass, so 200 on mass 2 gives 2. Impulse gives force / mass, 10 / 2
  // = 5. VelocityChange is taken as it is, and Acceleration is only multiplied by the step, 100 *
  // 0.02 = 2.
  float expectedDeltaV;
};

class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, ChangesVelocityAsTheModeSays) {
  const ForceCase& c = GetParam();
  zw::Rigidbody* rb = Ball("Ball", {0, 0, 0}, false);
  rb->mass = c.mass;
  rb->AddForce({c.force, 0, 0}, c.mode);
  OneStep();
  // The ball starts at rest, so its velocity equals the change.
  EXPECT_NEAR(rb->velocity().x, c.expectedDeltaV, 1e-4f);
  EXPECT_NEAR(rb->velocity().y, 0, 1e-6f);
  // One application only: the next step keeps the velocity.
  OneStep();
  EXPECT_NEAR(rb->velocity().x, c.expectedDeltaV, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModeTest,
    ::testing::Values(ForceCase{"ForceOverOneStep", ForceMode::Force, 200, 1, 4},
                      ForceCase{"ForceHeavierBody", ForceMode::Force, 200, 2, 2},
                      ForceCase{"Impulse", ForceMode::Impulse, 10, 2, 5},
                      ForceCase{"VelocityChangeIgnoresMass", ForceMode::VelocityChange, 3, 5, 3},
                      ForceCase{"AccelerationIgnoresMass", ForceMode::Acceleration, 100, 7, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, DefaultForceModeIsOneStepOfForce) {
  zw::Rigidbody* rb = Ball("Ball", {0, 0, 0}, false);
  rb->AddForce({0, 0, 200});
  OneStep();
  // 200 * 0.02 / 1 = 4, whereas an impulse or a velocity change of 200 would give 200.
  EXPECT_NEAR(rb->velocity().z, 4.0f, 1e-4f);
}

TEST_F(PhysicsTest, RelativeForceActsInTheBodysOwnAxes) {
  zw::Rigidbody* rb = Ball("Ball", {0, 0, 0}, false);
  rb->transform().SetEulerAngles({0, 90, 0});  // own +z is world +x
  rb->AddRelativeForce({0, 0, 200});
  OneStep();
  Vec3 v = rb->velocity();
  EXPECT_NEAR(v.x, 4.0f, 1e-3f);
  EXPECT_NEAR(v.y, 0.0f, 1e-4f);
  EXPECT_NEAR(v.z, 0.0f, 1e-3f);
  Frames(10);
  Vec3 p = rb->transform().position();
  // Eleven steps at 4 m/s cover about 0.88 m, and the path must stay on world x.
  EXPECT_GT(p.x, 0.5f);
  EXPECT_NEAR(p.z, 0.0f, 1e-3f);
}

TEST_F(PhysicsTest, TorqueUsesTheInertiaAndRelativeTorqueTheOwnAxes) {
  // A solid ball of mass 1 and radius 0.5 has inertia 0.4 * m * r^2 = 0.1.
  zw::Rigidbody* spin = Ball("Spin", {0, 0, 0}, false);
  // Switched off so that damping does not lower the speeds compared below.
  spin->angularDrag = 0;
  spin->AddTorque({0, 1, 0}, ForceMode::Impulse);
  zw::Rigidbody* turned = Ball("Turned", {5, 0, 0}, false);
  turned->angularDrag = 0;
  turned->transform().SetEulerAngles({0, 90, 0});  // own +x is world -z
  // An impulse of 1 over the inertia 0.1 gives 10 rad/s, here about world -z.
  turned->AddRelativeTorque({1, 0, 0}, ForceMode::Impulse);
  zw::Rigidbody* steady = Ball("Steady", {-5, 0, 0}, false);
  steady->angularDrag = 0;
  steady->AddTorque({0, 0, 1});  // one step of 1 N m: 0.02 / 0.1
  OneStep();
  EXPECT_NEAR(spin->angularVelocity().y, 10.0f, 1e-3f);
  Vec3 w = turned->angularVelocity();
  EXPECT_NEAR(w.z, -10.0f, 1e-3f);
  EXPECT_NEAR(w.x, 0.0f, 1e-3f);
  EXPECT_NEAR(steady->angularVelocity().z, 0.2f, 1e-4f);
}

TEST_F(PhysicsTest, GravityPullsDynamicBodiesUnlessSwitchedOff) {
  zw::Rigidbody* falling = Ball("Falling", {0, 10, 0});
  zw::Rigidbody* floating = Ball("Floating", {5, 10, 0}, false);
  Frames(50);  // one second
  // 50 steps of 0.02 s at 9.81 m/s^2. The fall is about 5 m, from 10 to 5, well below the limit of
  // 6.
  EXPECT_NEAR(falling->velocity().y, -9.81f, 0.01f);
  EXPECT_LT(falling->transform().position().y, 6.0f);
  EXPECT_FLOAT_EQ(floating->transform().position().y, 10.0f);
}

TEST_F(PhysicsTest, GravityChangesReachSleepingBodies) {
  Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
  zw::Rigidbody* rb = Ball("Ball", {0, 0.5f, 0});
  // The ball has to be asleep first, since the test is about the new gravity waking it.
  ASSERT_TRUE(engine_->RunUntil([&] { return rb->IsSleeping(); }, 500));
  physics().SetGravity({0, 9.81f, 0});
  Frames(25);
  // Half a second of upward gravity lifts it about 1.2 m from its rest height of 0.5.
  EXPECT_GT(rb->position().y, 1.0f);
}

TEST_F(PhysicsTest, DragSlowsABody) {
  zw::Rigidbody* rb = Ball("Ball", {0, 0, 0}, false);
  rb->drag = 1;
  rb->SetVelocity({10, 0, 0});
  Frames(50);
  // Each step keeps 1 / (1 + 0.02): about 0.372 of the speed after a second.
  EXPECT_NEAR(rb->velocity().x, 10.0f * std::pow(1.0f / 1.02f, 50.0f), 0.02f);
}

TEST_F(PhysicsTest, KinematicBodyIsHeldThenFallsWhenSwitchedOff) {
  zw::Rigidbody* rb = Ball("Ball", {0, 5, 0});
  rb->isKinematic = true;
  Frames(20);
  EXPECT_EQ(rb->transform().position(), Vec3(0, 5, 0));
  rb->AddForce({0, 1000, 0});  // ignored while kinematic
  // The push must not be stored either: 1000 * 0.02 would throw the ball up at 20 m/s after the
  // release below.
  EXPECT_EQ(rb->velocity(), Vec3(0));

  // Game code moves it: it stays where it was put, and rays find it there.
  rb->transform().SetPosition({2, 5, 0});
  Frames(5);
  EXPECT_EQ(rb->transform().position(), Vec3(2, 5, 0));
  zw::RaycastHit hit;
  ASSERT_TRUE(zw::Physics::Raycast({2, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.rigidbody, rb);
  // From height 10 down to the top of the ball at 5 + 0.5.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);

  rb->isKinematic = false;
  Frames(25);
  // Half a second of free fall drops it about 1.2 m and brings it to about -4.9 m/s, starting from
  // where the game code put it.
  EXPECT_LT(rb->transform().position().y, 4.0f);
  EXPECT_LT(rb->velocity().y, -4.0f);
  EXPECT_NEAR(rb->transform().position().x, 2.0f, 1e-4f);

  // And back: frozen where it is.
  rb->isKinematic = true;
  Frames(1);
  Vec3 frozen = rb->transform().position();
  Frames(10);
  EXPECT_EQ(rb->transform().position(), frozen);
}

TEST_F(PhysicsTest, ThrowFromKinematicInTheSameFrame) {
  // The resting item is released and pushed before the physics has stepped.
  zw::Rigidbody* rb = Ball("Item", {0, 1, 0}, false);
  rb->isKinematic = true;
  Frames(3);
  rb->isKinematic = false;
  // The body is unrotated, so its own axes are the world's: 200 * 0.02 = 4 upwards and 100 * 0.02
  // = 2 along z.
  rb->AddRelativeForce({0, 200, 100});
  OneStep();
  EXPECT_NEAR(rb->velocity().y, 4.0f, 1e-3f);
  EXPECT_NEAR(rb->velocity().z, 2.0f, 1e-3f);
}

TEST_F(PhysicsTest, MovingADynamicBodyTeleportsIt) {
  zw::Rigidbody* rb = Ball("Ball", {0, 0, 0}, false);
  rb->SetVelocity({1, 0, 0});
  Frames(10);
  rb->transform().SetPosition({0, 20, 0});
  OneStep();
  Vec3 p = rb->position();
  EXPECT_NEAR(p.y, 20.0f, 1e-5f);
  // The ten frames before had carried it 0.2 m; the new position replaces that, it is not added to
  // it.
  EXPECT_NEAR(p.x, 0.02f, 1e-4f);  // one step at 1 m/s from where it was put
  EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);
}

}  // namespace
}  // namespace zw_test
