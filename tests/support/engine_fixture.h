#pragma once
// A test that owns a headless engine: the usual configuration, frame stepping
// and objects created inactive so components can be set up before they wake.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <string>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "support/test_env.h"

namespace zw_test {

// Headless, a 60 Hz fixed step and the test assets; callers adjust the rest.
inline zw::EngineDef HeadlessConfig() {
  zw::EngineDef cfg;
  cfg.headless = true;
  cfg.fixedDt = 1 / 60.f;
  cfg.assetsDir = AssetsDir();
  return cfg;
}

class EngineTest : public ::testing::Test {
 protected:
  void TearDown() override { engine_.reset(); }

  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) engine_->RunFrame();
  }

  // Runs frames until cond holds or real time runs out (for answers that
  // come over the network).
  template <class F>
  bool RunUntil(F&& cond, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!cond()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      engine_->RunFrame();
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
  }

  zw::World& world() { return engine_->world(); }
  zw::Prefs& prefs() { return zw::Prefs::Get(); }

  zw::GameObject* Inactive(const std::string& name, zw::GameObject* parent = nullptr) {
    zw::ObjectDef def;
    def.name = name;
    def.active = false;
    def.parent = parent;
    return world().CreateObject(def);
  }

  // An active object "name" holding one component M, which has woken.
  template <class M>
  M* AddManager(const std::string& name) {
    zw::GameObject* o = Inactive(name);
    M* m = o->AddComponent<M>();
    o->SetActive(true);
    return m;
  }

  std::unique_ptr<zw::Engine> engine_;
};

}  // namespace zw_test
