// What a player is told and shown around a throw: a hint near the item for
// a gesture that throws nothing, and missed items that fade away so the
// next game starts on a clear level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/swipe_demo_listener.h"
#include "gameplay_fixture.h"

namespace gameplay_test {
namespace {

// A help animation that counts the swipe demonstrations asked of it.
class CountingDemo : public zw::Component, public SwipeDemoListener {
 public:
  bool ShowSwipeDemo() override {
    ++shown;
    return true;
  }
  void StopSwipeDemo() override { ++stopped; }
  int shown = 0;
  int stopped = 0;
};

class ThrowFeedbackTest : public GameplayTest {
 protected:
  void SetUp() override { Build(); }
  Toss& toss() { return *levels_[0].toss; }

  // A press, a drag through the points (one frame each) and a release.
  void Gesture(zw::Vec2 from, const std::vector<zw::Vec2>& deltas) {
    input().InjectPointerDown(from);
    RunFrames(1);
    for (zw::Vec2 d : deltas) {
      input().InjectPointerMove(from + d);
      RunFrames(1);
    }
    input().InjectPointerUp(from + (deltas.empty() ? zw::Vec2(0) : deltas.back()));
    RunFrames(1);
  }
  static std::vector<zw::Vec2> Line(zw::Vec2 a, zw::Vec2 b, int frames) {
    std::vector<zw::Vec2> out;
    for (int i = 1; i <= frames; ++i) out.push_back(glm::mix(a, b, static_cast<float>(i) / frames));
    return out;
  }
};

TEST_F(ThrowFeedbackTest, AGestureThatThrowsNothingSaysWhyNearTheItem) {
  std::vector<zw::Vec2> hook = Line({0, 0}, {0, -150}, 6);
  for (zw::Vec2 p : Line({0, -150}, {220, -150}, 6)) hook.push_back(p);
  struct Case {
    const char* what;
    zw::Vec2 offset;  // from the item
    std::vector<zw::Vec2> path;
    const char* hint;  // "" for none
  } cases[] = {
      {"a slow swipe (2 s)", {0, 0}, Line({0, 0}, {0, -300}, 120), Toss::kHintFaster},
      {"a hooked swipe", {0, 0}, hook, Toss::kHintStraight},
      {"a swipe beside the item", {-260, 40}, Line({0, 0}, {0, -300}, 12), "Start on the ball"},
      {"a tap on the item is no try", {0, 0}, {}, ""},
  };
  Play();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = toss().lastHintFrame();
    Gesture(HitTargetPixel() + c.offset, c.path);
    EXPECT_EQ(toss().tossedCount(), 0) << "nothing is thrown";
    if (*c.hint) {
      EXPECT_EQ(toss().lastHint(), c.hint);
      EXPECT_GT(toss().lastHintFrame(), before);
      ASSERT_GT(floatingText_->activeCount(), 0);
      EXPECT_STREQ(floatingText_->EntryText(floatingText_->activeCount() - 1), c.hint);
    } else {
      EXPECT_EQ(toss().lastHintFrame(), before);
    }
    RunSeconds(1.1f);
    EXPECT_EQ(floatingText_->activeCount(), 0) << "the hint is gone after a second";
  }
  // The next ordinary swipe throws.
  Throw(300);
  EXPECT_EQ(toss().tossedCount(), 1);
}

TEST_F(ThrowFeedbackTest, NoHintsOutOfPlayOrWhileTheNextItemIsNotThere) {
  level_->SetLevel(1);
  RunSeconds(0.7f);
  state_->SetState(PlayerState::PlayerStates::Paused);
  Gesture(HitTargetPixel() + zw::Vec2(-260, 40), Line({0, 0}, {0, -300}, 12));
  EXPECT_EQ(toss().lastHint(), "");
  state_->SetState(PlayerState::PlayerStates::Playing);
  Throw(300);
  Gesture(HitTargetPixel() + zw::Vec2(-260, 40), Line({0, 0}, {0, -300}, 12));  // the next item is not spawned yet
  EXPECT_EQ(toss().lastHint(), "");
}

TEST_F(ThrowFeedbackTest, AMissFadesOnceAtRestAndTheNextGameStartsClear) {
  toss().tossCount = 2;
  // The first ball rolls to a stop; the second would roll on for ever.
  zw::Rigidbody* templateBody = levels_[0].ball->GetComponent<zw::Rigidbody>();
  templateBody->drag = 2;
  Play();
  Throw(300, 60);  // far to the right of the volume: a miss
  templateBody->drag = 0;
  zw::Handle<zw::GameObject> missed;
  world().ForEachActive([&](zw::GameObject& o) {
    if (o.name() == "Ball" && o.GetComponent<TossProjectile>()->thrown()) missed = &o;
    return true;
  });
  ASSERT_TRUE(missed.Get());
  // Still in flight a moment later; gone a few seconds after it came to rest.
  RunSeconds(0.3f);
  ASSERT_TRUE(missed.Get());
  EXPECT_FALSE(missed.Get()->GetComponent<TossProjectile>()->fading());
  for (int i = 0; i < 8 * 60 && missed.Get(); ++i) RunFrames(1);
  EXPECT_FALSE(missed.Get()) << "the missed ball faded out";
  EXPECT_EQ(levels_[0].tossTarget->bookings(), 0);

  // A second miss, still rolling when the game ends and a new one starts:
  // the level is clear all the same.
  Throw(300, 60);
  RunSeconds(5.5f);
  ASSERT_EQ(CountNamed("Ball"), 1) << "the rolling miss";
  toss().Reset();
  RunSeconds(0.7f);
  EXPECT_EQ(CountNamed("Ball"), 1) << "only the new game's resting ball";
  EXPECT_EQ(score_->GetScore(), 0) << "misses score nothing";
}

TEST_F(ThrowFeedbackTest, TheFirstGameOnAFreshStoreDemonstratesTheSwipeOnce) {
  zw::GameObject* help = Inactive("Help Gesture");
  auto* demo = help->AddComponent<CountingDemo>();
  help->SetActive(true);
  toss().helpGestureMultiple = demo;
  ASSERT_FALSE(prefs().HasKey(Toss::kSwipeDemoKey));
  Play();
  EXPECT_EQ(demo->shown, 1) << "with the first item of the first game";
  Throw(300);
  RunSeconds(1.2f);
  toss().Reset();
  RunSeconds(0.7f);
  EXPECT_EQ(demo->shown, 1) << "once per store";
  EXPECT_EQ(prefs().GetInt(Toss::kSwipeDemoKey, 0), 1);
}

TEST_F(ThrowFeedbackTest, AThrowThatFallsClearlyShortOrLongSaysSo) {
  // One unit of force per pixel: the swipe's length alone decides the throw.
  toss().forceModifierDistance = 1;
  toss().forceMin = 20;
  toss().forceMax = 2000;
  struct Case {
    const char* what;
    float pixels;
    const char* hint;  // "" for none
  } cases[] = {
      {"a weak throw that drops by the pedestal", 70, Toss::kHintLonger},
      {"an ordinary throw into the volume", 200, ""},
      {"a throw far over everything", 420, Toss::kHintShorter},
  };
  Play();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = toss().lastHintFrame();
    Throw(c.pixels);
    RunSeconds(3);
    if (*c.hint) {
      EXPECT_EQ(toss().lastHint(), c.hint);
    } else {
      EXPECT_EQ(toss().lastHintFrame(), before) << toss().lastHint();
    }
  }
}

