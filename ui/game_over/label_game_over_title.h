#pragma once
// The game-over panel's title: "You Won!" when the game earned at least one
// star, otherwise "Try Again". It listens to nothing; it is rebuilt at its
// first start and on every enabling after that.
#include <string>

#include "engine/registry.h"
#include "scoring/player_score.h"
#include "ui/label_widget.h"
#include "ui/manager_ref.h"

class LabelGameOverTitle : public LabelWidget {
 public:
  std::string label;  // the last text shown

  void SetLabel() override;

 private:
  ManagerRef<PlayerScore> playerScore_;
};
