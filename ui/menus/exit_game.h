#pragma once
// Quits the application on the back key (Escape, the system back key on
// Android) or a game controller's back button (joystick button 1), in the
// first frame either goes down; there is no confirmation. The analytics
// submission mark is set just before quitting.
#include "engine/component.h"
#include "engine/registry.h"

class ExitGame : public zw::Component {
 public:
  static constexpr int kBackJoystickButton = 1;

  void Quit();
  void Update() override;
};
