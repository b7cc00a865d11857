// The playable scene 1 as shipped: its level menu starts level 1, and every
// scoring volume takes its own items from an ordinary swipe. (Every scene's
// levels are checked in scene_levels_test.cpp.)
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "common/extensions.h"
#include "core/player_state.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/world.h"
#include "gameplay/boomerang.h"
#include "gameplay/toss.h"
#include "gameplay/toss_projectile.h"
#include "gameplay/toss_target.h"
#include "gameplay/wind_blown.h"
#include "scoring/player_level.h"
#include "scoring/player_score.h"
#include "support/engine_fixture.h"
#include "support/pointer_drag.h"
#include "testing/script_hooks.h"

namespace {

constexpr int kLevels = 9;

class SceneOneTest : public zw_test::EngineTest {
 protected:
  void SetUp() override {
    zw::EngineDef cfg = zw_test::HeadlessConfig();
    cfg.skipModules = {"render", "audio"};
    engine_ = std::make_unique<zw::Engine>(cfg);
    zw::SceneLoadResult r = world().LoadScene("Level_01");
    ASSERT_TRUE(r.ok) << r.error;
    RunFrames(2);
  }
  void RunSeconds(float s) { RunFrames(static_cast<int>(std::ceil(s * 60))); }
  zw::GameObject* LevelRoot(int n) { return world().FindWithTag("Level_" + std::to_string(n)); }
  // Presses the level menu's button of a level, as a player does.
  void ChooseFromMenu(int level) {
    zw::GameObject* button = world().FindByPath("HUD/Panel - Levels/Grid/Level " + std::to_string(level));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->GetComponent<zw::Button>(), nullptr);
    button->GetComponent<zw::Button>()->Click();
    RunFrames(2);
  }

  // A real upward swipe from the active hit target.
  void Throw(float pixels, float degrees) {
    zw::GameObject* hit = world().FindWithTag("HitTarget");
    ASSERT_NE(hit, nullptr);
    zw::Vec3 p = zw::Camera::Current()->WorldToScreenPoint(hit->transform().position());
    zw_test::Drag(*engine_, {p.x, p.y}, zw_test::UpwardDrag(pixels, degrees));
  }
};

TEST_F(SceneOneTest, StartsOnTheLevelMenuWhoseFirstButtonPlaysLevelOne) {
  ASSERT_NE(PlayerLevel::Instance(), nullptr);
  EXPECT_EQ(PlayerLevel::Instance()->GetLevel(), 0);
  EXPECT_EQ(PlayerLevel::Instance()->GetMaxLevel(), kLevels);
  EXPECT_EQ(PlayerState::Instance()->State(), PlayerState::PlayerStates::LevelSelect);
  ChooseFromMenu(1);
  EXPECT_EQ(PlayerLevel::Instance()->GetLevel(), 1);
  EXPECT_EQ(PlayerState::Instance()->State(), PlayerState::PlayerStates::Playing);
  RunSeconds(0.6f);
  Toss* toss = LevelRoot(1)->GetComponentInChildren<Toss>();
  ASSERT_NE(toss, nullptr);
  EXPECT_NE(toss->restingItem(), nullptr);
  EXPECT_EQ(PlayerScore::Instance()->GetTossItemsLeft(), 10);
}

// For each level and volume: the swipe angle (degrees from the vertical) and
// length of an ordinary throw into it.
TEST_F(SceneOneTest, EveryVolumeTakesItsOwnItemsFromAnOrdinarySwipe) {
  // On each level without a rolling lane, a swipe aimed at the volume with
  // the length that reaches it under the level's force settings; the rolling
  // lanes (3, 6) with the fixed swipes that roll an item into each goal.
  struct Shot {
    int level;
    const char* target;
    float degrees, pixels;  // 0 pixels: the aim and length that reach the volume
  } const shots[] = {
      {1, "TossTarget1", 0, 0}, {1, "TossTarget2", 0, 0},  //
      {2, "TossTarget1", 0, 0}, {2, "TossTarget2", 0, 0}, {2, "TossTarget3", 0, 0},
      {3, "TossTarget1", -15, 300}, {3, "TossTarget2", 15, 300},  //
      {4, "TossTarget1", 0, 0}, {4, "TossTarget2", 0, 0}, {4, "TossTarget3", 0, 0},
      {5, "TossTarget1", 0, 0}, {5, "TossTarget2", 0, 0}, {5, "TossTarget3", 0, 0}, {5, "TossTarget4", 0, 0},
      {6, "TossTarget1", -16, 300}, {6, "TossTarget2", 16, 300}, {6, "TossTarget3", -8, 300},
  };
  ChooseFromMenu(1);
  for (const Shot& s : shots) {
    SCOPED_TRACE(std::string("level ") + std::to_string(s.level) + " " + s.target);
    PlayerLevel::Instance()->SetLevel(s.level);
    RunSeconds(6);  // the camera glides over
    zw::GameObject* targetObject = Extensions::Search(LevelRoot(s.level), s.target);
    ASSERT_NE(targetObject, nullptr);
    TossTarget* target = targetObject->GetComponent<TossTarget>();
    // Only the volume's own item kind is spawned.
    Toss* toss = Extensions::Search(LevelRoot(s.level), "Toss")->GetComponent<Toss>();
    toss->tossObjects = {target->expectedItem};
    PlayerState::Instance()->ResetGame();
    RunSeconds(0.7f);
    float degrees = s.degrees, pixels = s.pixels;
    if (pixels <= 0) {
      ASSERT_NE(toss->restingItem(), nullptr);
      const zw::Vec3 at = targetObject->transform().position();
      const auto aim = gameplay_script::AimDegrees(*toss->hitTarget(), at, Toss::kSidewaysFactor);
      ASSERT_TRUE(aim.has_value());
      const auto reach = gameplay_script::ReachPixels(*toss, *toss->restingItem(), at, *aim);
      ASSERT_TRUE(reach.has_value()) << "a throw within the level's force clamp reaches the volume";
      degrees = *aim;
      pixels = *reach;
    }
    const int before = PlayerScore::Instance()->GetScore();
    Throw(pixels, degrees);
    RunSeconds(3);
    EXPECT_EQ(target->bookings(), 1);
    EXPECT_GT(PlayerScore::Instance()->GetScore() - before, 1000);
    PlayerLevel::Instance()->SetLevel(s.level == 1 ? 2 : 1);  // leave, so the next shot starts afresh
  }
}

}  // namespace
