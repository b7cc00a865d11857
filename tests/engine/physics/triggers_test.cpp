// Trigger volumes and collision begins: who hears about them, and how often.
#include "physics_fixture.h"

namespace zw_test {
namespace {

using zw::Vec3;

// A ball body with its collider on a child object, flying through a trigger.
class TriggerTest : public PhysicsTest {
 protected:
  // The volume spans -1 to 1 on each axis. The ball starts at z = -4 with radius 0.25, so its
  // front at -3.75 has 2.75 to travel before it touches. The collider sits on the child, which is
  // why reports name "BallShape", while a recorder on each of the three objects tells who heard
  // what.
  TriggerTest() {
    goal = Box("Goal", {0, 0, 0}, {2, 2, 2}, true);
    goalRec = goal->gameObject().AddComponent<ContactRecorder>();
    ball = Object("Ball", {0, 0, -4});
    body = ball->AddComponent<zw::Rigidbody>();
    // Without gravity the ball keeps y = 0 and flies straight along z.
    body->useGravity = false;
    ballRec = ball->AddComponent<ContactRecorder>();
    zw::GameObject* shape = Object("BallShape", {0, 0, 0}, ball);
    shape->AddComponent<zw::SphereCollider>()->radius = 0.25f;
    shapeRec = shape->AddComponent<ContactRecorder>();
  }
  zw::BoxCollider* goal;
  zw::GameObject* ball;
  zw::Rigidbody* body;
  ContactRecorder *goalRec, *ballRec, *shapeRec;
};

TEST_F(TriggerTest, EntryIsReportedOnceToBothSidesAndTheBody) {
  body->SetVelocity({0, 0, 5});
  // Into the volume (its near face is at z = -1), and resting inside for a while.
  ASSERT_TRUE(engine_->RunUntil([&] { return !goalRec->enters.empty(); }, 100));
  // Stopped inside, the ball overlaps the volume for 30 more frames; an entry repeated per step
  // would show up in the counts below.
  body->SetVelocity({0, 0, 0});
  Frames(30);
  ASSERT_EQ(goalRec->enters.size(), 1u);
  EXPECT_EQ(goalRec->enters[0], "BallShape");
  ASSERT_EQ(shapeRec->enters.size(), 1u);
  EXPECT_EQ(shapeRec->enters[0], "Goal");
  EXPECT_EQ(shapeRec->enterColliders[0], goal);
  // The ball object has no collider of its own and hears of the entry only through its body.
  ASSERT_EQ(ballRec->enters.size(), 1u);
  EXPECT_EQ(ballRec->enters[0], "Goal");
  EXPECT_TRUE(goalRec->exits.empty());
  EXPECT_TRUE(goalRec->collisions.empty());  // a trigger does not collide

  body->SetVelocity({0, 0, 5});
  Frames(40);
  // The ball is clear of the far face once its centre passes 1 + 0.25 = 1.25, so beyond 2 the
  // exits must have come.
  EXPECT_GT(ball->transform().position().z, 2.0f);  // passed through
  EXPECT_EQ(goalRec->exits, std::vector<std::string>{"BallShape"});
  EXPECT_EQ(shapeRec->exits, std::vector<std::string>{"Goal"});
  EXPECT_EQ(ballRec->exits, std::vector<std::string>{"Goal"});
  EXPECT_EQ(goalRec->enters.size(), 1u);
}

TEST_F(TriggerTest, StaticCollidersInsideATriggerAreNotReported) {
  // The wall lies wholly inside the volume, and the ball waits at z = -4 without velocity, so an
  // entry could only come from the wall.
  Box("Wall", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
  Frames(5);
  EXPECT_TRUE(goalRec->enters.empty());
}

TEST_F(TriggerTest, KinematicBodiesAreReported) {
  body->isKinematic = true;
  // Placed straight at the centre without ever crossing a face: the overlap alone must count as an
  // entry.
  ball->transform().SetPosition({0, 0, 0});
  Frames(2);
  EXPECT_EQ(goalRec->enters, std::vector<std::string>{"BallShape"});
}

TEST_F(TriggerTest, CallbackThatDestroysTheOtherObjectIsSafe) {
  goalRec->onEnter = [&](zw::Collider& other) {
    // The reported collider belongs to the child, so the climb to the topmost object is what takes
    // the body along.
    zw::GameObject* root = &other.gameObject();
    while (root->parent()) root = root->parent();
    world().Destroy(root);
    goal->gameObject().SetActive(false);  // and switches itself off
  };
  // The raw ball pointer dangles after the destruction; the handle can still be asked.
  zw::Handle<zw::GameObject> ballHandle = ball;
  body->SetVelocity({0, 0, 5});
  Frames(60);
  EXPECT_FALSE(ballHandle.Get());
  EXPECT_EQ(goalRec->enters.size(), 1u);
  EXPECT_EQ(physics().worldObjectCount(), 0);
  // Switched on again, the volume finds no ball left, so the count stays at 1.
  goal->gameObject().SetActive(true);
  Frames(5);
  EXPECT_EQ(goalRec->enters.size(), 1u);
}

TEST_F(TriggerTest, CallbackThatDeactivatesTheOtherSkipsItsReports) {
  // The shape's parent is the ball, so this switches off body and collider together. The volume
  // must be told first, since the reports to the ball's side are expected to be dropped.
  goalRec->onEnter = [&](zw::Collider& other) { other.gameObject().parent()->SetActive(false); };
  body->SetVelocity({0, 0, 5});
  ASSERT_TRUE(engine_->RunUntil([&] { return !goalRec->enters.empty(); }, 100));
  EXPECT_TRUE(shapeRec->enters.empty());
  EXPECT_TRUE(ballRec->enters.empty());
  EXPECT_EQ(physics().worldObjectCount(), 0);
  // Activated again inside the volume: a new entry.
  goalRec->onEnter = nullptr;
  ball->SetActive(true);
  Frames(2);
  // The volume has now heard of both entries, the shape only of the second, as its first report
  // was skipped.
  EXPECT_EQ(goalRec->enters.size(), 2u);
  EXPECT_EQ(shapeRec->enters.size(), 1u);
}

TEST_F(PhysicsTest, CollisionBeginIsReportedOnceToBothSides) {
  zw::BoxCollider* ground = Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
  auto* groundRec = ground->gameObject().AddComponent<ContactRecorder>();
  zw::Rigidbody* rb = Ball("Ball", {0, 2, 0});
  auto* ballRec = rb->gameObject().AddComponent<ContactRecorder>();
  Frames(150);  // falls, bounces a little, comes to rest
  // The ground's top is at -0.5 + 0.5 = 0, so the ball's centre rests one radius above it.
  EXPECT_NEAR(rb->position().y, 0.5f, 0.02f);
  EXPECT_EQ(groundRec->collisions, std::vector<std::string>{"Ball"});
  EXPECT_EQ(ballRec->collisions, std::vector<std::string>{"Ground"});
  EXPECT_TRUE(ballRec->enters.empty());
}

TEST_F(PhysicsTest, CollisionCallbackMayDestroyBothSides) {
  zw::BoxCollider* ground = Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
  ground->gameObject().AddComponent<ContactRecorder>();
  zw::Rigidbody* rb = Ball("Ball", {0, 1, 0});
  zw::Handle<zw::GameObject> ballHandle = &rb->gameObject();
  zw::Handle<zw::GameObject> groundHandle = &ground->gameObject();
  struct Destroyer : zw::Component {
    void OnCollisionEnter(zw::Collider& other) override {
      // Both sides go while the collision is still being reported, including the component whose
      // callback is running.
      zw::World::Get().Destroy(&other.gameObject());
      zw::World::Get().Destroy(&gameObject());
    }
  };
  rb->gameObject().AddComponent<Destroyer>();
  Frames(60);
  EXPECT_FALSE(ballHandle.Get());
  EXPECT_FALSE(groundHandle.Get());
  EXPECT_EQ(physics().worldObjectCount(), 0);
}

}  // namespace
}  // namespace zw_test
