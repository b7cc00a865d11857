#pragma once
// An automatic hand-over to another scene after a start screen: hides
// "Panel - Start", waits delayBeforeLoad seconds of game time, shows
// "Panel - Loading" and loads the scene. Does nothing in the main scene.
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/registry.h"

class SceneJump : public zw::Component {
 public:
  int scene = 0;
  float delayBeforeLoad = 3.0f;

  void Start() override;
  void Update() override;

  bool waiting() const { return waiting_; }

  static void Reflect(zw::FieldBuilder<SceneJump>& f) {
    f.Field("scene", &SceneJump::scene).Field("delayBeforeLoad", &SceneJump::delayBeforeLoad);
  }

 private:
  zw::Handle<zw::GameObject> uiCamera_;
  zw::Handle<zw::GameObject> panelStart_;
  zw::Handle<zw::GameObject> panelLoading_;
  float delayCount_ = 0;
  bool waiting_ = false;
};
