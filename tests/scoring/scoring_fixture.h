#pragma once
// A headless engine with the managers the score keeper talks to, built in
// code: the state machine and scene manager on one object, level roots
// tagged "Level_1".."Level_n", the online table (a stand-in that records what
// it is handed), and the level model with the score keeper.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/analytics.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "online/highscores_azure.h"
#include "support/game_fixture.h"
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

// Adds one to *n each time the event it listens to is raised.
struct RaiseCounter {
  int* n;
  void On() { ++*n; }
};

struct WorldDef {
  int scene = 1;
  int levels = 9;          // level roots Level_1..Level_levels
  bool online = true;      // a StubHighscores exists
  bool testMode = false;
  const char* dataDir = "";  // empty: store in memory
};

inline zw::EngineDef ScoringConfig(const std::string& dataDir = "") {
  zw::EngineDef cfg;
  cfg.headless = true;
  cfg.fixedDt = 1 / 60.f;
  cfg.assetsDir = zw_test::AssetsDir();
  cfg.createModules = false;
  cfg.dataDir = dataDir;
  return cfg;
}

class ScoringTest : public zw_test::GameTest {
 protected:
  // Builds the world and runs one frame, so every component has started.
  void Build(const WorldDef& def = {}) {
    engine_.reset();
    online_ = nullptr;
    engine_ = std::make_unique<zw::Engine>(ScoringConfig(def.dataDir));

    AddManagers(def.scene, def.testMode);
    // The scene manager reads the test mode from the store outside the main
    // scene; the fixture sets it directly.
    scene_->testMode = def.testMode;

    AddLevelRoots(def.levels);
    if (def.online) online_ = AddManager<StubHighscores>("Online");
    AddScoring();
    engine_->RunFrame();
  }

  // Stored records.
  bool Has(const std::string& prefix, int scene, int level) { return prefs().HasKey(Key(prefix, scene, level)); }
  int Get(const std::string& prefix, int scene, int level) { return prefs().GetInt(Key(prefix, scene, level), -12345); }
  // A scene whose levels 1..n all hold the given high score against a max of 10000.
  void FillScene(int scene, int levels, int highScore) {
    for (int l = 1; l <= levels; ++l) {
      SetMax(scene, l, 10000);
      SetHigh(scene, l, highScore);
    }
  }

  StubHighscores* online_ = nullptr;
};

}  // namespace scoring_test
