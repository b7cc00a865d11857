// The swipe toss controller with real swipes and real physics.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "gameplay_fixture.h"

namespace gameplay_test {
namespace {

// Plays the toss controller through injected swipes and checks the whole course of a game: the
// spawn after the countdown, the throw, the landing, the next item and the end. Most waits follow
// the controller's own times, which are 0.5 s to the first spawn, 0.1 s of growth, a second to the
// next item and 5 s from the last throw to the end. The mapping from swipe to force is also tested
// directly with made-up swipe records, which need no running game.
class TossTest : public GameplayTest {
 protected:
  void SetUp() override { Build(); }
  Toss& toss() { return *levels_[0].toss; }
  zw::GameObject* hitTarget() { return levels_[0].hitTarget; }
  // Counts onGameOver raises.
  void WatchGameOver() {
    // Register this before the game starts; each raise is kept in order, so a test can check both
    // how often the game ended and how.
    state_->onGameOver.Add(this, 1, [this](bool won) { gameOvers_.push_back(won); });
  }
  std::vector<bool> gameOvers_;
};

TEST_F(TossTest, SpawnsAfterHalfASecondAndGrowsInATenth) {
  level_->SetLevel(1);
  RunSeconds(0.45f);
  EXPECT_EQ(toss().restingItem(), nullptr);
  RunSeconds(0.1f);
  ASSERT_NE(toss().restingItem(), nullptr);
  // At 0.55 s the item has had about half of its tenth of a second to grow.
  EXPECT_LT(toss().restingItemScale(), 1.0f);
  RunSeconds(0.1f);
  EXPECT_FLOAT_EQ(toss().restingItemScale(), 1.0f);
  zw::GameObject* item = toss().restingItem();
  EXPECT_EQ(item->transform().localScale(), zw::Vec3(1));
  // The item rests at the hit target's own position, which is why a swipe has to begin there.
  EXPECT_NEAR(glm::distance(item->transform().position(), hitTarget()->transform().position()), 0, 1e-4);
  EXPECT_TRUE(item->GetComponent<zw::Rigidbody>()->isKinematic);
  EXPECT_FALSE(levels_[0].ball->activeSelf()) << "the template stays out of play";
  EXPECT_EQ(score_->GetTossItems(), 10);
  EXPECT_EQ(score_->GetTossItemsLeft(), 10);

  // Held in place, and without an automatic thrower nothing is thrown.
  RunSeconds(3);
  EXPECT_EQ(toss().restingItem(), item);
  EXPECT_NEAR(glm::distance(item->transform().position(), hitTarget()->transform().position()), 0, 1e-4);
  EXPECT_EQ(toss().tossedCount(), 0);
}

TEST_F(TossTest, AThrownBallLandsInTheVolumeAndScores) {
  Play();
  Throw(300);
  // The throw counts as soon as the swipe is released, long before the ball lands or scores.
  EXPECT_EQ(toss().tossedCount(), 1);
  EXPECT_EQ(score_->GetTossItemsLeft(), 9);
  EXPECT_EQ(toss().restingItem(), nullptr);
  // Long enough for the flight, the removal of the booked ball and the spawn of the next, so a
  // single ball is left below.
  RunSeconds(1.5f);
  EXPECT_EQ(levels_[0].tossTarget->bookings(), 1);
  // A hit is worth 1000 plus a bonus for a young ball, so a quick landing exceeds 1000.
  EXPECT_GT(score_->GetScore(), 1000);
  EXPECT_EQ(CountNamed("Ball"), 1) << "the booked ball is gone, the next one rests";
}

TEST_F(TossTest, SwipesBesideTheHitTargetOrBeforeTheSpawnThrowNothing) {
  level_->SetLevel(1);
  state_->SetState(PlayerState::PlayerStates::Playing);
  // Before the first spawn (countDown > 0).
  Throw(300);
  RunSeconds(0.3f);
  EXPECT_EQ(toss().tossedCount(), 0);
  ASSERT_NE(toss().restingItem(), nullptr);

  // Beside the hit target.
  Swipe(HitTargetPixel() + zw::Vec2(-250, 0), {0, -300});
  // This swipe starts 150 pixels from the target in its own direction and moves further away, so
  // it does not cross the target.
  Swipe(HitTargetPixel() + zw::Vec2(0, -150), {0, -300});
  EXPECT_EQ(toss().tossedCount(), 0);
  EXPECT_EQ(score_->GetTossItemsLeft(), 10);
  ASSERT_NE(toss().restingItem(), nullptr);
  EXPECT_TRUE(toss().restingItem()->GetComponent<zw::Rigidbody>()->isKinematic);

  // Not while another state than Playing holds.
  state_->SetState(PlayerState::PlayerStates::LevelSelect);
  // An item is resting and the swipe starts on it, so the state alone stops this throw.
  Throw(300);
  EXPECT_EQ(toss().tossedCount(), 0);

  // On it, and straight after a throw (the next item is a second away).
  state_->SetState(PlayerState::PlayerStates::Playing);
  Throw(300);
  EXPECT_EQ(toss().tossedCount(), 1);
  Throw(300);
  EXPECT_EQ(toss().tossedCount(), 1);
}

TEST_F(TossTest, ForceFollowsTheSwipeLengthClampedToItsRange) {
  struct Case {
    float pixels;
    float force;
  };
  // The force is half the pixels, held between 200 and 238: 399 gives 199.5 and is raised to 200,
  // 440 gives 220, and 1000 gives 500 and is cut to 238.
  for (Case c : {Case{30, 200}, Case{300, 200}, Case{399, 200}, Case{440, 220}, Case{476, 238}, Case{1000, 238}}) {
    zw::Swipe s = SwipeRecord({640, 500}, {0, c.pixels});
    EXPECT_FLOAT_EQ(toss().ForceFor(s), c.force) << c.pixels << " pixels";
  }
  // By speed instead: 230 px/s gives 230.
  toss().useSpeedForForce = true;
  EXPECT_FLOAT_EQ(toss().ForceFor(SwipeRecord({640, 500}, {0, 46}, 0.2f)), 230);
  // 1000 pixels in 0.2 s are 5000 a second, cut to the same upper limit as a length.
  EXPECT_FLOAT_EQ(toss().ForceFor(SwipeRecord({640, 500}, {0, 1000}, 0.2f)), 238);

  // The throw: sideways three quarters, forward always half the force.
  toss().useSpeedForForce = false;
  // The swipe is 250 pixels long with direction (0.6, 0.8), and its force of 125 is raised to 200.
  // That makes 0.6 * 0.75 * 200 = 90 sideways, 160 up and 100 forward.
  zw::Vec3 v = toss().ThrowVectorFor(SwipeRecord({640, 500}, {150, 200}));
  EXPECT_NEAR(v.x, 0.6f * 0.75f * 200, 1e-3);
  EXPECT_NEAR(v.y, 0.8f * 200, 1e-3);
  EXPECT_NEAR(v.z, 0.5f * 200, 1e-3);
}

TEST_F(TossTest, ALongSwipeThrowsWithTheLargestForceInTheItemsAxes) {
  Play();
  // Taken before the throw, because restingItem() is null once the item flies.
  zw::Handle<zw::GameObject> item = toss().restingItem();
  Throw(500);  // 500 px: 250, clamped to 238
  ASSERT_TRUE(item.Get());
  auto* rb = item->GetComponent<zw::Rigidbody>();
  EXPECT_FALSE(rb->isKinematic);
  // One fixed step of the force: dv = F * 0.02 / mass along (0, 1, 0.5).
  const float dv = 238 * 0.02f / kBallMass;
  EXPECT_NEAR(rb->velocity().z, 0.5f * dv, 0.05f);
  EXPECT_NEAR(rb->velocity().x, 0, 0.05f);
  // Gravity has already taken some of the upward speed, so this is a lower bound where the other
  // axes are compared closely.
  EXPECT_GT(rb->velocity().y, 0.8f * dv);
}

TEST_F(TossTest, RollOnGroundDropsTheVerticalPart) {
  toss().rollOnGround = true;
  zw::Vec3 v = toss().ThrowVectorFor(SwipeRecord({640, 500}, {0, 300}));
  // 300 pixels give the smallest force of 200; the forward half remains and the upward part is
  // zero.
  EXPECT_EQ(v, zw::Vec3(0, 0, 100));

  Play();
  zw::Handle<zw::GameObject> item = toss().restingItem();
  Throw(300);
  auto* rb = item->GetComponent<zw::Rigidbody>();
  EXPECT_NEAR(rb->velocity().z, 0.5f * 200 * 0.02f / kBallMass, 0.05f);
  // There is no lower bound, as the ball may already be falling.
  EXPECT_LE(rb->velocity().y, 0.01f) << "pushed along, not up";
}

TEST_F(TossTest, ThePressedHitTargetSwellsAndEveryReleaseRestoresIt) {
  Play();
  const zw::Vec3 scale = hitTarget()->transform().localScale();
  input().InjectPointerDown(HitTargetPixel());
  RunFrames(2);
  EXPECT_NEAR(hitTarget()->transform().localScale().x, scale.x * 1.1f, 1e-5);
  input().InjectPointerUp(HitTargetPixel());
  RunFrames(1);
  // The comparison is exact, so the old scale has to be put back as it was; dividing the swollen
  // one by 1.1 could leave a rounding error.
  EXPECT_EQ(hitTarget()->transform().localScale(), scale);

  // A release restores it even when the swipe began elsewhere.
  hitTarget()->transform().SetLocalScale(scale * 2.0f);
  Swipe(HitTargetPixel() + zw::Vec2(300, 0), {0, -100});
  EXPECT_EQ(hitTarget()->transform().localScale(), scale);
}

TEST_F(TossTest, DisablingDestroysTheRestingItemAndRestartsWhileFlyingItemsStillScore) {
  Play();
  Throw(300);
  RunSeconds(0.3f);
  // The next item is not due yet, so the one ball counted is the thrown one.
  ASSERT_EQ(CountNamed("Ball"), 1);  // in flight
  EXPECT_EQ(score_->GetTossItemsLeft(), 9);

  levels_[0].tossObject->SetActive(false);
  // No frame runs between the two calls, so the counters below must restart within the switch
  // itself.
  levels_[0].tossObject->SetActive(true);
  EXPECT_EQ(toss().tossedCount(), 0);
  EXPECT_FLOAT_EQ(toss().countDown(), 0.5f);
  EXPECT_EQ(score_->GetTossItemsLeft(), 10);

  RunSeconds(1.2f);
  EXPECT_EQ(levels_[0].tossTarget->bookings(), 1) << "the ball in flight still scored";
  EXPECT_GT(score_->GetScore(), 1000);

  zw::Handle<zw::GameObject> resting = toss().restingItem();
  ASSERT_TRUE(resting.Get());
  levels_[0].tossObject->SetActive(false);
  RunFrames(1);
  EXPECT_FALSE(resting.Get());
}

TEST_F(TossTest, TheGameEndsFiveSecondsAfterTheLastThrowAndNothingMoreSpawns) {
  WatchGameOver();
  // The count is set before Play, so the score keeper is granted two items as well.
  toss().tossCount = 2;
  Play();
  EXPECT_EQ(score_->GetTossItems(), 2);
  Throw(300);
  RunSeconds(1.0f);
  Throw(300);
  RunSeconds(2.0f);
  EXPECT_EQ(toss().restingItem(), nullptr) << "no third item";
  Throw(300);
  EXPECT_EQ(toss().tossedCount(), 2);

  // 5 s after the second throw (the swipe since then took 14 frames).
  RunSeconds(2.5f);
  // About 4.7 s have passed since the second throw: 2 s, 14 frames and 2.5 s. The next 0.4 s carry
  // it past 5 s.
  EXPECT_TRUE(gameOvers_.empty());
  RunSeconds(0.4f);
  ASSERT_EQ(gameOvers_.size(), 1u);
  EXPECT_TRUE(gameOvers_[0]) << "two hits out of two";
  RunSeconds(6);
  EXPECT_EQ(gameOvers_.size(), 1u);
}

TEST_F(TossTest, TheAutomaticThrowerThrowsButNeverEndsAGame) {
  zw::LogCapture log;
  WatchGameOver();
  toss().tossCount = 2;
  toss().autoTossDelay = 0.5f;
  // Without the random part the delay is exactly 0.5 s and the waits below can be fixed.
  toss().autoTossRandom = false;
  level_->SetLevel(1);  // throws in any state
  // 0.6 s bring the first item to rest, and 0.55 s cover the thrower's delay.
  RunSeconds(0.6f + 0.55f);
  EXPECT_EQ(toss().tossedCount(), 1);
  EXPECT_TRUE(log.Contains("Toss::AutoToss, tossedCount = 0"));
  RunSeconds(1.6f);
  EXPECT_EQ(toss().tossedCount(), 2);
  EXPECT_TRUE(log.Contains("Toss::AutoToss, tossedCount = 1"));
  EXPECT_EQ(score_->GetTossedItems(), 0) << "the score keeper is not told";
  // Twice the 5 s after which a player's last throw would end the game.
  RunSeconds(10);
  EXPECT_TRUE(gameOvers_.empty());
  EXPECT_GE(levels_[0].tossTarget->bookings(), 1) << "automatic throws fly the smallest force straight ahead";
}

using TossTestModeTest = GameplayTest;

// This uses the plain fixture because the limit must be in the definition when the game is built,
// and TossTest's SetUp has by then built one without it.
TEST_F(TossTestModeTest, TheTestModeLimitLowersTheItemsGranted) {
  GameDef def;
  def.testMode = true;
  def.testModeMaxTossItems = 3;
  Build(def);
  Play();
  // The limit lowers the controller's own count, and the score keeper is then granted the same
  // three.
  EXPECT_EQ(levels_[0].toss->tossCount, 3);
  EXPECT_EQ(score_->GetTossItems(), 3);
}

}  // namespace
}  // namespace gameplay_test
