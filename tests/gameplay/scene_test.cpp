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
#include "engine/input/swipe.h"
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

// For each level and volume: an ordinary swipe towards it as drawn, as long
// as reaches it.
TEST_F(SceneOneTest, EveryVolumeTakesItsOwnItemsFromAnOrdinarySwipe) {
  // On each level without a rolling lane, a swipe aimed at the volume with
  // the length that reaches it under the level's force settings; the rolling
  // lanes (3, 6) with a fixed length that rolls an item into each goal.
  struct Shot {
    int level;
    const char* target;
    float pixels;  // 0: the length that reaches the volume
  } const shots[] = {
      {1, "TossTarget1", 0}, {1, "TossTarget2", 0},  //
      {2, "TossTarget1", 0}, {2, "TossTarget2", 0}, {2, "TossTarget3", 0},
      {3, "TossTarget1", 300}, {3, "TossTarget2", 300},  //
      {4, "TossTarget1", 0}, {4, "TossTarget2", 0}, {4, "TossTarget3", 0},
      {5, "TossTarget1", 0}, {5, "TossTarget2", 0}, {5, "TossTarget3", 0}, {5, "TossTarget4", 0},
      {6, "TossTarget1", 300}, {6, "TossTarget2", 300}, {6, "TossTarget3", 300},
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
    // Aimed as a player would: along the screen towards the volume.
    ASSERT_NE(toss->restingItem(), nullptr);
    const auto aim = gameplay_script::AimFor(*toss, *toss->restingItem(), targetObject->transform().position());
    ASSERT_TRUE(aim.has_value());
    float pixels = s.pixels;
    if (pixels <= 0) {
      ASSERT_GT(aim->pixels, 0) << "a throw within the level's force clamp reaches the volume";
      pixels = aim->pixels;
    }
    const float degrees = aim->degrees;
    const int before = PlayerScore::Instance()->GetScore();
    Throw(pixels, degrees);
    RunSeconds(3);
    EXPECT_EQ(target->bookings(), 1);
    EXPECT_GT(PlayerScore::Instance()->GetScore() - before, 1000);
    PlayerLevel::Instance()->SetLevel(s.level == 1 ? 2 : 1);  // leave, so the next shot starts afresh
  }
}

// A swipe heads the throw where it points on the screen: towards a volume's
// opening as drawn, or past it into the sky, the throw's path over the ground
// goes for the volume, whatever the camera's angle to it.
TEST_F(SceneOneTest, ASwipeTowardsAVolumeAsDrawnHeadsTheThrowAtIt) {
  ChooseFromMenu(1);
  for (int level : {1, 2, 4, 5}) {
    PlayerLevel::Instance()->SetLevel(level);
    RunSeconds(6);  // the camera glides over, the item rests
    Toss* toss = Extensions::Search(LevelRoot(level), "Toss")->GetComponent<Toss>();
    zw::GameObject* item = toss->restingItem();
    ASSERT_NE(item, nullptr);
    zw::Camera* camera = zw::Camera::Current();
    const zw::Vec3 from = camera->WorldToScreenPoint(toss->hitTarget()->transform().position());
    for (int i = 1; i <= 4; ++i) {
      zw::GameObject* volume = Extensions::Search(LevelRoot(level), "TossTarget" + std::to_string(i));
      if (!volume) continue;
      SCOPED_TRACE("level " + std::to_string(level) + " " + volume->name());
      const zw::Vec3 local = glm::inverse(item->transform().rotation()) *
                             (volume->transform().position() - item->transform().position());
      const float wanted = glm::degrees(std::atan2(local.x, local.z));
      const zw::Vec3 to = camera->WorldToScreenPoint(volume->transform().position());
      for (float reach : {1.0f, 2.5f}) {  // ending on the opening, and far beyond it
        zw::Swipe s;
        s.startPixel = {from.x, from.y};
        s.endPixel = s.startPixel + reach * zw::Vec2(to.x - from.x, to.y - from.y);
        s.direction = {s.endPixel.x - s.startPixel.x, s.startPixel.y - s.endPixel.y};
        const zw::Vec3 v = toss->ThrowVectorFor(s);
        EXPECT_NEAR(glm::degrees(std::atan2(v.x, v.z)), wanted, 3.0f) << "swipe " << reach << " times to the opening";
      }
    }
  }
}

}  // namespace
