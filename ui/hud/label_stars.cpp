#include "ui/hud/label_stars.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/button.h"
#include "engine/ui/lookup.h"

namespace {

std::optional<zw::SpriteShader> ResolveShader(const std::string& name, const char* fallback) {
  const std::string& wanted = name.empty() ? std::string(fallback) : name;
  std::optional<zw::SpriteShader> shader = zw::SpriteShaderFromName(wanted);
  if (!shader) zw::log::Warning("LabelStars::Awake, unknown shader '" + wanted + "'");
  return shader;
}

// Every active sprite on an object and below it.
void SetShaderBelow(zw::GameObject& object, zw::SpriteShader shader) {
  if (!object.activeInHierarchy()) return;
  // Walks the components in place: this runs on every score change.
  for (auto& c : object.components())
    if (auto* sprite = dynamic_cast<zw::Sprite*>(c.get()); sprite && sprite->enabled()) sprite->shader = shader;
  for (int i = 0; i < object.childCount(); ++i) SetShaderBelow(*object.GetChild(i), shader);
}

}  // namespace

const char* LabelStars::StarsText(int rating, bool popStars) {
  switch (rating) {
    case -1: return "[c][808080]:#[/c]";
    case 0: return popStars ? "" : "[c][808080]:*:*:*[/c]";
    case 1: return popStars ? "[c][FFFF00]:*[/c]" : "[c][FFFF00]:*[808080]:*:*[/c]";
    case 2: return popStars ? "[c][FFFF00]:*:*[/c]" : "[c][FFFF00]:*:*[808080]:*[/c]";
    case 3: return "[c][FFFF00]:*:*:*[/c]";
    default: return "[c][FF0000]???[/c]";  // -2: beyond the scene's levels
  }
}

void LabelStars::Awake() {
  DisplayWidget::Awake();
  enabledShader_ = ResolveShader(shaderEnabled, zw::kShaderTransparentColored);
  disabledShader_ = ResolveShader(shaderDisabled, zw::kShaderTransparentGreyScale);
}

bool LabelStars::ManagersPresent() { return playerScore_.Get() && playerLevel_.Get() && highscores_.Get(); }

void LabelStars::AttachHandlers() {
  PlayerScore* ps = playerScore_.Get();
  Listen(ps, ps->onScoreChange, this, &LabelStars::OnScoreChange);
  Listen(ps, ps->onHighScoreChange, this, &LabelStars::OnHighScoreChange);
  Listen(ps, ps->onScoreMaxChange, this, &LabelStars::OnScoreMaxChange);
  Listen(ps, ps->onLockedChange, this, &LabelStars::OnLockedChange);  // a level opened by an unlock
  PlayerLevel* pl = playerLevel_.Get();
  Listen(pl, pl->onLevelChange, this, &LabelStars::OnLevelChange);
  HighscoresAzure* hs = highscores_.Get();
  Listen(hs, hs->onHighscoresRefreshed, this, &LabelStars::OnHighscoresRefreshed);
}

int LabelStars::Rating(PlayerScore& ps) const {
  if (level == -1) return ps.GetHighStarRatingForLevel();
  if (level == 0) return ps.GetLastStarRating();
  return ps.GetHighStarRatingForLevel(level);
}

void LabelStars::SetLabel() {
  starsLabel.clear();
  PlayerScore* ps = playerScore_.Get();
  if (!ps) return;
  stars = Rating(*ps);
  starsLabel = StarsText(stars, popStars);
  ShowText(starsLabel);
  ApplyLocked(Locked(stars));
}

void LabelStars::ApplyLocked(bool locked) {
  zw::GameObject* parent = gameObject().parent();
  if (!parent) return;
  // Only a level button is the level's own: on a panel (the play panel's
  // rating of the current level) nothing is locked or greyed.
  zw::Button* button = zw::FindButton(*parent);
  if (!button) return;
  // A level button beyond the scene's levels has no level to offer.
  if (stars == -2) {
    parent->SetActive(false);
    return;
  }
  button->isEnabled = !locked;
  if (enabledShader_ && disabledShader_) SetShaderBelow(*parent, locked ? *disabledShader_ : *enabledShader_);
}

ZW_REGISTER_COMPONENT(LabelStars);
