// The server refuses scores no level allows, from a table made of the game's
// own level files and score rules. This test rebuilds that table with the
// game's code and fails when server/level_limits.json is out of date; run it
// with ZW_WRITE_LEVEL_LIMITS=1 to write the file anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/player_scene.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "gameplay/toss.h"
#include "scoring/player_score.h"
#include "support/engine_fixture.h"

namespace {

class LevelLimitsTest : public zw_test::EngineTest {};

TEST_F(LevelLimitsTest, TheServersTableMatchesTheLevelFiles) {
  zw::EngineConfig cfg = zw_test::HeadlessConfig();
  cfg.skipModules = {"render", "audio", "input", "ui"};
  engine_ = std::make_unique<zw::Engine>(cfg);
  nlohmann::ordered_json table = nlohmann::ordered_json::object();
  for (int scene = 1; scene <= 4; ++scene) {
    ASSERT_TRUE(world().LoadScene(PlayerScene::SceneFileName(scene)).ok);
    RunFrames(1);
    PlayerScore* score = PlayerScore::Instance();
    ASSERT_NE(score, nullptr);
    for (int level = 1; level <= 9; ++level) {
      zw::GameObject* root = world().FindWithTag("Level_" + std::to_string(level));
      Toss* toss = root ? root->GetComponentInChildren<Toss>(true) : nullptr;
      if (!toss) continue;
      prefs().DeleteAll();
      score->SetScoreMax(scene, level, toss->tossCount);
      table[std::to_string(scene)][std::to_string(level)] = score->MaxPossibleScore(scene, level);
    }
  }
  const std::string path =
      (std::filesystem::path(zw_test::AssetsDir()).parent_path() / "server" / "level_limits.json").string();
  const std::string expected = table.dump(2) + "\n";
  if (const char* w = std::getenv("ZW_WRITE_LEVEL_LIMITS"); w && *w == '1') std::ofstream(path) << expected;
  std::ifstream in(path);
  std::stringstream held;
  held << in.rdbuf();
  EXPECT_EQ(held.str(), expected) << "server/level_limits.json is out of date; run this test with ZW_WRITE_LEVEL_LIMITS=1";
}

}  // namespace
