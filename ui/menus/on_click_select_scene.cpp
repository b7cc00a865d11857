/*
 * Starts an asynchronous scene load from a debounced press, after switching panels and noting the
 * level wanted on arrival.
 */
#include "ui/menus/on_click_select_scene.h"

#include "core/player_scene.h"
#include "engine/log.h"
#include "ui/menus/level_on_arrival.h"

void OnClickSelectScene::OnClick() {
  if (!debounce_.Accept(kDebounceSeconds)) return;
  PlayerScene* manager = PlayerScene::Instance();
  if (!manager) {
    zw::log::Warning("OnClickSelectScene::OnClick, no PlayerScene; scene " + std::to_string(scene) + " not loaded");
    return;
  }
  SwitchPanels(loading, hide);
  // Requested before the load starts, so the wish is already in place when the scene arrives.
  LevelOnArrival::Request(level);
  manager->LoadSceneAsync(scene);
}

ZW_REGISTER_COMPONENT(OnClickSelectScene);
