#include "ui/menus/on_back_key_click.h"

#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/lookup.h"
#include "ui/back_key.h"

void OnBackKeyClick::Update() {
  zw::Button* button = zw::FindButton(gameObject());
  if (!button || !button->isEnabled || !button->IsShown()) return;
  if (backKey_.Pressed()) button->Click();
}

ZW_REGISTER_COMPONENT(OnBackKeyClick);
