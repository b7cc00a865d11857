#include "ui/menus/on_click_navigate_to_level.h"

#include "core/player_scene.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/ui/icon.h"
#include "engine/ui/lookup.h"
#include "scoring/player_score.h"

namespace {

// The first label on the object or below it, depth first, shown or not (the
// arrows wake up inside hidden panels).
template <class T>
T* FirstBelow(zw::GameObject& o) {
  if (T* found = o.GetComponent<T>()) return found;
  for (int i = 0; i < o.childCount(); ++i)
    if (T* found = FirstBelow<T>(*o.GetChild(i))) return found;
  return nullptr;
}

}  // namespace

void OnClickNavigateToLevel::Awake() {
  DisplayWidget::Awake();
  zw::Button* button = zw::FindButton(gameObject());
  uiButton_ = button;
  if (button) clicks_.Listen(button, button->onClick, this, &OnClickNavigateToLevel::OnClick);
  zw::Label* label = FirstBelow<zw::Label>(gameObject());
  uiLabel_ = label;
  if (label) stringLabel = label->text();
  uiIcon_ = FirstBelow<zw::Icon>(gameObject());
}

void OnClickNavigateToLevel::OnDestroy() {
  DisplayWidget::OnDestroy();
  clicks_.Clear();
}

void OnClickNavigateToLevel::AttachHandlers() {
  PlayerLevel* pl = playerLevel_.Get();
  Listen(pl, pl->onLevelChange, this, &OnClickNavigateToLevel::OnLevelChange);
  // A lock that changes while the arrow is shown (a rewarded ad opening the
  // next level) changes what the next arrow offers.
  if (PlayerScore* ps = playerScore_.Get())
    Listen(ps, ps->onLockedChange, this, &OnClickNavigateToLevel::OnLockedChange);
}

void OnClickNavigateToLevel::OnEnable() {
  // A countdown left over from before the arrow was hidden must not swallow the first press.
  debounceCountDown = 0;
  DisplayWidget::OnEnable();
}

void OnClickNavigateToLevel::Update() {
  if (debounceCountDown > 0) debounceCountDown -= zw::Time::Get().deltaTime();
}

void OnClickNavigateToLevel::SetButton() {
  PlayerLevel* pl = playerLevel_.Get();
  zw::Button* button = uiButton_.Get();
  if (!pl || !button) return;
  const int level = pl->GetLevel();
  bool enabled = false;
  if (navigateBack) {
    PlayerScene* scene = PlayerScene::Instance();
    enabled = level > ((scene && scene->GetTestMode()) ? 0 : 1);
  } else {
    // A locked next level is not offered: the arrows step between open levels.
    PlayerScore* ps = playerScore_.Get();
    enabled = level < pl->GetMaxLevel() && !(ps && level >= 1 && ps->GetHighStarRatingForLevel(level + 1) == -1);
  }
  button->isEnabled = enabled;
  if (zw::Label* label = uiLabel_.Get()) label->SetText(enabled ? std::string_view(stringLabel) : std::string_view());
  // An arrow icon fades when there is no level that way.
  if (zw::Icon* icon = uiIcon_.Get()) icon->alpha = enabled ? 1.0f : 0.25f;
}

void OnClickNavigateToLevel::OnClick() {
  if (debounceCountDown > 0) return;
  debounceCountDown = kDebounceSeconds;
  PlayerLevel* pl = playerLevel_.Get();
  if (!pl) return;
  const int before = pl->GetLevel();
  pl->AdjustLevel(navigateBack ? -1 : 1);
  if (pl->GetLevel() != before) SwitchPanels(show, hide);
}

ZW_REGISTER_COMPONENT(OnClickNavigateToLevel);
