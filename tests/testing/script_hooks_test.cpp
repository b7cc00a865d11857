// The game's script commands and dump entries.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/script/script.h"
#include "testing/script_hooks.h"
#include "gameplay/gameplay_fixture.h"

namespace gameplay_test {
namespace {

class ScriptHooksTest : public GameplayTest {
 protected:
  void SetUp() override { Build(); }
  // Loads and runs a script to its end; returns the runner's error ("" when good).
  std::string RunScript(const std::string& text, int maxFrames = 2000) {
    zw::ScriptRunner runner;
    auto loaded = runner.LoadText(text);
    if (!loaded.ok) return "load: " + loaded.error;
    for (int i = 0; i < maxFrames && !runner.finished(); ++i) {
      runner.Step(*engine_);
      engine_->RunFrame();
    }
    return runner.failed() ? runner.error() : "";
  }
  zw_test::TempDir dir_;
};

TEST_F(ScriptHooksTest, LevelChoosesALevelAndStartsPlaying) {
  const std::string file = dir_.path() + "/d.json";
  ASSERT_EQ(RunScript("level 2\nframes 40\ndump " + file + "\n"), "");
  EXPECT_EQ(level_->GetLevel(), 2);
  EXPECT_EQ(state_->State(), PlayerState::PlayerStates::Playing);
  std::ifstream in(file);
  auto dump = nlohmann::json::parse(in);
  EXPECT_EQ(dump["level"], 2);
  EXPECT_EQ(dump["scene"], 1);
  EXPECT_EQ(dump["state"], "Playing");
  EXPECT_EQ(dump["score"], 0);
  EXPECT_EQ(dump["tossItemsLeft"], 10);
  EXPECT_EQ(dump["restingItem"], "Red");
  EXPECT_TRUE(dump["labels"].is_object());

  // The same level again restarts its game.
  RunSeconds(6);  // the camera has glided over
  Throw(300, 0, 2);
  ASSERT_EQ(levels_[1].toss->tossedCount(), 1);
  ASSERT_EQ(RunScript("level 2\n"), "");
  EXPECT_EQ(levels_[1].toss->tossedCount(), 0);
}

TEST_F(ScriptHooksTest, BadArgumentsFailWithAClearMessage) {
  EXPECT_NE(RunScript("level two\n").find("not a level number"), std::string::npos);
  EXPECT_NE(RunScript("level 7\n").find("level 7 is not in this scene (1..2)"), std::string::npos);
  EXPECT_EQ(level_->GetLevel(), 0);
  EXPECT_NE(RunScript("expect-state Sleeping\n").find("unknown state 'Sleeping'"), std::string::npos);
  EXPECT_NE(RunScript("expect-state GameOver\n").find("expected state GameOver"), std::string::npos);
  EXPECT_NE(RunScript("toss-to left\n").find("'right' or 'wrong'"), std::string::npos);
  // A swipe that would never end, or whose frame count overflows an int.
  EXPECT_NE(RunScript("toss-to right 300 1e30\n").find("SECONDS '1e30' is not a duration (more than 0, up to 60)"),
            std::string::npos);
  EXPECT_NE(RunScript("toss-to right 1e9\n").find("PIXELS '1e9' is not a length in pixels (1 to 10000)"),
            std::string::npos);
  EXPECT_NE(RunScript("toss-to right\n").find("no level is being played"), std::string::npos);
  EXPECT_NE(RunScript("level 1\ntoss-to right\n").find("no item rests on the hit target"), std::string::npos);
}

TEST_F(ScriptHooksTest, TossToAimsARealSwipeAtTheRightOrWrongVolume) {
  // Two volumes on level 1: the red one ahead (TossTarget1), a blue one to the right.
  zw::GameObject* blue = Inactive("TossTarget2", levels_[0].root);
  blue->transform().SetLocalPosition({1.35f, 0.8f, 2.6f});
  auto* box = blue->AddComponent<zw::BoxCollider>();
  box->isTrigger = true;
  box->size = {0.8f, 0.5f, 0.8f};
  zw::GameObject* blueSample = Inactive("BlueSample", levels_[0].root);
  blueSample->SetTag("Blue");
  TossTarget* blueTarget = blue->AddComponent<TossTarget>();
  blueTarget->expectedItem = blueSample;

  ASSERT_EQ(RunScript("level 1\nframes 45\ntoss-to right\nframes 90\ntoss-to wrong\nframes 90\n"), "");
  EXPECT_EQ(levels_[0].toss->tossedCount(), 2);
  EXPECT_EQ(levels_[0].tossTarget->bookings(), 1);
  EXPECT_EQ(blueTarget->bookings(), 1);
  EXPECT_GT(levels_[0].tossTarget->lastPoints(), 1000);
  EXPECT_LT(blueTarget->lastPoints(), -500);
}

TEST(AimDegrees, FollowsTheThrowsDirectionOverTheGround) {
  zw::EngineDef cfg;
  cfg.createModules = false;
  zw::Engine engine(cfg);
  zw::GameObject* hit = engine.world().CreateObject();
  hit->transform().SetPosition({10, 1, 0});
  // Sideways over forward is 0.75 sin(a) / 0.5.
  EXPECT_NEAR(*gameplay_script::AimDegrees(*hit, {11.35f, 0.8f, 2.6f}, 0.75f), 20.25f, 0.05f);
  EXPECT_NEAR(*gameplay_script::AimDegrees(*hit, {10, 5, 3}, 0.75f), 0, 1e-4);
  EXPECT_FALSE(gameplay_script::AimDegrees(*hit, {10, 1, -2}, 0.75f)) << "behind";
  // Turned to face +x, a point ahead on +x is straight ahead.
  hit->transform().SetEulerAngles({0, 90, 0});
  EXPECT_NEAR(*gameplay_script::AimDegrees(*hit, {14, 1, 0}, 0.75f), 0, 1e-3);
}

}  // namespace
}  // namespace gameplay_test
