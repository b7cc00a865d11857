#pragma once
// A headless 1280x720 engine holding only the input module, with every swipe
// the recogniser reports kept in order. Test fixtures inherit it beside their
// gtest base, so that base is built first.
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/input/input.h"

namespace input_test {

class InputEngine {
 protected:
  InputEngine() : engine_(Config()) {
    engine_.AddModule(std::make_unique<zw::Input>());
    input_ = zw::Input::Current();
    input_->swipes().onSwipe.Add(this, 0, [this](const zw::Swipe& s) { swipes_.push_back(s); });
  }
  static zw::EngineDef Config() {
    zw::EngineDef c;
    c.createModules = false;
    c.fixedDt = 1.0f / 60.0f;
    c.width = 1280;
    c.height = 720;
    return c;
  }

  zw::Engine engine_;
  zw::Input* input_ = nullptr;
  std::vector<zw::Swipe> swipes_;
};

}  // namespace input_test
