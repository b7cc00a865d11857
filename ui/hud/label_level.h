#pragma once
// The level being played: "Level " followed by its number.
#include <string>

#include "engine/registry.h"
#include "scoring/player_level.h"
#include "ui/display_widget.h"
#include "ui/manager_ref.h"

class LabelLevel : public DisplayWidget {
 public:
  int level = 0;           // the level shown
  std::string levelLabel;  // the last text shown

  void SetLabel() override;
  void OnLevelChange(int newLevel, int oldLevel);

  void Start() override;
  void OnEnable() override;

 protected:
  bool ManagersPresent() override { return playerLevel_.Get() != nullptr; }
  void AttachHandlers() override;

 private:
  void ReadLevel();

  ManagerRef<PlayerLevel> playerLevel_;
};
