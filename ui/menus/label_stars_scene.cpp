/*
 * Shows a scene's star rating and sets the parent's button from the same value, so the two agree.
 */
#include "ui/menus/label_stars_scene.h"

#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/lookup.h"

std::string LabelStarsScene::StarsText(int rating) {
  // Only -1 gives the padlock; a rating of 0 is an open scene and reads "0/27".
  if (rating == -1) return "[c][808080]:#[-][/c]";
  return "[c][FFFF00]:*[-][/c] " + std::to_string(rating) + "/" + std::to_string(kSceneStars);
}

void LabelStarsScene::SetLabel() {
  starsLabel.clear();
  PlayerScore* ps = playerScore_.Get();
  if (!ps) return;
  stars = ps->GetStarRatingForScene(scene);
  starsLabel = StarsText(stars);
  ShowText(starsLabel);
  // Without a parent or button only the text changes.
  if (zw::GameObject* parent = gameObject().parent())
    if (zw::Button* button = zw::FindButton(*parent)) button->isEnabled = stars != -1;
}

ZW_REGISTER_COMPONENT(LabelStarsScene);
