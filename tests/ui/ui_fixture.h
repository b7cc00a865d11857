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

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/ui/label.h"
#include "engine/world.h"
#include "online/highscores_azure.h"
#include "support/game_fixture.h"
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

class UiTest : public zw_test::GameTest {
 protected:
  void Build(const WorldDef& def = {}) {
    engine_.reset();
    zw::EngineDef cfg;
    cfg.headless = true;
    cfg.fixedDt = def.fixedDt;
    cfg.assetsDir = zw_test::AssetsDir();
    cfg.createModules = def.modules;
    cfg.skipModules = {"render", "audio", "physics", "net"};
    engine_ = std::make_unique<zw::Engine>(cfg);

    AddManagers(def.scene);
    AddLevelRoots(def.levels);
    online_ = nullptr;
    level_ = nullptr;
    score_ = nullptr;
    if (def.online) online_ = AddManager<HighscoresAzure>("Online");
    if (def.scoring) AddScoring();
    RunFrames(1);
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

  HighscoresAzure* online_ = nullptr;
};

}  // namespace ui_test
