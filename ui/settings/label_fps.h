#pragma once
// The frame counter: "FPS 58", once a second while the counter is on, and
// empty at once when it is switched off.
#include <string>

#include "core/player_scene.h"
#include "engine/registry.h"
#include "ui/display_widget.h"
#include "ui/manager_ref.h"

class LabelFps : public DisplayWidget {
 public:
  float fps = -1;

  void SetLabel() override;
  void OnFpsChange(float newfps);

  void Awake() override;

 protected:
  bool ManagersPresent() override { return playerScene_.Get() != nullptr; }
  void AttachHandlers() override;

 private:
  void BuildText();
  ManagerRef<PlayerScene> playerScene_;
  std::string labelText_;
};
