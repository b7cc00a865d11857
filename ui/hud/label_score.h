#pragma once
// The running score, "Score " followed by the number. The shown value counts
// towards the real score by at most ceil(3000 * frame time) a frame, up or
// down, and never passes it. At game over it swaps the play panel for the
// game-over panel.
#include <string>

#include "core/player_state.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/registry.h"
#include "scoring/player_score.h"
#include "ui/display_widget.h"
#include "ui/manager_ref.h"

class LabelScore : public DisplayWidget {
 public:
  static constexpr int kPointsPerSecond = 3000;
  static constexpr size_t kTextCapacity = 100;

  zw::Handle<zw::GameObject> panelPlay;      // hidden at game over
  zw::Handle<zw::GameObject> panelGameOver;  // shown at game over
  // Rebuilt in place for every text, so counting allocates nothing.
  std::string labelText;
  int score = 0;        // the value shown
  int scoreTarget = 0;  // the value the shown one moves towards

  void SetLabel() override { SetScoreLabel(); }
  void SetScoreLabel();

  void OnScoreChange(int newScore);
  void OnGameOver(bool won);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Update() override;

  static void Reflect(zw::FieldBuilder<LabelScore>& f) {
    f.Field("panelPlay", &LabelScore::panelPlay).Field("panelGameOver", &LabelScore::panelGameOver);
  }

 protected:
  bool ManagersPresent() override { return playerScore_.Get() != nullptr; }
  void AttachHandlers() override;

 private:
  // Shows the current score at once, without counting.
  void Resync();

  ManagerRef<PlayerScore> playerScore_;
  ManagerRef<PlayerState> playerState_;
};
