#include "core/player_singleton.h"

#include "engine/game_object.h"
#include "engine/platform.h"
#include "engine/world.h"

zw::Handle<PlayerSingleton> PlayerSingleton::instance_;

void PlayerSingleton::Awake() {
  PlayerSingleton* existing = Instance();
  if (existing && &existing->gameObject() != &gameObject()) {
    if (showTestModeDialogs)
      zw::Platform::Get().ShowMessageBox("PlayerSingleton", "PlayerSingleton::Awake, Instance != null");
    // The world marks the object as being destroyed at once, so the
    // components after this one on it do not wake up.
    gameObject().world().Destroy(&gameObject());
    return;
  }
  if (showTestModeDialogs) zw::Platform::Get().ShowMessageBox("PlayerSingleton", "PlayerSingleton::Awake");
  instance_ = this;
  // Only roots survive scene loads; the world moves a child up to the roots.
  gameObject().world().DontDestroyOnLoad(&gameObject());
}

ZW_REGISTER_COMPONENT(PlayerSingleton);
