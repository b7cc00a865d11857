/*
 * Passes this component's enable and disable calls on to another object; a handle that yields null
 * is skipped.
 */
#include "scenery/on_enable_disable_mirror.h"

#include "engine/game_object.h"

void OnEnableDisableMirror::OnEnable() {
  if (zw::GameObject* o = objectToMirrorState.Get()) o->SetActive(true);
}

void OnEnableDisableMirror::OnDisable() {
  if (zw::GameObject* o = objectToMirrorState.Get()) o->SetActive(false);
}

ZW_REGISTER_COMPONENT(OnEnableDisableMirror);
