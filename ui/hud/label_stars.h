#pragma once
// A star rating drawn with the label symbols: gold stars earned, grey ones
// not, a grey padlock for a locked level and a red "???" for a level beyond
// the scene's levels.
//
//   level -1  best rating of the current level
//   level  0  rating of the game just played (the game-over panel)
//   level  n  best rating of level n of the current scene (the level menu)
//
// With popStars only the earned stars are drawn. On a level button (the
// widget's parent carries a Button) a locked rating disables the button, and
// the pictures below the parent switch to the greyscale shader; a level
// beyond the scene's levels hides the button. Elsewhere (the play panel) the
// rating changes nothing but the text.
#include <optional>
#include <string>

#include "engine/registry.h"
#include "engine/ui/sprite.h"
#include "online/highscores_azure.h"
#include "scoring/player_level.h"
#include "scoring/player_score.h"
#include "ui/display_widget.h"
#include "ui/manager_ref.h"

class LabelStars : public DisplayWidget {
 public:
  int level = -1;
  bool popStars = false;
  // Shader names of an open and of a locked level's pictures; empty: the
  // colour-tinted one and its greyscale variant.
  std::string shaderEnabled;
  std::string shaderDisabled;
  int stars = -2;          // the rating last shown
  std::string starsLabel;  // the last text shown

  // The text of a rating (see the table in the .cpp), and whether it means locked.
  static const char* StarsText(int rating, bool popStars);
  static bool Locked(int rating) { return rating < 0; }

  void SetLabel() override;

  void OnScoreChange(int newScore) { SetLabel(); }
  void OnHighScoreChange(int newHighScore) { SetLabel(); }
  void OnScoreMaxChange(int newScoreMax) { SetLabel(); }
  void OnLevelChange(int newLevel, int oldLevel) { SetLabel(); }
  void OnHighscoresRefreshed() { SetLabel(); }
  void OnLockedChange() { SetLabel(); }

  void Awake() override;

  static void Reflect(zw::FieldBuilder<LabelStars>& f) {
    f.Field("level", &LabelStars::level)
        .Field("popStars", &LabelStars::popStars)
        .Field("shaderEnabled", &LabelStars::shaderEnabled)
        .Field("shaderDisabled", &LabelStars::shaderDisabled);
  }

 protected:
  bool ManagersPresent() override;
  void AttachHandlers() override;

 private:
  int Rating(PlayerScore& ps) const;
  // Locks or opens the level button on the parent and its pictures.
  void ApplyLocked(bool locked);

  std::optional<zw::SpriteShader> enabledShader_;
  std::optional<zw::SpriteShader> disabledShader_;
  ManagerRef<PlayerScore> playerScore_;
  ManagerRef<PlayerLevel> playerLevel_;
  ManagerRef<HighscoresAzure> highscores_;
};
