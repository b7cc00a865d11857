#pragma once
// The next-level button of the game-over card: enabled exactly when the
// level after the current one exists in the scene and is open. Re-checked
// on every enabling, when a lock may have changed, when the level changes
// and when online high scores arrive.
#include "engine/handle.h"
#include "engine/registry.h"
#include "engine/ui/button.h"
#include "online/highscores_azure.h"
#include "scoring/player_level.h"
#include "scoring/player_score.h"
#include "ui/display_widget.h"
#include "ui/manager_ref.h"

class EnableNextLevelButton : public DisplayWidget {
 public:
  void SetButton();
  void OnLockedChange() { SetButton(); }
  void OnLevelChange(int newLevel, int oldLevel) { SetButton(); }
  void OnHighscoresRefreshed() { SetButton(); }

  void SetLabel() override { SetButton(); }
  void Awake() override;

 protected:
  bool ManagersPresent() override { return playerScore_.Get() && playerLevel_.Get() && highscores_.Get(); }
  void AttachHandlers() override;

 private:
  zw::Handle<zw::Button> uiButton_;
  ManagerRef<PlayerScore> playerScore_;
  ManagerRef<PlayerLevel> playerLevel_;
  ManagerRef<HighscoresAzure> highscores_;
};
