#pragma once
// A headless engine at 60 frames per second over the real assets, for the
// game-core tests.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "support/engine_fixture.h"

namespace core_test {

inline zw::EngineDef CoreConfig() {
  zw::EngineDef cfg = zw_test::HeadlessConfig();
  cfg.createModules = false;
  return cfg;
}

class CoreTest : public zw_test::EngineTest {
 protected:
  void SetUp() override { engine_ = std::make_unique<zw::Engine>(config_); }

  zw::Engine& engine() { return *engine_; }

  void RunSeconds(float seconds) { RunFrames(static_cast<int>(std::ceil(seconds * 60.0f))); }

  zw::GameObject* Create(const std::string& name) {
    zw::ObjectDef def;
    def.name = name;
    return world().CreateObject(def);
  }

  // An inactive object: add components, set their fields, then activate it,
  // as a scene load does.
  zw::GameObject* CreateInactive(const std::string& name, zw::GameObject* parent = nullptr) {
    return Inactive(name, parent);
  }

  // Loads a real scene file at once and runs its first frame (Start).
  void LoadScene(const std::string& name) {
    zw::SceneLoadResult r = world().LoadScene(name);
    ASSERT_TRUE(r.ok) << r.error;
    RunFrames(1);
  }

  int CountRoots(const std::string& name) {
    int n = 0;
    for (auto& r : world().roots()) n += r->name() == name ? 1 : 0;
    return n;
  }

  zw::EngineDef config_ = CoreConfig();
};

}  // namespace core_test
