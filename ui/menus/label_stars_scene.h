#pragma once
// The stars collected in a scene, on its scene button: a yellow star and
// "12/27", or a grey padlock while the scene is locked. The button on the
// parent object can be pressed exactly when the scene is open. Rebuilt each
// time the label is shown (the scene menu opening).
#include <string>

#include "engine/registry.h"
#include "scoring/player_score.h"
#include "ui/label_widget.h"
#include "ui/manager_ref.h"

class LabelStarsScene : public LabelWidget {
 public:
  // The most stars a scene can hold (nine levels of three).
  static constexpr int kSceneStars = 27;

  int scene = 1;
  std::string starsLabel;
  int stars = -2;

  // The text for a scene rating (-1: locked).
  static std::string StarsText(int rating);

  void SetLabel() override;

  static void Reflect(zw::FieldBuilder<LabelStarsScene>& f) { f.Field("scene", &LabelStarsScene::scene); }

 private:
  ManagerRef<PlayerScore> playerScore_;
};
