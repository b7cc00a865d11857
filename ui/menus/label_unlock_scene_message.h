#pragma once
// Tells how many stars a locked scene still waits for: below eight empty
// lines (so it sits under the scene button's picture), "You need more",
// "stars to unlock" and the stars collected so far out of those needed.
// Empty once the scene is open. Rebuilt each time the label is shown.
#include <string>

#include "engine/registry.h"
#include "scoring/player_score.h"
#include "ui/label_widget.h"
#include "ui/manager_ref.h"

class LabelUnlockSceneMessage : public LabelWidget {
 public:
  int scene = 2;

  static std::string MessageText(int current, int total);

  void SetLabel() override;

  static void Reflect(zw::FieldBuilder<LabelUnlockSceneMessage>& f) {
    f.Field("scene", &LabelUnlockSceneMessage::scene);
  }

 private:
  ManagerRef<PlayerScore> playerScore_;
};
