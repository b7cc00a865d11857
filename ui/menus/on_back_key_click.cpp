#include "ui/menus/on_back_key_click.h"

#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/lookup.h"
#include "engine/ui/message_box.h"
#include "engine/ui/ui_system.h"
#include "ui/back_key.h"

namespace {
// A modal box is shown and the object is not part of it.
bool BeneathModal(const zw::GameObject& object) {
  const zw::UiSystem* ui = zw::UiSystem::Current();
  const zw::MessageBox* modal = ui ? ui->modal() : nullptr;
  if (!modal) return false;
  for (const zw::GameObject* o = &object; o; o = o->parent())
    if (o == &modal->gameObject()) return false;
  return true;
}
}  // namespace

void OnBackKeyClick::Update() {
  zw::Button* button = zw::FindButton(gameObject());
  if (!button || !button->isEnabled || !button->IsShown()) return;
  // The box on top takes the key, as it takes every press.
  if (backKey_.Pressed() && !BeneathModal(gameObject())) button->Click();
}

ZW_REGISTER_COMPONENT(OnBackKeyClick);
