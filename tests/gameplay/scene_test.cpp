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
struct Shot {
  int level;
  const char* target;
  float degrees;
  float pixels;
};

TEST_F(SceneOneTest, EveryVolumeTakesItsOwnItemsFromAnOrdinarySwipe) {
  const Shot shots[] = {
      {1, "TossTarget1", -23, 300}, {1, "TossTarget2", 23, 300},  //
      {2, "TossTarget1", -38, 300}, {2, "TossTarget2", 38, 300}, {2, "TossTarget3", 0, 450},
      {3, "TossTarget1", -15, 300}, {3, "TossTarget2", 15, 300},  //
      {4, "TossTarget1", -33, 300}, {4, "TossTarget2", 33, 300}, {4, "TossTarget3", 0, 470},
      {5, "TossTarget1", -50, 300}, {5, "TossTarget2", 40, 300},  //
      {5, "TossTarget3", -15, 460}, {5, "TossTarget4", 15, 460},
      {6, "TossTarget1", -16, 300}, {6, "TossTarget2", 16, 300}, {6, "TossTarget3", 0, 300},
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
    const int before = PlayerScore::Instance()->GetScore();
    Throw(s.pixels, s.degrees);
    RunSeconds(3);
    EXPECT_EQ(target->bookings(), 1);
    EXPECT_GT(PlayerScore::Instance()->GetScore() - before, 1000);
    PlayerLevel::Instance()->SetLevel(s.level == 1 ? 2 : 1);  // leave, so the next shot starts afresh
  }
}

}  // namespace
