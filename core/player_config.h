#pragma once
// The device profile: is this a television box, a mobile device, and is a
// game controller connected. The TV answer is taken once when the component
// wakes up; controllers are polled once per second of game time while it is
// enabled.
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"
#include "engine/routine.h"

class PlayerConfig : public zw::Component {
 public:
  // The live instance; when none is known yet, the first PlayerConfig among
  // the loaded (active) objects, or nullptr.
  static PlayerConfig* Instance();

  bool IsAndroidTV() const { return isAndroidTV_; }
  bool GameControllerConnected() const { return gameControllerConnected_; }
  bool IsAppleTV() const;
  bool IsTV() const { return isAndroidTV_ || IsAppleTV(); }
  // The game's layouts are the mobile ones on every platform.
  bool IsMobileDevice() const { return true; }

  void DetectAndroidTV();
  zw::Routine CheckForGameControllers();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  static constexpr float kControllerPollSeconds = 1.0f;

 private:
  bool isAndroidTV_ = false;
  bool gameControllerConnected_ = false;
  static zw::Handle<PlayerConfig> instance_;
};
