#pragma once
// A headless engine with the game's managers built in code (state machine,
// scene manager, level roots, online table, level model, score keeper) and
// helpers to put interface widgets next to labels. Managers can be left out
// to check what widgets do without them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/player_scene.h"
#include "core/player_state.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/ui/label.h"
#include "engine/world.h"
#include "online/highscores_azure.h"
#include "scoring/player_level.h"
#include "scoring/player_score.h"
#include "support/test_env.h"
#include "ui/label_widget.h"

namespace ui_test {

struct WorldDef {
  int scene = 1;
  int levels = 9;
  bool online = true;   // a HighscoresAzure exists
  bool scoring = true;  // the level model and the score keeper exist
  float fixedDt = 1 / 64.f;  // exact in binary, so ceil(3000 * dt) is exactly 47
  bool modules = false;      // input and interface modules (for clicks and keys)
};

class UiTest : public ::testing::Test {
 protected:
  void TearDown() override { engine_.reset(); }

  void Build(const WorldDef& def = {}) {
    engine_.reset();
    zw::EngineConfig cfg;
    cfg.headless = true;
    cfg.fixedDt = def.fixedDt;
    cfg.assetsDir = zw_test::AssetsDir();
    cfg.createModules = def.modules;
    cfg.skipModules = {"render", "audio", "physics", "net"};
    engine_ = std::make_unique<zw::Engine>(cfg);

    zw::GameObject* managers = Inactive("Managers");
    state_ = managers->AddComponent<PlayerState>();
    scene_ = managers->AddComponent<PlayerScene>();
    scene_->scene = def.scene;
    managers->SetActive(true);
    for (int i = 1; i <= def.levels; ++i) {
      zw::ObjectDef level;
      level.name = "Level " + std::to_string(i);
      level.tag = "Level_" + std::to_string(i);
      world().CreateObject(level);
    }
    online_ = nullptr;
    level_ = nullptr;
    score_ = nullptr;
    if (def.online) online_ = AddManager<HighscoresAzure>("Online");
    if (def.scoring) {
      zw::GameObject* scoring = Inactive("Scoring");
      level_ = scoring->AddComponent<PlayerLevel>();
      score_ = scoring->AddComponent<PlayerScore>();
      scoring->SetActive(true);
    }
    RunFrames(1);
  }

  template <class M>
  M* AddManager(const std::string& name) {
    zw::GameObject* o = Inactive(name);
    M* m = o->AddComponent<M>();
    o->SetActive(true);
    return m;
  }

  zw::GameObject* Inactive(const std::string& name, zw::GameObject* parent = nullptr) {
    zw::ObjectDef def;
    def.name = name;
    def.active = false;
    def.parent = parent;
    return world().CreateObject(def);
  }

  // A label with a widget of type W beside it, set up, activated and started.
  template <class W>
  W* AddWidget(const std::string& name, zw::GameObject* parent = nullptr,
               const std::function<void(W&)>& setup = {}) {
    zw::GameObject* o = Inactive(name, parent);
    o->AddComponent<zw::Label>();
    W* w = o->AddComponent<W>();
    if (setup) setup(*w);
    o->SetActive(true);
    RunFrames(1);
    return w;
  }

  static std::string Text(const LabelWidget& w) { return w.uiLabel() ? w.uiLabel()->text() : "<no label>"; }

  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) engine_->RunFrame();
  }

  zw::World& world() { return engine_->world(); }
  zw::Prefs& prefs() { return engine_->prefs(); }
  static std::string Key(const std::string& prefix, int scene, int level) {
    return prefix + std::to_string(scene) + "_" + std::to_string(level);
  }
  void SetHigh(int scene, int level, int v) { prefs().SetInt(Key("HighScoreV2_", scene, level), v); }
  void SetMax(int scene, int level, int v) { prefs().SetInt(Key("MaxScoreV2_", scene, level), v); }

  std::unique_ptr<zw::Engine> engine_;
  PlayerState* state_ = nullptr;
  PlayerScene* scene_ = nullptr;
  HighscoresAzure* online_ = nullptr;
  PlayerLevel* level_ = nullptr;
  PlayerScore* score_ = nullptr;
};

}  // namespace ui_test
