#include "core/player_config.h"

#include "engine/log.h"
#include "engine/manager_ref.h"
#include "engine/platform.h"

zw::Handle<PlayerConfig> PlayerConfig::instance_;

PlayerConfig* PlayerConfig::Instance() { return zw::FindCached(instance_); }

bool PlayerConfig::IsAppleTV() const { return zw::Platform::Get().IsTvOS(); }

void PlayerConfig::DetectAndroidTV() {
  // The platform layer asks the Android UI mode service on Android builds
  // (and answers false elsewhere unless a TV layout is forced for testing).
  isAndroidTV_ = zw::Platform::Get().IsAndroidTV();
}

void PlayerConfig::Awake() {
  instance_ = this;
  DetectAndroidTV();
  gameControllerConnected_ = false;
}

void PlayerConfig::OnEnable() {
  // Polling lives while the object is active; a re-enabled profile polls again.
  StartRoutine(CheckForGameControllers());
}

void PlayerConfig::OnDisable() { StopAllRoutines(); }

zw::Routine PlayerConfig::CheckForGameControllers() {
  for (;;) {
    // Only the number of joysticks counts: unnamed ones are controllers too.
    const bool any = !zw::Platform::Get().GetJoystickNames().empty();
    if (!gameControllerConnected_ && any) {
      gameControllerConnected_ = true;
      zw::log::Info("Game Controller Connected");
    } else if (gameControllerConnected_ && !any) {
      gameControllerConnected_ = false;
      zw::log::Info("Game Controller Disconnected");
    }
    co_await zw::WaitSeconds{kControllerPollSeconds};
  }
}

ZW_REGISTER_COMPONENT(PlayerConfig);
