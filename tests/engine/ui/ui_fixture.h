/*
 * Starts a fresh engine for each test and drives it by hand, frame by frame. SetUp creates the
 * engine from Config, then looks up the current interface and input modules, which exist only once
 * the engine does, and adds the root object that widgets hang from. Input is injected between
 * frames, and button clicks are collected in a list the test can check.
 */
#pragma once
// A headless engine with input and the interface module (no renderer by
// default), an interface root, and helpers to build widgets and tap them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace zw::test {

class UiFixture : public ::testing::Test {
 protected:
  // Called from SetUp, not from a constructor, so a derived fixture's override takes effect.
  virtual EngineDef Config() {
    EngineDef cfg;
    cfg.headless = true;
    cfg.fixedDt = 1 / 60.f;
    cfg.width = 1280;
    cfg.height = 720;
    cfg.skipModules = {"render", "audio", "physics"};
    return cfg;
  }
  void SetUp() override {
    engine = std::make_unique<Engine>(Config());
    ui = UiSystem::Current();
    input = Input::Current();
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(input, nullptr);
    ObjectDef def;
    def.name = "UI Camera";
    rootObject = engine->world().CreateObject(def);
    root = rootObject->AddComponent<UIRoot>();
  }
  // The raw pointers below refer to things that live with the engine, so they must not be used
  // after this.
  void TearDown() override { engine.reset(); }

  GameObject* Object(const std::string& name, GameObject* parent = nullptr) {
    ObjectDef def;
    def.name = name;
    // Without a parent the object goes under the interface root.
    def.parent = parent ? parent : rootObject;
    return engine->world().CreateObject(def);
  }
  template <class W>
  W* Make(const std::string& name, Anchor anchor, Vec2 offset, Vec2 size, GameObject* parent = nullptr) {
    W* w = Object(name, parent)->AddComponent<W>();
    w->anchor = anchor;
    w->offset = offset;
    w->size = size;
    return w;
  }
  // A button that counts its clicks in clicks[name].
  Button* MakeButton(const std::string& name, Anchor anchor, Vec2 offset, Vec2 size = {200, 60},
                     GameObject* parent = nullptr) {
    Button* b = Make<Button>(name, anchor, offset, size, parent);
    b->playClickSound = false;
    // Appends the name on each click, so a test can check the order of clicks across buttons as
    // well as their number.
    b->onClick.Add(b, 0, [this, name] { clicked.push_back(name); });
    return b;
  }

  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) engine->RunFrame();
  }
  // A finger press at a pixel, then its release (one frame each).
  void Tap(Vec2 pixel, int pointer = 0) {
    input->InjectPointerDown(pixel, pointer);
    Frames();
    input->InjectPointerUp(pixel, pointer);
    Frames();
  }
  void Key(zw::Key k) {
    // The frame between press and release lets the engine see the key held down.
    input->InjectKeyDown(k);
    Frames();
    input->InjectKeyUp(k);
    Frames();
  }

  std::unique_ptr<Engine> engine;
  UiSystem* ui = nullptr;
  Input* input = nullptr;
  GameObject* rootObject = nullptr;
  UIRoot* root = nullptr;
  std::vector<std::string> clicked;
};

}  // namespace zw::test
