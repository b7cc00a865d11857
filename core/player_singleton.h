#pragma once
// Marks the persistent root: the first one to wake up survives every later
// scene load with everything on it; a copy brought by a later scene destroys
// its own object while waking up. Put it first on its object, so that the
// managers after it on a copy never wake up.
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"

class PlayerSingleton : public zw::Component {
 public:
  bool showTestModeDialogs = false;

  static PlayerSingleton* Instance() { return instance_.Get(); }
  static void SetInstance(PlayerSingleton* s) { instance_ = s; }

  bool ShowTestModeDialogs() const { return showTestModeDialogs; }

  void Awake() override;

  static void Reflect(zw::FieldBuilder<PlayerSingleton>& f) {
    f.Field("showTestModeDialogs", &PlayerSingleton::showTestModeDialogs);
  }

 private:
  static zw::Handle<PlayerSingleton> instance_;
};
