// Scoring volumes, projectiles, trails and the hit object, with real physics.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/render/light.h"
#include "gameplay/hit_object.h"
#include "gameplay/toss_trail.h"
#include "gameplay/trail_piece_pool.h"
#include "gameplay_fixture.h"

namespace gameplay_test {
namespace {

// Drops bodies into trigger volumes and checks what is booked, scored, shown and removed. A ball
// that enters a volume reaches TossTarget::OnTriggerEnter, which books it against the sample item,
// and the result shows in the volume's counters, the score, the floating texts and the ball's
// later removal. Where the exact age matters, a test sets the projectile's lifetime and calls
// OnTriggerEnter itself instead of waiting for the fall. The last tests use the same balls for the
// trail and the hit object.
class TargetTest : public GameplayTest {
 protected:
  void SetUp() override {
    Build();
    level_->SetLevel(1);
    RunFrames(1);
  }

  // A ball dropped from a height, with or without a projectile.
  zw::GameObject* DropBall(zw::Vec3 at, const std::string& tag = "Red", bool projectile = true) {
    // The ball stays inactive until its tag, position and components are set, so it enters play
    // complete.
    zw::GameObject* b = Inactive("Dropped");
    b->SetTag(tag);
    b->transform().SetPosition(at);
    b->AddComponent<zw::Rigidbody>()->mass = kBallMass;
    b->AddComponent<zw::SphereCollider>()->radius = kBallRadius;
    // The projectile carries the age and the mark of having scored; without it a volume ignores
    // the ball.
    if (projectile) b->AddComponent<TossProjectile>();
    b->SetActive(true);
    return b;
  }
  // A second volume like TossTarget1, placed at a world position.
  TossTarget* AddTarget(const std::string& name, zw::Vec3 at, zw::Vec3 size) {
    // As a child of level 1's root the volume is active along with that level.
    zw::GameObject* o = Inactive(name, levels_[0].root);
    o->transform().SetPosition(at);
    auto* box = o->AddComponent<zw::BoxCollider>();
    box->isTrigger = true;
    box->size = size;
    auto* t = o->AddComponent<TossTarget>();
    // It expects the same sample as TossTarget1, so a ball that passes through both would count as
    // a hit in either.
    t->expectedItem = levels_[0].ball;
    o->SetActive(true);
    return t;
  }
  TossTarget& target1() { return *levels_[0].tossTarget; }
  // The height is a world y, not a distance from the volume; x and z put the point straight over
  // it.
  zw::Vec3 AboveTarget1(float height) const { return {0, height, kTargetDistance}; }
};

TEST_F(TargetTest, AnItemThroughTwoVolumesIsBookedOnceByTheFirst) {
  TossTarget* upper = AddTarget("TossTarget2", AboveTarget1(2), {1.2f, 0.5f, 1.4f});
  upper->destroyDelay = 1.0f;  // long enough to fall on through the lower volume
  zw::Handle<zw::GameObject> ball = DropBall(AboveTarget1(3));
  RunSeconds(0.9f);
  ASSERT_TRUE(ball.Get());
  EXPECT_LT(ball->transform().position().y, 0.6f) << "it has fallen into the lower volume";
  EXPECT_EQ(upper->bookings(), 1);
  EXPECT_EQ(target1().bookings(), 0);
  // The total equals the upper volume's points, so the lower one added nothing.
  EXPECT_EQ(score_->GetScore(), upper->lastPoints());
  // The mark sits on the projectile, not on the volume, which is how a second volume can tell that
  // the ball is used up.
  EXPECT_TRUE(ball->GetComponent<TossProjectile>()->AlreadyScored());
  RunSeconds(0.5f);
  EXPECT_FALSE(ball.Get()) << "removed destroyDelay after booking";
}

TEST_F(TargetTest, ABookedItemIsRemovedAfterTheDestroyDelay) {
  zw::Handle<zw::GameObject> ball = DropBall(AboveTarget1(1.2f));
  // Stopping at the frame of the booking lets the waits below count from there: the ball is
  // present after 0.05 s and gone after 0.15 s, so the default delay lies between the two.
  ASSERT_TRUE(engine_->RunUntil([&] { return target1().bookings() == 1; }, 120));
  RunSeconds(0.05f);
  EXPECT_TRUE(ball.Get());
  RunSeconds(0.1f);
  EXPECT_FALSE(ball.Get());
}

TEST_F(TargetTest, PointsAreShownInPureGreenOrPureRed) {
  EXPECT_EQ(TossTarget::kHitColor, zw::Color(0, 1, 0, 1));
  EXPECT_EQ(TossTarget::kMissColor, zw::Color(1, 0, 0, 1));
}

TEST_F(TargetTest, AnObjectWithoutAProjectileIsIgnoredAndStays) {
  // The tag is that of a hit, so the missing projectile is what keeps this ball from being booked.
  zw::Handle<zw::GameObject> ball = DropBall(AboveTarget1(1.2f), "Red", false);
  RunSeconds(2);
  EXPECT_TRUE(ball.Get());
  EXPECT_EQ(target1().bookings(), 0);
  EXPECT_EQ(score_->GetScore(), 0);
}

TEST_F(TargetTest, HitsAndMissesByTagAreBookedByAge) {
  // The age is the projectile's: a hit at 0.5 s is 1000 + floor(3.5 * 30).
  zw::GameObject* red = DropBall(AboveTarget1(5), "Red");
  red->GetComponent<TossProjectile>()->lifetime = 0.5f;
  // Called by hand with no frame in between, so the age is still exactly 0.5 s: 3.5 * 30 = 105 on
  // top of 1000.
  target1().OnTriggerEnter(*red->GetComponent<zw::Collider>());
  EXPECT_EQ(target1().lastPoints(), 1105);
  EXPECT_EQ(score_->GetScore(), 1105);
  ASSERT_EQ(floatingText_->activeCount(), 1);
  EXPECT_STREQ(floatingText_->EntryText(0), "+1105");

  // Another tag is a miss: 500 plus the same bonus are taken.
  zw::GameObject* blue = DropBall(AboveTarget1(5) + zw::Vec3(0.5f, 0, 0), "Blue");
  blue->GetComponent<TossProjectile>()->lifetime = 0.5f;
  target1().OnTriggerEnter(*blue->GetComponent<zw::Collider>());
  // The bonus for youth works against a miss: -(500 + 105) = -605, which brings the score from
  // 1105 down to 500.
  EXPECT_EQ(target1().lastPoints(), -605);
  EXPECT_EQ(score_->GetScore(), 500);
  EXPECT_EQ(floatingText_->activeCount(), 2);

  // Booked already: nothing more.
  target1().OnTriggerEnter(*blue->GetComponent<zw::Collider>());
  EXPECT_EQ(target1().bookings(), 2);
  EXPECT_EQ(score_->GetScore(), 500);

  // The points float for a moment, then go; so do the booked items.
  zw::Handle<zw::GameObject> gone = blue;
  // This outlasts both the second for which the texts float and the short delay before booked
  // items are removed.
  RunSeconds(1.1f);
  EXPECT_EQ(floatingText_->activeCount(), 0);
  EXPECT_FALSE(gone.Get());
}

TEST_F(TargetTest, ColourMatchingComparesTheLightsColours) {
  auto addLight = [](zw::GameObject* o, zw::Color c) { o->AddComponent<zw::Light>()->color = c; };
  addLight(levels_[0].ball, {1, 0.6f, 0.1f, 1});
  target1().matchType = TossTarget::MatchType::Color;

  // The tags are set against the colours: the matching ball has a foreign tag and the other two
  // have the sample's, so a comparison by tag would fail all three checks.
  zw::GameObject* amber = DropBall(AboveTarget1(5), "Other");
  addLight(amber, {1, 0.6f, 0.1f, 1});
  zw::GameObject* violet = DropBall(AboveTarget1(6), "Red");
  addLight(violet, {0.6f, 0.2f, 1, 1});
  zw::GameObject* dark = DropBall(AboveTarget1(7), "Red");

  EXPECT_TRUE(target1().Matches(*amber)) << "the tag does not matter";
  EXPECT_FALSE(target1().Matches(*violet));
  EXPECT_FALSE(target1().Matches(*dark)) << "no light, no match";
}

TEST_F(TargetTest, FreezingAfterScoringIsOptional) {
  // Both balls must outlive the checks, which end about 0.35 s after the second booking.
  target1().destroyDelay = 3.0f;
  zw::GameObject* moving = DropBall(AboveTarget1(1.2f));
  zw::GameObject* frozen = DropBall(AboveTarget1(1.2f) + zw::Vec3(0.4f, 0, 0));
  // The freeze is set on the projectile, so it applies to this ball and not to the one beside it.
  frozen->GetComponent<TossProjectile>()->freezeOnScoreDelay = 0.1f;
  ASSERT_TRUE(engine_->RunUntil([&] { return target1().bookings() == 2; }, 120));
  RunSeconds(0.15f);
  EXPECT_TRUE(frozen->GetComponent<zw::Rigidbody>()->isKinematic);
  EXPECT_FALSE(moving->GetComponent<zw::Rigidbody>()->isKinematic);
  // Both positions are taken after the freeze: the frozen ball must keep its place exactly while
  // the other moves on.
  const zw::Vec3 held = frozen->transform().position();
  const zw::Vec3 before = moving->transform().position();
  RunSeconds(0.2f);
  EXPECT_EQ(frozen->transform().position(), held);
  EXPECT_NE(moving->transform().position(), before);
}

TEST_F(TargetTest, ATargetWithoutASampleBooksNothing) {
  zw::LogCapture log;
  target1().expectedItem.Reset();
  zw::Handle<zw::GameObject> ball = DropBall(AboveTarget1(1.2f));
  RunSeconds(1);
  // With no sample to compare with, the ball is neither a hit nor a miss; it is not booked and so
  // not removed.
  EXPECT_TRUE(ball.Get());
  EXPECT_EQ(score_->GetScore(), 0);
  EXPECT_TRUE(log.Contains("has no expectedItem"));
}

// ---- trail and hit object ---------------------------------------------------

TEST_F(TargetTest, ATrailDropsShrinkingPiecesOnlyWhileMoving) {
  // The inactive piece is the template the trail copies; its scale of 0.2 is the size a dropped
  // piece starts from.
  zw::GameObject* piece = Inactive("TrailPiece");
  piece->transform().SetLocalScale(zw::Vec3(0.2f));
  piece->AddComponent<TossTrail>();

  zw::GameObject* ball = DropBall(AboveTarget1(30));
  // A kinematic body is not moved by physics, so the ball hangs still and the trail has nothing to
  // mark.
  ball->GetComponent<zw::Rigidbody>()->isKinematic = true;  // resting
  auto* trail = ball->AddComponent<TossTrail>();
  trail->trailObject = piece;
  RunSeconds(0.5f);
  EXPECT_EQ(trail->piecesDropped(), 0);
  // The pool holds a flight's pieces before the item flies, and grows no more.
  TrailPiecePool* pool = TrailPiecePool::Instance();
  ASSERT_NE(pool, nullptr);
  // Taken while the ball still rests, so the later comparison shows that the flight made no
  // further pieces.
  const int prepared = pool->pieceCount();
  EXPECT_GE(prepared, 19);

  ball->GetComponent<zw::Rigidbody>()->isKinematic = false;
  RunFrames(20);
  // Twenty frames are a third of a second, so 8 to 10 pieces mean about one every two frames.
  EXPECT_GE(trail->piecesDropped(), 8);
  EXPECT_LE(trail->piecesDropped(), 10);
  EXPECT_EQ(pool->pieceCount(), prepared);
  int alive = CountNamed("TrailPiece");
  // No piece is older than 0.6 s yet, so all those dropped are alive; the template and the pool's
  // waiting pieces do not count.
  EXPECT_EQ(alive, trail->piecesDropped());
  // Pieces shrink by one unit a second and never through zero; each goes after 0.6 s.
  RunSeconds(0.3f);
  // A piece of 0.2 that loses one unit a second reaches zero after 0.2 s but lives for 0.6 s, so
  // by now the older ones would have a negative scale if shrinking did not stop at zero.
  engine_->world().ForEachActive([](zw::GameObject& o) {
    if (o.name() == "TrailPiece") {
      EXPECT_GE(o.transform().localScale().x, 0.0f);
    }
    return true;
  });
  // Holding the ball again ends the dropping, and 0.7 s is longer than the last piece lives.
  ball->GetComponent<zw::Rigidbody>()->isKinematic = true;
  RunSeconds(0.7f);
  EXPECT_EQ(CountNamed("TrailPiece"), 0);
}

TEST_F(TargetTest, AHitObjectKnocksEnteringBodiesOnce) {
  zw::GameObject* bumper = Inactive("Bumper");
  bumper->transform().SetPosition({5, 1, 0});
  auto* box = bumper->AddComponent<zw::BoxCollider>();
  box->isTrigger = true;
  box->size = {1, 1, 1};
  // The vector acts as a force, so the speed it gives depends on the mass of the body it hits.
  bumper->AddComponent<HitObject>()->hitDirection = {40, 0, 0};
  bumper->SetActive(true);

  zw::GameObject* ball = DropBall({5, 2, 0}, "Red", false);
  RunSeconds(0.45f);  // through the volume, not yet on the ground
  auto* rb = ball->GetComponent<zw::Rigidbody>();
  // The ball spends many fixed steps inside the volume; a force applied in each of them would give
  // a multiple of this speed.
  EXPECT_NEAR(rb->velocity().x, 40 * 0.02f / kBallMass, 0.05f) << "one fixed step of the force, once";
}

}  // namespace
}  // namespace gameplay_test
