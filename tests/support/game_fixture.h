#pragma once
// The game's managers built in code inside a headless engine, for the game's
// own tests: the state machine and scene manager, level roots, the level
// model with the score keeper, and the stored records they keep.
#include <string>

#include "core/player_scene.h"
#include "core/player_state.h"
#include "scoring/player_level.h"
#include "scoring/player_score.h"
#include "support/engine_fixture.h"

namespace zw_test {

class GameTest : public EngineTest {
 protected:
  // The state machine and the scene manager on one active object "Managers";
  // testMode is set before they wake.
  void AddManagers(int scene, bool testMode = false) {
    zw::GameObject* managers = Inactive("Managers");
    state_ = managers->AddComponent<PlayerState>();
    scene_ = managers->AddComponent<PlayerScene>();
    scene_->scene = scene;
    scene_->testMode = testMode;
    managers->SetActive(true);
  }

  // Empty level roots "Level i", tagged "Level_i", for i in 1..n.
  void AddLevelRoots(int n) {
    for (int i = 1; i <= n; ++i) {
      zw::ObjectDef level;
      level.name = "Level " + std::to_string(i);
      level.tag = "Level_" + std::to_string(i);
      world().CreateObject(level);
    }
  }

  // The level model and the score keeper on one active object "Scoring".
  void AddScoring() {
    zw::GameObject* scoring = Inactive("Scoring");
    level_ = scoring->AddComponent<PlayerLevel>();
    score_ = scoring->AddComponent<PlayerScore>();
    scoring->SetActive(true);
  }

  // Stored records.
  static std::string Key(const std::string& prefix, int scene, int level) {
    return prefix + std::to_string(scene) + "_" + std::to_string(level);
  }
  void SetHigh(int scene, int level, int v) { prefs().SetInt(Key("HighScoreV2_", scene, level), v); }
  void SetMax(int scene, int level, int v) { prefs().SetInt(Key("MaxScoreV2_", scene, level), v); }

  PlayerState* state_ = nullptr;
  PlayerScene* scene_ = nullptr;
  PlayerLevel* level_ = nullptr;
  PlayerScore* score_ = nullptr;
};

}  // namespace zw_test
