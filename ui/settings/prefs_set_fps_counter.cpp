/*
 * Keeps a toggle and the stored frame-counter setting in step. SetState copies the setting to the
 * toggle, and OnStateChange writes it back and tells PlayerScene.
 */
#include "ui/settings/prefs_set_fps_counter.h"

#include "core/player_scene.h"
#include "engine/game_object.h"
#include "engine/prefs.h"

void PrefsSetFPSCounter::Start() {
  zw::Toggle* toggle = gameObject().GetComponent<zw::Toggle>();
  toggle_ = toggle;
  SetState();
  if (toggle) subscriptions_.Listen(toggle, toggle->onChange, this, &PrefsSetFPSCounter::OnStateChange);
  // Lets OnEnable refresh the toggle from now on; before Start there is no toggle_ to set.
  started = true;
}

void PrefsSetFPSCounter::OnEnable() {
  if (started) SetState();
}

void PrefsSetFPSCounter::SetState() {
  if (zw::Toggle* toggle = toggle_.Get()) toggle->Set(zw::Prefs::Get().GetInt(keyName, 0) > 0, false);
}

void PrefsSetFPSCounter::OnStateChange(bool value) {
  const zw::Toggle* reporting = zw::Toggle::current();
  zw::Prefs& prefs = zw::Prefs::Get();
  prefs.SetInt(keyName, (reporting ? reporting->value : value) ? 1 : 0);
  prefs.Save();
  // SetFpsCounter is given no value, so the new state is stored first.
  if (PlayerScene* scene = PlayerScene::Instance()) scene->SetFpsCounter();
}

ZW_REGISTER_COMPONENT(PrefsSetFPSCounter);
