// The animator: clips read from scene files (and a clear error for a part
// that is not there), clip choice by parameter with a cross-fade on real
// time, looping and one-shot clips on scaled time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/animation/animator.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "support/test_env.h"

namespace {

// A figure with an arm, animated by a slide clip (State 0) and a raise clip (State 1).
constexpr const char* kFigure = R"({ "objects": [ { "name": "Figure",
  "components": [ { "type": "Animator", "crossFade": 0.2, "clips": [
    { "name": "slide", "when": { "State": 0 }, "loop": true, "tracks": [
      { "part": "Arm", "keys": [ { "time": 0, "position": [0, 0, 0] }, { "time": 1, "position": [1, 0, 0] } ] } ] },
    { "name": "raise", "when": { "State": 1 }, "loop": false, "tracks": [
      { "part": "Arm", "keys": [ { "time": 0, "position": [0, 2, 0], "rotation": [0, 0, 0] },
                                 { "time": 1, "position": [0, 2, 0], "rotation": [0, 0, 90] } ] } ] } ] } ],
  "children": [ { "name": "Arm", "scale": [2, 2, 2] } ] } ] })";

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_.path() + "/scenes");
    zw::EngineDef cfg;
    cfg.headless = true;
    cfg.fixedDt = 0.05f;
    cfg.createModules = false;
    cfg.assetsDir = dir_.path();
    engine_ = std::make_unique<zw::Engine>(cfg);
  }
  zw::SceneLoadResult Load(const std::string& text) {
    std::ofstream(dir_.path() + "/scenes/Figure.json") << text;
    return engine_->world().LoadScene("Figure");
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) engine_->RunFrame();
  }
  zw::Transform& Arm() { return engine_->world().FindByPath("Figure/Arm")->transform(); }
  zw::Animator& Anim() { return *engine_->world().FindByPath("Figure")->GetComponent<zw::Animator>(); }

  zw_test::TempDir dir_;
  std::unique_ptr<zw::Engine> engine_;
};

TEST_F(AnimatorTest, AClipNamingAMissingPartFailsTheLoadClearly) {
  std::string text = kFigure;
  text.replace(text.find("\"part\": \"Arm\""), 13, "\"part\": \"Leg\"");
  zw::SceneLoadResult r = Load(text);
  ASSERT_FALSE(r.ok);
  EXPECT_NE(r.error.find("Figure.json: Figure: Animator.clips"), std::string::npos) << r.error;
  EXPECT_NE(r.error.find("clip 'slide' names a missing part 'Leg'"), std::string::npos) << r.error;

  // Malformed keys are caught as well.
  text = kFigure;
  text.replace(text.find("{ \"time\": 1, \"position\": [1, 0, 0] }"), 36, "{ \"time\": 1, \"position\": [1, 0] }   ");
  r = Load(text);
  ASSERT_FALSE(r.ok);
  EXPECT_NE(r.error.find("keys[1]: position"), std::string::npos) << r.error;
}

TEST_F(AnimatorTest, LoopingClipPlaysOnScaledTimeAndKeepsUnanimatedChannelsAtRest) {
  ASSERT_TRUE(Load(kFigure).ok);
  Run(6);  // 0.25 s of clip time (the first frame chooses the clip)
  EXPECT_EQ(Anim().currentClipName(), "slide");
  EXPECT_NEAR(Arm().localPosition().x, 0.25f, 1e-4f);
  EXPECT_EQ(Arm().localScale(), zw::Vec3(2, 2, 2));
  Run(20);  // 1.25 s: looped round
  EXPECT_NEAR(Arm().localPosition().x, 0.25f, 1e-4f);

  zw::Time::Get().SetTimeScale(0);
  Run(10);
  EXPECT_NEAR(Arm().localPosition().x, 0.25f, 1e-4f);
}

TEST_F(AnimatorTest, ChangingTheParameterCrossFadesOnRealTimeIntoTheNewClip) {
  ASSERT_TRUE(Load(kFigure).ok);
  Run(9);  // slide at 0.4 s: arm at x 0.4
  const zw::Vec3 from = Arm().localPosition();
  ASSERT_NEAR(from.x, 0.4f, 1e-4f);

  // Paused: the clip stands still but the fade into it still runs.
  zw::Time::Get().SetTimeScale(0);
  Anim().SetInteger("State", 1);
  Run(1);  // chosen: the fade from the pose the arm had takes its first step
  EXPECT_EQ(Anim().currentClipName(), "raise");
  EXPECT_NEAR(Anim().fadeWeight(), 0.25f, 1e-4f);
  Run(1);  // 0.1 s of a 0.2 s fade
  EXPECT_NEAR(Anim().fadeWeight(), 0.5f, 1e-4f);
  EXPECT_NEAR(Arm().localPosition().x, 0.2f, 1e-4f);
  EXPECT_NEAR(Arm().localPosition().y, 1.0f, 1e-4f);
  Run(2);
  EXPECT_EQ(Arm().localPosition(), zw::Vec3(0, 2, 0));
  EXPECT_EQ(Anim().clipTime(), 0);

  // Resumed: the one-shot clip runs to its end and holds there.
  zw::Time::Get().SetTimeScale(1);
  Run(40);
  EXPECT_EQ(Anim().clipTime(), 1);
  const zw::Vec3 up = Arm().localRotation() * zw::Vec3(1, 0, 0);
  EXPECT_NEAR(up.y, 1, 1e-4f);
}

}  // namespace
