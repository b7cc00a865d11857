#pragma once
// Shows the scene manager's load progress on the progress bar of its own
// object. The engine reports 0.9 when the new scene is ready to replace the
// current one, so 0.9 already fills the bar.
#include "core/player_scene.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"
#include "engine/subscriptions.h"
#include "engine/ui/progress_bar.h"

class SceneLoadProgress : public zw::Component {
 public:
  static constexpr float kReadyProgress = 0.9f;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void OnSceneLoadProgress(float progress);

 private:
  void RegisterCallBacks();
  void UnRegisterCallBacks();

  zw::Handle<zw::ProgressBar> progressBar_;
  zw::Handle<PlayerScene> source_;  // the manager attached to
  zw::Subscriptions subscriptions_;
  bool started_ = false;
};
