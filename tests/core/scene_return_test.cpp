// A scene chosen with Play that fails to load: the player is back on the
// start screen as it was, with a message saying what went wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/extensions.h"
#include "core/scene_return.h"
#include "engine/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/message_box.h"
#include "engine/world.h"
#include "support/engine_fixture.h"
#include "support/test_env.h"

namespace {

TEST(SceneReturn, ABrokenSceneBehindPlayReturnsToTheStartScreenWithAMessage) {
  // The game's own assets, with the first level's scene broken.
  zw_test::TempDir dir;
  const std::string assets = dir.path() + "/assets";
  std::filesystem::copy(zw_test::AssetsDir(), assets, std::filesystem::copy_options::recursive);
  std::ofstream(assets + "/scenes/Level_01.json", std::ios::trunc) << R"({ "objects": [ { "name": "X", "positon": [0, 0, 0] } ] })";

  zw::EngineConfig cfg = zw_test::HeadlessConfig();
  cfg.assetsDir = assets;
  zw::Engine engine(cfg);
  ASSERT_TRUE(engine.world().LoadScene("Level_Main").ok);
  engine.RunFrame();
  zw::GameObject* play = Extensions::Search(engine.world().FindWithTag("UI_Camera"), "Button - Play");
  ASSERT_NE(play, nullptr);
  play->GetComponent<zw::Button>()->Click();  // the scene menu
  engine.RunFrame();
  zw::GameObject* scene1 = Extensions::Search(engine.world().FindWithTag("UI_Camera"), "Button - Scene 1");
  ASSERT_NE(scene1, nullptr);
  scene1->GetComponent<zw::Button>()->Click();

  zw::MessageBox* box = nullptr;
  ASSERT_TRUE(engine.RunUntil(
      [&] {
        box = engine.world().FindComponent<zw::MessageBox>();
        return box && box->isOpen();
      },
      300))
      << "no message after the failed load";
  EXPECT_EQ(engine.world().currentSceneName(), "Level_Main");
  EXPECT_EQ(box->titleLabel()->text(), scene_return::kTitle);
  EXPECT_NE(box->textLabel()->text().find("\"Level_01\" could not be loaded"), std::string::npos);
  EXPECT_NE(box->textLabel()->text().find("unknown key 'positon'"), std::string::npos);
  // The start screen is back as it was, Play included, and nothing loads.
  zw::GameObject* ui = engine.world().FindWithTag("UI_Camera");
  zw::GameObject* start = Extensions::Search(ui, "Panel - Start");
  zw::GameObject* loading = Extensions::Search(ui, "Panel - Loading");
  ASSERT_TRUE(start && loading);
  EXPECT_TRUE(start->activeInHierarchy());
  EXPECT_FALSE(loading->activeInHierarchy());
  zw::GameObject* playAgain = Extensions::Search(ui, "Button - Play");
  ASSERT_NE(playAgain, nullptr);
  EXPECT_TRUE(playAgain->activeInHierarchy());
  // The message goes with OK; the next frames bring no second one.
  box->okButton()->Click();
  for (int i = 0; i < 30; ++i) engine.RunFrame();
  EXPECT_FALSE(box->isOpen());
}

}  // namespace
