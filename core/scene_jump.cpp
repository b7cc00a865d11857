/*
 * Runs a timed change of scene in two steps. Start finds the panels, hides the start panel and
 * arms the countdown; Update runs it down and asks the PlayerScene for the load. While waiting_ is
 * false, Update does nothing.
 */
#include "core/scene_jump.h"

#include "common/extensions.h"
#include "core/player_scene.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/world.h"

void SceneJump::Start() {
  PlayerScene* manager = PlayerScene::Instance();
  if (!manager) {
    zw::log::Warning("SceneJump::Start, PlayerScene.Instance == null");
    return;
  }
  if (manager->GetScene() == PlayerScene::kMainScene) return;

  uiCamera_ = gameObject().world().FindWithTag("UI_Camera");
  panelStart_ = Extensions::Search(uiCamera_.Get(), "Panel - Start");
  panelLoading_ = Extensions::Search(uiCamera_.Get(), "Panel - Loading");
  if (zw::GameObject* start = panelStart_.Get()) start->SetActive(false);
  delayCount_ = delayBeforeLoad;
  waiting_ = true;
}

void SceneJump::Update() {
  if (!waiting_) return;
  // A delay of 3 at 0.5 per frame ends on the sixth Update; zero or less ends on the first.
  delayCount_ -= zw::Time::Get().deltaTime();
  if (delayCount_ > 0) return;
  // Cleared before the request, so the load is asked for only once.
  waiting_ = false;
  if (zw::GameObject* loading = panelLoading_.Get()) loading->SetActive(true);
  // Assets are reference-counted and freed with their scene: nothing to collect here.
  if (PlayerScene* manager = PlayerScene::Instance()) {
    manager->LoadSceneAsync(scene);
  } else {
    zw::log::Warning("SceneJump::Update, PlayerScene.Instance == null");
  }
}

ZW_REGISTER_COMPONENT(SceneJump);
