// The character and prop animators: the cowboy's walk, push and pull with
// the game's reset and pause, the scythe, the coffin lid and both windmills.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/player_state.h"
#include "engine/animation/animator.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "gameplay/wind_and_particles.h"
#include "gameplay/wind_blown.h"
#include "scenery/coffin_lid_animation.h"
#include "scenery/cowboy_animation.h"
#include "scenery/rustic_windmill.h"
#include "scenery/scythe_animation.h"
#include "scenery/windmill.h"
#include "support/engine_fixture.h"

namespace {

using State = CowboyAnimation::AnimationState;

// Steps each animator at 60 frames a second and compares its angles, positions and states with
// figures that follow from its speeds, delays and distances. The fixtures share a pattern: build
// the objects inactive, set the component's fields, then activate, so that the component wakes
// with its final values. After that, control enters through the engine's frames, through game
// state calls such as ResetGame and PauseGame, or through a direct OnTriggerEnter. The derived
// fixtures run this SetUp first, because their objects live in the engine it makes.
class AnimatorsTest : public zw_test::EngineTest {
 protected:
  // Replaces the base setup instead of extending it, so the engine in use is the one made with
  // createModules off.
  void SetUp() override {
    zw::EngineDef cfg = zw_test::HeadlessConfig();
    cfg.createModules = false;
    engine_ = std::make_unique<zw::Engine>(cfg);
  }
  // Rounds rather than truncates, so a float product that lands just under a whole number does not
  // lose a frame: 0.95 s becomes 57 frames.
  void RunSeconds(float s) { RunFrames(static_cast<int>(std::lround(s * 60))); }
  // The position is local to the parent and is set while the object is still inactive, so nothing
  // that wakes with it sees the origin first.
  zw::GameObject* Child(const char* name, zw::GameObject* parent, zw::Vec3 at = {0, 0, 0}) {
    zw::GameObject* o = Inactive(name, parent);
    o->transform().SetLocalPosition(at);
    o->SetActive(true);
    return o;
  }
};

// A cowboy in a yard turned so that his walk (local -x) runs along world -z,
// his hand 0.2 ahead of him, and a barrel 1.75 ahead.
class CowboyTest : public AnimatorsTest {
 protected:
  // With the yard turned -90 degrees about y, the hand's local (-0.2, 1, 0) comes out at world (0,
  // 1, -0.2), in line with the barrel, which has no parent and so stands directly in world space.
  // The figure stays inactive so that a test can still change fields before Begin.
  void SetUp() override {
    AnimatorsTest::SetUp();
    state_ = AddManager<PlayerState>("Managers");
    zw::GameObject* yard = Inactive("Yard");
    yard->transform().SetLocalRotation(zw::QuatFromEulerDeg({0, -90, 0}));
    yard->SetActive(true);
    figure_ = Inactive("Cowboy", yard);
    hand_ = Child("Hand", figure_, {-0.2f, 1, 0});
    animator_ = figure_->AddComponent<zw::Animator>();
    cowboy_ = figure_->AddComponent<CowboyAnimation>();
    barrel_ = Child("Barrel", nullptr, {0, 0, -1.75f});
    cowboy_->delayUntilWalk = 1;
    cowboy_->cowboyHand = hand_;
    cowboy_->pushPullItem = barrel_;
  }
  void Begin() {
    figure_->SetActive(true);
    RunFrames(1);
  }
  // Measured in the yard's local space, where the walk runs along x whichever way the yard is
  // turned. It shrinks again while he pulls.
  float Travelled() const { return std::fabs(figure_->transform().localPosition().x); }
  // Compares z alone, because the hand is 1 above the barrel's origin and that height must not
  // count.
  float Gap() const { return std::fabs(hand_->transform().position().z - barrel_->transform().position().z); }
  // The state is tested before each frame, so a state already reached costs no frame; 2000 frames
  // are about 33 s. A failed ASSERT_EQ leaves this helper but not the calling test.
  void RunUntil(State s, int limit = 2000) {
    for (int i = 0; i < limit && cowboy_->animationState() != s; ++i) RunFrames(1);
    ASSERT_EQ(cowboy_->animationState(), s);
  }

