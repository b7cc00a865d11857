#pragma once
// A headless engine with the managers the score keeper talks to, built in
// code: the state machine and scene manager on one object, level roots
// tagged "Level_1".."Level_n", the online table (a stand-in that records what
// it is handed), and the level model with the score keeper.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/player_scene.h"
#include "core/player_state.h"
#include "engine/analytics.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "online/highscores_azure.h"
#include "scoring/player_level.h"
#include "scoring/player_score.h"
#include "support/test_env.h"

namespace scoring_test {

// The online table with the network replaced by a record of the scores handed to it.
class StubHighscores : public HighscoresAzure {
 public:
  struct Upsert {
    int scene, level, score;
    bool operator==(const Upsert&) const = default;
  };
  std::vector<Upsert> upserts;
  void UpsertScore(int scene, int level, int score) override { upserts.push_back({scene, level, score}); }

  void SetOwnRow(int scene, int level, int score) {
    HighscoreDataModel row;
    row.scene = scene;
    row.level = level;
    row.score = score;
    SetHighscore(row);
  }
};

struct WorldDef {
  int scene = 1;
  int levels = 9;          // level roots Level_1..Level_levels
  bool online = true;      // a StubHighscores exists
  bool testMode = false;
  const char* dataDir = "";  // empty: store in memory
};

inline zw::EngineConfig ScoringConfig(const std::string& dataDir = "") {
  zw::EngineConfig cfg;
  cfg.headless = true;
  cfg.fixedDt = 1 / 60.f;
  cfg.assetsDir = zw_test::AssetsDir();
  cfg.createModules = false;
  cfg.dataDir = dataDir;
  return cfg;
}

class ScoringTest : public ::testing::Test {
 protected:
  void TearDown() override { engine_.reset(); }

  // Builds the world and runs one frame, so every component has started.
  void Build(const WorldDef& def = {}) {
    engine_.reset();
    online_ = nullptr;
    engine_ = std::make_unique<zw::Engine>(ScoringConfig(def.dataDir));
    zw::World& w = engine_->world();

    zw::GameObject* managers = Inactive("Managers");
    state_ = managers->AddComponent<PlayerState>();
    scene_ = managers->AddComponent<PlayerScene>();
    scene_->scene = def.scene;
    scene_->testMode = def.testMode;
    managers->SetActive(true);
    // The scene manager reads the test mode from the store outside the main
    // scene; the fixture sets it directly.
    scene_->testMode = def.testMode;

    for (int i = 1; i <= def.levels; ++i) {
      zw::ObjectDef level;
      level.name = "Level " + std::to_string(i);
      level.tag = "Level_" + std::to_string(i);
      w.CreateObject(level);
    }
    if (def.online) {
      zw::GameObject* online = Inactive("Online");
      online_ = online->AddComponent<StubHighscores>();
      online->SetActive(true);
    }
    zw::GameObject* scoring = Inactive("Scoring");
    level_ = scoring->AddComponent<PlayerLevel>();
    score_ = scoring->AddComponent<PlayerScore>();
    scoring->SetActive(true);
    engine_->RunFrame();
  }

  zw::GameObject* Inactive(const std::string& name) {
    zw::ObjectDef def;
    def.name = name;
    def.active = false;
    return engine_->world().CreateObject(def);
  }

  zw::Prefs& prefs() { return engine_->prefs(); }
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) engine_->RunFrame();
  }

  // Stored records.
  static std::string Key(const std::string& prefix, int scene, int level) {
    return prefix + std::to_string(scene) + "_" + std::to_string(level);
  }
  void SetHigh(int scene, int level, int v) { prefs().SetInt(Key("HighScoreV2_", scene, level), v); }
  void SetMax(int scene, int level, int v) { prefs().SetInt(Key("MaxScoreV2_", scene, level), v); }
  bool Has(const std::string& prefix, int scene, int level) { return prefs().HasKey(Key(prefix, scene, level)); }
  int Get(const std::string& prefix, int scene, int level) { return prefs().GetInt(Key(prefix, scene, level), -12345); }
  // A scene whose levels 1..n all hold the given high score against a max of 10000.
  void FillScene(int scene, int levels, int highScore) {
    for (int l = 1; l <= levels; ++l) {
      SetMax(scene, l, 10000);
      SetHigh(scene, l, highScore);
    }
  }

  std::unique_ptr<zw::Engine> engine_;
  PlayerState* state_ = nullptr;
  PlayerScene* scene_ = nullptr;
  StubHighscores* online_ = nullptr;
  PlayerLevel* level_ = nullptr;
  PlayerScore* score_ = nullptr;
};

}  // namespace scoring_test