TEST_F(ThrowFeedbackTest, ASwipeBegunOnTheRestingItemThrowsThoughTheCameraMovedMeanwhile) {
  Play();
  gameCamera_->SetEnabled(false);
  const zw::Vec2 from = HitTargetPixel();
  input().InjectPointerDown(from);
  RunFrames(1);
  // The camera glides away while the finger moves: at the release the item
  // is no longer under the swipe's start point.
  cameraObject_->transform().SetPosition({3, 2.4f, -1.6f});
  for (zw::Vec2 d : Line({0, 0}, {0, -300}, 12)) {
    input().InjectPointerMove(from + d);
    RunFrames(1);
  }
  input().InjectPointerUp(from + zw::Vec2(0, -300));
  RunFrames(1);
  EXPECT_EQ(toss().tossedCount(), 1);
  EXPECT_EQ(toss().lastHint(), "") << "no \"Start on the ball\"";
}

TEST_F(ThrowFeedbackTest, TwoMissesInARowShowTheSwipeAgainAndAThrowEndsIt) {
  zw::GameObject* help = Inactive("Help Gesture");
  auto* demo = help->AddComponent<CountingDemo>();
  help->SetActive(true);
  toss().helpGestureMultiple = demo;
  Play();
  ASSERT_EQ(demo->shown, 1) << "the first game's demonstration";
  Throw(300);  // into the volume
  RunSeconds(2);
  EXPECT_EQ(demo->stopped, 1) << "the throw ends the demonstration";
  Throw(300, 60);  // wide to the right: a miss
  RunSeconds(3);
  EXPECT_EQ(demo->shown, 1) << "one miss is not enough";
  Throw(300, 60);
  RunSeconds(3);
  EXPECT_EQ(demo->shown, 2) << "the second miss in a row shows the swipe again";
}

TEST_F(ThrowFeedbackTest, WithoutAHelpAnimationTheDemonstrationWaitsForOne) {
  Play();
  EXPECT_FALSE(prefs().HasKey(Toss::kSwipeDemoKey)) << "no demonstration was shown, so none is marked as seen";
}

}  // namespace
}  // namespace gameplay_test
