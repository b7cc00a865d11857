#pragma once
// The toss items left in the game: the number followed by " items" (also for
// one item, and for none).
#include <string>

#include "engine/registry.h"
#include "scoring/player_score.h"
#include "ui/display_widget.h"
#include "ui/manager_ref.h"

class LabelTossItems : public DisplayWidget {
 public:
  std::string tossItemsLabel;  // the last text shown

  void SetLabel() override;
  // The count is asked again from the score keeper; the argument is not used.
  void OnTossItemsChange(int tossItemsLeft) { SetLabel(); }

 protected:
  bool ManagersPresent() override { return playerScore_.Get() != nullptr; }
  void AttachHandlers() override;

 private:
  ManagerRef<PlayerScore> playerScore_;
};
