// Throwing with keys and a controller: the aim, the power meter, the throw
// through the swipe's own force rule, and who owns the D-pad.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "gameplay/key_toss.h"
#include "gameplay_fixture.h"

namespace gameplay_test {
namespace {

class KeyTossTest : public GameplayTest {
 protected:
  void SetUp() override { Build(); }
  Toss& toss() { return *levels_[0].toss; }
  KeyToss& keys() { return *levels_[0].tossObject->GetComponent<KeyToss>(); }

  // Holds a key (or a controller button) for a number of frames.
  void HoldKey(zw::Key k, int frames) {
    input().InjectKeyDown(k);
    RunFrames(frames);
    input().InjectKeyUp(k);
    RunFrames(1);
  }
  void HoldButton(zw::ControllerButton b, int frames) {
    input().InjectButtonDown(b);
    RunFrames(frames);
    input().InjectButtonUp(b);
    RunFrames(1);
  }
  // A pause button on an interface root of its own, counting its clicks.
  zw::Button* AddPauseButton() {
    zw::GameObject* root = Inactive("HUD");
    root->AddComponent<zw::UIRoot>();
    // An empty help box at the top centre, nearer than the pause button to
    // anything Up would find by moving.
    zw::GameObject* help = Inactive("Button - Help", root);
    auto* h = help->AddComponent<zw::Button>();
    h->anchor = zw::Anchor::Top;
    h->size = {84, 84};
    help->SetActive(true);
    zw::GameObject* o = Inactive("Button - Pause", root);
    auto* b = o->AddComponent<zw::Button>();
    b->anchor = zw::Anchor::TopRight;
    b->size = {80, 80};
    b->onClick.Add(this, 0, [this] { ++clicks_; });
    o->SetActive(true);
    root->SetActive(true);
    return b;
  }
  int clicks_ = 0;
};

TEST_F(KeyTossTest, EveryTossControllerGetsAKeyThrowerWhenItWakes) {
  for (int level : {1, 2}) {
    Play(level);
    EXPECT_EQ(levels_[level - 1].tossObject->GetComponents<KeyToss>().size(), 1u) << "level " << level;
  }
  Play(1);
  EXPECT_EQ(levels_[0].tossObject->GetComponents<KeyToss>().size(), 1u) << "once, however often it wakes";
}

TEST_F(KeyTossTest, TheMeterFillsAndEmptiesInASteadyRhythm) {
  struct Case {
    float seconds, power;
  } cases[] = {{0, 0}, {0.4f, 0.5f}, {0.8f, 1}, {1.2f, 0.5f}, {1.6f, 0}, {2.0f, 0.5f}, {-1, 0}};
  for (const Case& c : cases) EXPECT_NEAR(KeyToss::MeterPower(c.seconds, 1.6f), c.power, 1e-5) << c.seconds << " s";
  EXPECT_EQ(KeyToss::MeterPower(1, 0), 0) << "no period: no power";
}

TEST_F(KeyTossTest, AimAndPowerBecomeTheSwipeThatTheForceRuleTurnsIntoTheirForce) {
  Play();
  // By length (the default) and by speed: the meter's ends are the clamp's ends.
  for (bool bySpeed : {false, true}) {
    toss().useSpeedForForce = bySpeed;
    for (float p : {0.0f, 0.25f, 1.0f}) {
      SCOPED_TRACE((bySpeed ? "by speed, power " : "by length, power ") + std::to_string(p));
      const zw::Swipe s = keys().SwipeFor(0, p);
      const float force = toss().forceMin + p * (toss().forceMax - toss().forceMin);
      EXPECT_NEAR(toss().ForceFor(s), force, 1e-3);
      // Straight ahead is an upward swipe: (0, 1, 0.5) x F.
      const zw::Vec3 v = toss().ThrowVectorFor(s);
      EXPECT_NEAR(v.x, 0, 1e-3);
      EXPECT_NEAR(v.y, force, 1e-2);
      EXPECT_NEAR(v.z, 0.5f * force, 1e-2);
    }
  }
  // Aimed to the right: the sideways part is the swipe's, weighed by 0.75.
  const zw::Vec3 v = toss().ThrowVectorFor(keys().SwipeFor(30, 0));
  EXPECT_NEAR(v.x / v.y, std::tan(glm::radians(30.0f)) * Toss::kSidewaysFactor, 1e-4);
}

TEST_F(KeyTossTest, KeysAndTheDPadAimChargeAndThrowAsASwipeWould) {
  toss().tossCount = 2;
  bool over = false;
  state_->onGameOver.Add(this, 1, [&](bool) { over = true; });
  Play();
  struct Step {
    const char* how;
    bool pad;
    float aim;
  } steps[] = {{"keys", false, 25}, {"controller", true, -25}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.how);
    ASSERT_TRUE(toss().ReadyToThrow());
    // Half a second to one side at 50 degrees a second.
    const float before = keys().aim();
    EXPECT_NEAR(before, 0, 0.01f) << "every item starts aimed straight ahead";
    if (s.pad) HoldButton(s.aim > 0 ? zw::ControllerButton::DPadRight : zw::ControllerButton::DPadLeft, 30);
    else HoldKey(s.aim > 0 ? zw::Key::Right : zw::Key::Left, 30);
    EXPECT_NEAR(keys().aim() - before, s.aim, 1.0f);
    EXPECT_EQ(toss().tossedCount(), s.pad ? 1 : 0) << "aiming throws nothing";
    // Charged for 0.4 s: half power; the release throws.
    if (s.pad) input().InjectButtonDown(zw::ControllerButton::A);
    else input().InjectKeyDown(zw::Key::Space);
    RunFrames(25);
    EXPECT_TRUE(keys().charging());
    EXPECT_NEAR(keys().power(), 0.5f, 0.05f);
    if (s.pad) input().InjectButtonUp(zw::ControllerButton::A);
    else input().InjectKeyUp(zw::Key::Space);
    RunFrames(1);
    EXPECT_FALSE(keys().charging());
    EXPECT_EQ(toss().tossedCount(), s.pad ? 2 : 1);
    EXPECT_EQ(score_->GetTossItemsLeft(), s.pad ? 0 : 1) << "counted like a swipe throw";
    EXPECT_NEAR(toss().gameOverCounter(), toss().gameOverTimeout, 0.05f) << "a key throw starts the game-over timer";
    RunSeconds(1.2f);
  }
  RunSeconds(5);
  EXPECT_TRUE(over) << "a game thrown with keys ends";
}

TEST_F(KeyTossTest, AChargeHeldBeforeTheNextItemStartsWhenItArrives) {
  Play();
  HoldKey(zw::Key::Space, 2);
  ASSERT_EQ(toss().tossedCount(), 1);
  input().InjectKeyDown(zw::Key::Space);  // the next item is a second away
  RunSeconds(0.5f);
  EXPECT_FALSE(keys().charging());
  RunSeconds(0.6f);
  EXPECT_TRUE(keys().charging()) << "the item came while the key was held";
  input().InjectKeyUp(zw::Key::Space);
  RunFrames(1);
  EXPECT_EQ(toss().tossedCount(), 2);
  // A key pressed and let go while waiting does nothing once the item is there.
  HoldKey(zw::Key::Space, 2);
  RunSeconds(1.2f);
  EXPECT_FALSE(keys().charging());
  EXPECT_EQ(toss().tossedCount(), 2);
}

TEST_F(KeyTossTest, NothingChargesOrThrowsWhileTheGameIsNotPlaying) {
  Play();
  state_->SetState(PlayerState::PlayerStates::Paused);
  HoldKey(zw::Key::Return, 20);
  EXPECT_FALSE(keys().charging());
  EXPECT_EQ(toss().tossedCount(), 0);
}

TEST_F(KeyTossTest, TheThrowerOwnsTheDPadWhilePlayingAndUpReachesTheHud) {
  zw::UiSystem* ui = zw::UiSystem::Get();
  if (!ui) GTEST_SKIP() << "no interface module";
  AddPauseButton();
  Play();
  RunFrames(1);
  EXPECT_TRUE(ui->gameplayKeys());
  // Left and Right aim; the focus stays hidden.
  HoldKey(zw::Key::Left, 10);
  EXPECT_FALSE(ui->focusVisible());
  EXPECT_LT(keys().aim(), 0);
  // Up shows the focus on the pause button; the keys are the HUD's now.
  HoldKey(zw::Key::Up, 1);
  ASSERT_TRUE(ui->focusVisible());
  EXPECT_EQ(ui->focused()->gameObject().name(), "Button - Pause");
  const float aim = keys().aim();
  HoldKey(zw::Key::Left, 10);
  EXPECT_FLOAT_EQ(keys().aim(), aim) << "no aiming while the HUD has the keys";
  // Down hands them back: Return charges instead of pressing the button.
  HoldKey(zw::Key::Down, 1);
  EXPECT_FALSE(ui->focusVisible());
  input().InjectKeyDown(zw::Key::Return);
  RunFrames(10);
  EXPECT_TRUE(keys().charging());
  EXPECT_EQ(clicks_, 0);
  input().InjectKeyUp(zw::Key::Return);
  RunFrames(1);
  EXPECT_EQ(toss().tossedCount(), 1);
  // Up and Return press the button.
  HoldKey(zw::Key::Up, 1);
  HoldKey(zw::Key::Return, 1);
  EXPECT_EQ(clicks_, 1);
  // Out of play the keys are the interface's again.
  state_->SetState(PlayerState::PlayerStates::Paused);
  RunFrames(2);
  EXPECT_FALSE(ui->gameplayKeys());
}

}  // namespace
}  // namespace gameplay_test
