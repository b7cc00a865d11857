/*
 * Swaps the start panel for the loading panel on a click, hands the scene number to PlayerScene
 * and then hides the clicked button.
 */
#include "ui/menus/on_click_play_scene.h"

#include "common/extensions.h"
#include "core/player_scene.h"
#include "engine/log.h"
#include "engine/world.h"

void OnClickPlayScene::OnClick() {
  PlayerScene* manager = PlayerScene::Instance();
  // Tested before any panel changes, so a failed click leaves the start panel usable.
  if (!manager) {
    zw::log::Warning("OnClickPlayScene::OnClick, no PlayerScene; nothing loaded");
    return;
  }
  zw::GameObject* ui = zw::World::Get().FindWithTag("UI_Camera");
  if (zw::GameObject* start = Extensions::Search(ui, "Panel - Start")) start->SetActive(false);
  if (zw::GameObject* loading = Extensions::Search(ui, "Panel - Loading")) loading->SetActive(true);
  manager->LoadSceneAsync(scene);
  gameObject().SetActive(false);  // one click, one load
}

ZW_REGISTER_COMPONENT(OnClickPlayScene);
