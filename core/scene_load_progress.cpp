/*
 * Feeds load progress from PlayerScene's event to a progress bar, subscribing while enabled and
 * dropping the subscription on disable or destroy.
 */
#include "core/scene_load_progress.h"

#include <algorithm>

#include "engine/game_object.h"

void SceneLoadProgress::Start() {
  progressBar_ = gameObject().GetComponent<zw::ProgressBar>();
  started_ = true;
  RegisterCallBacks();
}

void SceneLoadProgress::OnEnable() {
  // Before Start has run, progressBar_ is not looked up yet, so Start makes the first subscription
  // itself.
  if (started_) RegisterCallBacks();
}

void SceneLoadProgress::OnDisable() { UnRegisterCallBacks(); }

void SceneLoadProgress::OnDestroy() { UnRegisterCallBacks(); }

void SceneLoadProgress::RegisterCallBacks() {
  PlayerScene* manager = PlayerScene::Instance();
  if (!manager) return;  // tried again on the next enabling
  if (source_.Get() == manager) return;  // attached already
  subscriptions_.Clear();                 // leaves an older manager
  source_ = manager;
  subscriptions_.Listen(manager, manager->onSceneLoadProgress, this, &SceneLoadProgress::OnSceneLoadProgress);
}

void SceneLoadProgress::UnRegisterCallBacks() {
  subscriptions_.Clear();
  // Without this reset, the next enabling would take the manager as attached already and stay
  // unsubscribed.
  source_.Reset();
}

void SceneLoadProgress::OnSceneLoadProgress(float progress) {
  // 0.45 gives 0.5; 1.0 would give about 1.11 and is capped at 1.
  if (zw::ProgressBar* bar = progressBar_.Get()) bar->SetValue(std::min(1.0f, progress / kReadyProgress));
}

ZW_REGISTER_COMPONENT(SceneLoadProgress);
