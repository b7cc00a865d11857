// The main scene's start screen as shipped: its camera circles the set piece,
// Play opens the scene menu whose scene buttons load behind the loading
// panel, and the keyboard reaches a game (an arrow key shows the focus,
// Return presses it).
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "common/extensions.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/world.h"
#include "scenery/turntable_orbit.h"
#include "support/engine_fixture.h"
#include "support/run_binary.h"
#include "support/test_env.h"

namespace {

class StartScreenTest : public zw_test::EngineTest {
 protected:
  void SetUp() override {
    zw::EngineDef cfg = zw_test::HeadlessConfig();
    cfg.dataDir = tmp_.path();
    cfg.createModules = false;
    engine_ = std::make_unique<zw::Engine>(cfg);
    zw::SceneLoadResult r = engine_->world().LoadScene("Level_Main");
    ASSERT_TRUE(r.ok) << r.error;
    RunFrames(1);
  }

  zw_test::TempDir tmp_;
};

TEST_F(StartScreenTest, TheMainCameraCirclesTheSetPiece) {
  zw::GameObject* cam = world().FindWithTag("MainCamera");
  ASSERT_NE(cam, nullptr);
  ASSERT_NE(cam->GetComponent<zw::Camera>(), nullptr);
  auto* orbit = cam->GetComponent<TurntableOrbit>();
  ASSERT_NE(orbit, nullptr);
  const zw::Vec3 before = cam->transform().position();
  RunFrames(60);
  EXPECT_GT(glm::distance(before, cam->transform().position()), 0.1f);
}

TEST_F(StartScreenTest, PlayOpensTheSceneMenuWhoseFirstSceneLoadsBehindTheLoadingPanel) {
  zw::GameObject* ui = world().FindWithTag("UI_Camera");
  ASSERT_NE(ui, nullptr);
  zw::GameObject* start = Extensions::Search(ui, "Panel - Start");
  zw::GameObject* scenes = Extensions::Search(ui, "Panel - Scenes");
  zw::GameObject* loading = Extensions::Search(ui, "Panel - Loading");
  zw::GameObject* play = Extensions::Search(ui, "Button - Play");
  ASSERT_TRUE(start && scenes && loading && play);
  EXPECT_TRUE(start->activeInHierarchy());
  EXPECT_FALSE(scenes->activeInHierarchy());
  EXPECT_FALSE(loading->activeInHierarchy());

  play->GetComponent<zw::Button>()->Click();
  EXPECT_FALSE(start->activeInHierarchy());
  EXPECT_TRUE(scenes->activeInHierarchy());
  RunFrames(1);
  zw::GameObject* scene1 = Extensions::Search(scenes, "Button - Scene 1");
  ASSERT_NE(scene1, nullptr);
  scene1->GetComponent<zw::Button>()->Click();
  // Nothing of the menus stays up while the next scene loads.
  EXPECT_FALSE(scenes->activeInHierarchy());
  EXPECT_TRUE(loading->activeInHierarchy());
  ASSERT_TRUE(engine_->RunUntil([&] { return world().currentSceneName() == "Level_01"; }, 600));
}

// From the main page to a game with arrow keys and Return only, in portrait.
TEST(StartScreenKeys, ArrowKeysAndReturnReachAGame) {
  zw_test::TempDir tmp;
  std::ofstream(tmp.path() + "/keys.txt")
      << "frames 10\nkey down\nframes 1\nkey return\nframes 5\n"  // Play
      << "key down\nframes 1\nkey return\nwait 3\n"                // Scene 1
      << "key down\nframes 1\nkey return\nframes 5\n"              // Level 1
      << "dump " << tmp.path() << "/after.json\n";
  ASSERT_EQ(zw_test::RunBinary("--headless --size 720x1280 --assets '" + zw_test::AssetsDir() + "' --data-dir '" +
                                    tmp.path() + "/data' --script '" + tmp.path() + "/keys.txt'",
                                tmp.path() + "/out.txt"),
            0);
  std::ifstream in(tmp.path() + "/after.json");
  const nlohmann::json dump = nlohmann::json::parse(in, nullptr, false);
  EXPECT_EQ(dump.value("scene", -1), 1);
  EXPECT_EQ(dump.value("level", -1), 1);
  EXPECT_EQ(dump.value("state", ""), "Playing");
}

}  // namespace