  PlayerState* state_ = nullptr;
  zw::GameObject* figure_ = nullptr;
  zw::GameObject* hand_ = nullptr;
  zw::GameObject* barrel_ = nullptr;
  zw::Animator* animator_ = nullptr;
  CowboyAnimation* cowboy_ = nullptr;
};

TEST_F(CowboyTest, IdlesWalksPushesThePropAheadAndPullsItBackBetweenTheTwoDistances) {
  Begin();
  EXPECT_EQ(cowboy_->animationState(), State::idle);
  EXPECT_EQ(animator_->GetInteger("State"), 0);
  RunSeconds(0.9f);
  EXPECT_EQ(cowboy_->animationState(), State::idle);
  RunUntil(State::walking);
  EXPECT_EQ(animator_->GetInteger("State"), 1);
  EXPECT_EQ(barrel_->transform().position(), zw::Vec3(0, 0, -1.75f));  // not touched yet

  RunUntil(State::pushing);
  // At 1.3 the hand is 1.5 from the start, which leaves 1.75 - 1.5 = 0.25 to the barrel: the gap
  // that is then held. The fixture's positions have to fit this distance.
  EXPECT_NEAR(Travelled(), 1.3f, 0.02f);
  EXPECT_EQ(animator_->GetInteger("State"), 2);
  EXPECT_TRUE(cowboy_->itemContact());
  RunSeconds(2);
  EXPECT_NEAR(Gap(), 0.25f, 1e-4f);
  EXPECT_LT(barrel_->transform().position().z, -1.9f);  // pushed along -z
  EXPECT_EQ(barrel_->transform().position().x, 0);

  RunUntil(State::pulling);
  // At the far turning point the hand is at 4.2 and the barrel 0.25 beyond it, near z = -4.45.
  EXPECT_NEAR(Travelled(), 4.0f, 0.02f);
  const float far = barrel_->transform().position().z;
  RunSeconds(1);
  EXPECT_NEAR(Gap(), 0.25f, 1e-4f);
  EXPECT_GT(barrel_->transform().position().z, far);  // pulled back
  // The pull ends at the distance where the push began, so the barrel shuttles between 1.3 and
  // 4.0.
  RunUntil(State::pushing);
  EXPECT_NEAR(Travelled(), 1.3f, 0.02f);
}

TEST_F(CowboyTest, AResetWhilePullingPutsFigureAndPropBackAndIdlesAgain) {
  Begin();
  RunUntil(State::pulling);
  RunSeconds(0.5f);
  // No frame runs between this call and the checks: the reset has to reach the cowboy within
  // ResetGame itself.
  state_->ResetGame();
  EXPECT_EQ(cowboy_->animationState(), State::idle);
  EXPECT_EQ(cowboy_->speed(), 0);
  EXPECT_EQ(animator_->GetInteger("State"), 0);
  EXPECT_EQ(figure_->transform().localPosition(), zw::Vec3(0));
  EXPECT_NEAR(glm::length(barrel_->transform().position() - zw::Vec3(0, 0, -1.75f)), 0, 1e-5f);
  EXPECT_FALSE(cowboy_->itemContact());
  // The walk delay counts anew from the reset: 57 frames fall short of 1 s, and 6 more make 63,
  // past it.
  RunSeconds(0.95f);
  EXPECT_EQ(cowboy_->animationState(), State::idle);
  RunSeconds(0.1f);
  EXPECT_EQ(cowboy_->animationState(), State::walking);
}

TEST_F(CowboyTest, PauseDuringPushingStopsHimOnTheIdleClipAndResumeCarriesOnPushing) {
  Begin();
  RunUntil(State::pushing);
  state_->PauseGame();
  EXPECT_EQ(cowboy_->speed(), 0);
  EXPECT_EQ(animator_->GetInteger("State"), 0);
  // The state outlives the pause although speed and clip are those of idling, so the resume still
  // has a push to return to.
  EXPECT_EQ(cowboy_->animationState(), State::pushing);
  const zw::Vec3 at = figure_->transform().localPosition();
  RunSeconds(1);  // the game clock still runs: only the cowboy holds still
  EXPECT_EQ(figure_->transform().localPosition(), at);

  state_->ResumeGame();
  EXPECT_EQ(animator_->GetInteger("State"), 2);
  EXPECT_EQ(cowboy_->speed(), cowboy_->pushSpeed);
  RunSeconds(1);
  EXPECT_NEAR(Travelled() - std::fabs(at.x), cowboy_->pushSpeed, 0.02f);
}

TEST_F(CowboyTest, WithoutHandOrPropHeStillWalksAndChangesStateAndNoPropMoves) {
  // Without a hand there is no gap to measure, so both state changes below must come from the
  // distance walked.
  cowboy_->cowboyHand.Reset();
  Begin();
  RunUntil(State::pushing);
  RunUntil(State::pulling);
  EXPECT_EQ(barrel_->transform().position(), zw::Vec3(0, 0, -1.75f));
  // Destroying the state machine first leaves him working and unsubscribing cleanly.
  world().Destroy(&state_->gameObject());
  // Gives the destruction time to take effect and the cowboy updates without the manager before he
  // is disabled.
  RunFrames(2);
  figure_->SetActive(false);
}

class ScytheTest : public AnimatorsTest {
 protected:
  // The blade sits 1 from the pivot on x and turns about z, so its height gives the angle away: at
  // 90 degrees it is at y = 1.
  void SetUp() override {
    AnimatorsTest::SetUp();
    scythe_ = Inactive("Scythe");
    blade_ = Child("Blade", scythe_, {1, 0, 0});
    anim_ = scythe_->AddComponent<ScytheAnimation>();
    collider_ = scythe_->AddComponent<zw::BoxCollider>();
    anim_->rotateObject = blade_;
    anim_->rotateAroundAxis = {0, 0, 1};
    scythe_->SetActive(true);
    RunFrames(1);
  }
  zw::GameObject* scythe_ = nullptr;
  zw::GameObject* blade_ = nullptr;
  ScytheAnimation* anim_ = nullptr;
  zw::BoxCollider* collider_ = nullptr;
};

TEST_F(ScytheTest, SwingsForwardOnceAtStartThenBackAndAgainFromWhereItIsWhenTriggered) {
  // Forward is 3 degrees a frame, or 180 a second, so 90 degrees take 0.5 s.
  RunSeconds(0.5f);
  EXPECT_NEAR(anim_->currentAngle(), 90, 1e-3f);
  // The blade has gone round the pivot by the same angle.
  EXPECT_NEAR(blade_->transform().position().y, 1, 1e-4f);
  RunSeconds(0.5f);  // half way back (90 degrees a second)
  EXPECT_NEAR(anim_->currentAngle(), 45, 2);
  const float from = anim_->currentAngle();
  // Called directly, without physics; the argument only has to be a collider, and the scythe's own
  // serves.
  anim_->OnTriggerEnter(*collider_);
  float most = 0;
  // From about 45 the swing needs some 15 frames to reach 90 and is on its way back by the 30th,
  // so the peak is tracked instead of the final angle.
  for (int i = 0; i < 30; ++i) {
    RunFrames(1);
    if (i == 0) {
      EXPECT_NEAR(anim_->currentAngle(), from + 3, 1e-3f);
    }
    most = std::max(most, anim_->currentAngle());
  }
  EXPECT_NEAR(most, 90, 1e-3f);
  // Going back at 90 degrees a second, even a full swing is over after 1 s.
  RunSeconds(1.5f);
  EXPECT_NEAR(anim_->currentAngle(), 0, 1e-3f);
  EXPECT_NEAR(glm::length(blade_->transform().position() - zw::Vec3(1, 0, 0)), 0, 1e-4f);
}

TEST_F(AnimatorsTest, TheCoffinLidOpensAfterThreeSecondsAndClosesTwoSecondsLaterEveryFiveSeconds) {
  zw::GameObject* lid = Inactive("Lid");
  auto* anim = lid->AddComponent<CoffinLidAnimation>();
  anim->rotateAroundAxis = {0, 0, 1};
  lid->SetActive(true);
  RunSeconds(2.9f);
  EXPECT_EQ(anim->currentAngle(), 0);
  RunSeconds(1.1f);
  EXPECT_NEAR(anim->currentAngle(), 90, 2);
  // Closing runs at 90 degrees a second: half a second past 5 s leaves 45, and from 6 s on the lid
  // rests on exactly 0. The next opening is due at 3 + 5 = 8 s.
  RunSeconds(1.5f);  // 5.5 s: closing since 5 s
  EXPECT_NEAR(anim->currentAngle(), 45, 3);
  RunSeconds(0.6f);
  EXPECT_EQ(anim->currentAngle(), 0);
  RunSeconds(2.0f);  // 8.1 s: open again
  EXPECT_GT(anim->currentAngle(), 0);
}

// Stand / RudderRotation / Rudder / Pinwheel.
class WindmillTest : public AnimatorsTest {
 protected:
  // No part is assigned to the Windmill, so it has to find them in this hierarchy itself. The mill
  // stays inactive, which keeps its children asleep until the test has set the rudder's rotation.
  void SetUp() override {
    AnimatorsTest::SetUp();
    mill_ = Inactive("Windmill");
    zw::GameObject* stand = Child("Stand", mill_);
    turning_ = Child("RudderRotation", stand, {0, 3, 0});
    zw::GameObject* rudder = Child("Rudder", turning_);
    wheel_ = Child("Pinwheel", rudder, {-0.5f, 0, 0});
    windmill_ = mill_->AddComponent<Windmill>();
  }
  zw::GameObject* mill_ = nullptr;
  zw::GameObject* turning_ = nullptr;
  zw::GameObject* wheel_ = nullptr;
  Windmill* windmill_ = nullptr;
};

TEST_F(WindmillTest, AnUnchangedWindKeepsTheRudderStillAndOnlyThePinwheelSpins) {
  turning_->transform().SetLocalRotation(zw::QuatFromEulerDeg({0, 30, 0}));
  mill_->SetActive(true);
  const zw::Quat rudder = turning_->transform().rotation();
  RunFrames(1);  // awake and started
  const zw::Quat wheel = wheel_->transform().localRotation();
  RunSeconds(1);
  // Compared exactly, so an easing that drifted by rounding from frame to frame would fail.
  EXPECT_EQ(turning_->transform().rotation(), rudder);
  // Takes out the orientation sampled before the second began, then turns the y axis by what
  // remains. A turn of a about x moves it to (0, cos a, sin a), so atan2(z, y) gives back a: 50
  // degrees after one second.
  const zw::Vec3 spoke = glm::inverse(wheel) * wheel_->transform().localRotation() * zw::Vec3(0, 1, 0);
  EXPECT_NEAR(glm::degrees(std::atan2(spoke.z, spoke.y)), 50, 1e-2f);
}

TEST_F(WindmillTest, AWindWrittenAsTheOppositeQuaternionIsTheSameRotationAndLeavesTheRudderStill) {
  turning_->transform().SetLocalRotation(zw::QuatFromEulerDeg({0, 30, 0}));
  mill_->SetActive(true);
  const zw::Quat rudder = turning_->transform().rotation();
  windmill_->SetWindDirection(-rudder);  // halfway between q and -q is no rotation at all
  RunSeconds(1);
  EXPECT_EQ(turning_->transform().rotation(), rudder);

  // Easing towards a turn written with the opposite sign takes the short way.
  windmill_->SetWindDirection(-(zw::QuatFromEulerDeg({0, 40, 0})));
  RunFrames(1);
  // The long way round would take the first step below 30.
  const float yaw = zw::EulerDegFromQuat(turning_->transform().rotation()).y;
  EXPECT_GT(yaw, 30);
  EXPECT_LT(yaw, 40);
}

TEST_F(WindmillTest, TheWindSetUpTurnsTheRudderIntoTheWindAndPauseHoldsIt) {
  zw::GameObject* marker = Inactive("Marker");
  marker->transform().SetLocalRotation(zw::QuatFromEulerDeg({0, 120, 0}));
  auto* wind = marker->AddComponent<WindAndParticles>();
  wind->windmill = windmill_;
  wind->positionParticleDust1 = marker;
  wind->positionParticleDust2 = marker;
  mill_->SetActive(true);
  marker->SetActive(true);
  RunFrames(2);
  // The absolute dot product of two unit quaternions is the cosine of half the angle between them,
  // the same for q and -q: 1 means aligned, while 120 degrees apart gives 0.5.
  const float start = std::fabs(glm::dot(turning_->transform().rotation(), windmill_->windDirection));
  RunSeconds(0.5f);
  const float half = std::fabs(glm::dot(turning_->transform().rotation(), windmill_->windDirection));
  EXPECT_GT(half, start);
  zw::Time::Get().SetTimeScale(0);
  const zw::Quat held = turning_->transform().rotation();
  RunSeconds(1);
  EXPECT_EQ(turning_->transform().rotation(), held);
  zw::Time::Get().SetTimeScale(1);
  RunSeconds(5);
  EXPECT_NEAR(std::fabs(glm::dot(turning_->transform().rotation(), windmill_->windDirection)), 1, 1e-4f);
}

TEST_F(AnimatorsTest, TheRusticWindmillSwaysAcrossItsSectorAndCanBeStilled) {
  zw::GameObject* mill = Inactive("Mill");
  zw::GameObject* stand = Child("Stand", mill);
  zw::GameObject* rudder = Child("Rudder", stand);
  rudder->transform().SetLocalEulerAngles({0, 0, 10});
  Child("Pinwheel", rudder);
  auto* rustic = mill->AddComponent<rustic_windmill>();
  rustic->RudderRotationSpeed = 20;
  rustic->RudderRotationWidth = 30;
  mill->SetActive(true);
  // Read before any frame has run: the lower edge comes from the rudder's z angle as the mill
  // wakes. With a width of 30 the sway covers 10 to 40.
  EXPECT_NEAR(rustic->RudderRangeCompare1(), 10, 1e-3f);
  // Both start at the far extreme, so the first reading replaces them.
  float low = 360, high = 0;
  for (int i = 0; i < 600; ++i) {
    RunFrames(1);
    low = std::min(low, rustic->RudderRangeCompare2());
    high = std::max(high, rustic->RudderRangeCompare2());
  }
  EXPECT_NEAR(low, 10, 0.7f);
  EXPECT_NEAR(high, 40, 0.7f);

  rustic->MakeWindMillStill();
  const zw::Quat held = rudder->transform().localRotation();
  RunFrames(30);
  EXPECT_EQ(rudder->transform().localRotation(), held);
  // Overwrites the speed of 20 set above with the component's own default motion.
  rustic->ResetSafeMotion();
  EXPECT_EQ(rustic->RudderRotationSpeed, 1.5f);
  EXPECT_EQ(rustic->PinwheelRotationSpeed, 50);
}

}  // namespace
