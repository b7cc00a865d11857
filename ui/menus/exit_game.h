#pragma once
// Quits the application on the back key (Escape, the system back key on
// Android) or a game controller's back button (joystick button 1), in the
// first frame either goes down (not in the frame it was shown in, so the
// press of a Back button that led here does not quit too); there is no
// confirmation. Placed only where quitting is what the
// back key means: the main page and the prompts that take its place. The analytics
// submission mark is set just before quitting.
#include "engine/component.h"
#include "engine/registry.h"
#include "ui/back_key.h"

class ExitGame : public zw::Component {
 public:
  static constexpr int kBackJoystickButton = 1;

  void Quit();
  // Sets the analytics submission mark and ends the application.
  static void QuitApplication();
  void OnEnable() override { backKey_.Arm(); }
  void Update() override;

 private:
  ui_back_key::Gate backKey_;
};
