/*
 * Keeps one pending level in a static, which outlives a scene change, and turns it into a button
 * click in Update.
 */
#include "ui/menus/level_on_arrival.h"

#include <string>

#include "common/click_handler.h"
#include "common/extensions.h"
#include "engine/game_object.h"
#include "engine/log.h"

// 0 means no request is pending.
int LevelOnArrival::requested_ = 0;

void LevelOnArrival::Update() {
  if (requested_ <= 0) return;
  const int level = requested_;
  // Cleared before the search, so a missing button warns once and not every frame.
  requested_ = 0;
  zw::GameObject* button = Extensions::Search(&gameObject(), "Level " + std::to_string(level));
  if (!button) {
    zw::log::Warning("LevelOnArrival: no button for level " + std::to_string(level) + "; staying on the level menu");
    return;
  }
  for (ClickHandler* handler : button->GetComponents<ClickHandler>()) handler->OnClick();
}

ZW_REGISTER_COMPONENT(LevelOnArrival);
