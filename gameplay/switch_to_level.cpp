/*
 * Moves play from one level to another by switching objects found by tag and name. A level change
 * runs UpdateTargets at once, which swaps the active objects and gives the camera its new
 * viewpoint. The score texts follow later: updateHUDs_ is set here or when play begins, and the
 * next Update consumes it. Start, OnEnable, OnDisable and OnDestroy share one guarded pair of
 * subscribe and unsubscribe calls, so they may overlap.
 */
#include "gameplay/switch_to_level.h"

#include <string>

#include "common/extensions.h"
#include "core/player_state.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"
#include "gameplay/third_person_camera.h"
#include "gameplay/toss.h"
#include "scoring/player_level.h"
#include "common/ui_follow_target.h"

namespace {

// A name that is not found is skipped, so a level may have fewer than kMaxTargets volumes.
void SetActiveIfFound(zw::GameObject* root, const std::string& name, bool active) {
  if (zw::GameObject* o = Extensions::Search(root, name)) o->SetActive(active);
}

void ReanchorFloatingText(zw::GameObject& anchor) {
  if (UIFollowTarget* follow = anchor.GetComponent<UIFollowTarget>()) follow->SetTarget();
}

}  // namespace

void SwitchToLevel::Start() {
  // From here on OnEnable may subscribe; before this it leaves the first subscription to Start.
  started_ = true;
  zw::World& world = zw::World::Get();
  if (zw::GameObject* main = world.FindWithTag("MainCamera")) thirdPersonCamera_ = main->GetComponent<ThirdPersonCamera>();
  uiCamera_ = world.FindWithTag("UI_Camera");
  RegisterCallBacks();
  // A level chosen while the scene was starting (before this listened) gets
  // the same game as one chosen later.
  if (PlayerLevel* level = PlayerLevel::Instance(); level && level->GetLevel() > 0) UpdateTargets();
}

void SwitchToLevel::OnEnable() {
  if (started_) RegisterCallBacks();
}

void SwitchToLevel::OnDisable() { UnRegisterCallBacks(); }
void SwitchToLevel::OnDestroy() { UnRegisterCallBacks(); }

void SwitchToLevel::RegisterCallBacks() {
  // Start and OnEnable can both get here, and a second pass would deliver each event twice. If
  // either manager is missing, nothing is subscribed and registered_ stays false, so a later
  // enable can try again.
  if (registered_) return;
  PlayerLevel* level = PlayerLevel::Instance();
  PlayerState* state = PlayerState::Instance();
  if (!level || !state) return;
  subscriptions_.Listen(level, level->onLevelChange, this, &SwitchToLevel::OnLevelChange);
  subscriptions_.Listen(state, state->onGameReset, this, &SwitchToLevel::OnGameReset);
  subscriptions_.Listen(state, state->onGamePlaying, this, &SwitchToLevel::OnGamePlaying);
  registered_ = true;
}

void SwitchToLevel::UnRegisterCallBacks() {
  // Being disabled and then destroyed calls this twice; the second call ends here.
  if (!registered_) return;
  registered_ = false;
  subscriptions_.Clear();
}

// Both arguments go unused: UpdateTargets reads the current level itself, which lets Start call it
// too.
void SwitchToLevel::OnLevelChange(int newLevel, int oldLevel) { UpdateTargets(); }

void SwitchToLevel::OnGamePlaying() { updateHUDs_ = true; }

void SwitchToLevel::Update() {
  if (!updateHUDs_) return;
  // Cleared before the work, so several requests within one frame cost a single update.
  updateHUDs_ = false;
  UpdateHUDs();
}

void SwitchToLevel::OnGameReset() {
  zw::GameObject* hitTarget = zw::World::Get().FindWithTag("HitTarget");
  // The toss controller is looked for on the hit target's direct parent; without one the reset
  // does nothing here.
  if (!hitTarget || !hitTarget->parent()) return;
  if (Toss* toss = hitTarget->parent()->GetComponent<Toss>()) toss->Reset();
}

void SwitchToLevel::UpdateTargets() {
  PlayerLevel* level = PlayerLevel::Instance();
  if (!level) return;
  zw::World& world = zw::World::Get();
  const int current = level->GetLevel();

  zw::GameObject* oldToss = nullptr;
  zw::GameObject* oldRoot = nullptr;
  // The old level is reached upwards from its hit target: the parent is the toss object, the
  // grandparent the level root. This must come before the new level is activated, since the tag
  // could then match the new target.
  if (zw::GameObject* oldHitTarget = world.FindWithTag("HitTarget")) {
    oldToss = oldHitTarget->parent();
    oldRoot = oldToss ? oldToss->parent() : nullptr;
  }

  zw::GameObject* nextLevel = world.FindWithTag("Level_" + std::to_string(current));
  if (!nextLevel) {
    zw::log::Warning("Warning: nextLevel == null");
    // Leaves before anything is switched off, so a number without a "Level_N" object keeps the old
    // level in play.
    return;
  }

  // Old off, then new on. If both are the same level, the reverse order would end with its objects
  // inactive.
  if (oldToss) oldToss->SetActive(false);
  if (oldRoot)
    for (int i = 1; i <= kMaxTargets; ++i) SetActiveIfFound(oldRoot, "TossTarget" + std::to_string(i), false);

  SetActiveIfFound(nextLevel, "Toss", true);
  for (int i = 1; i <= kMaxTargets; ++i) SetActiveIfFound(nextLevel, "TossTarget" + std::to_string(i), true);

  // The handle is empty if no camera was found at Start or if that camera is gone, so it is looked
  // up again.
  if (!thirdPersonCamera_.Get()) {
    if (zw::GameObject* main = world.FindWithTag("MainCamera")) thirdPersonCamera_ = main->GetComponent<ThirdPersonCamera>();
  }
  if (ThirdPersonCamera* camera = thirdPersonCamera_.Get())
    camera->SetCameraPositionAndLookAt(Extensions::Search(nextLevel, "HitTarget"));
  // The floating points follow the volumes now active (on the next frame,
  // once the camera has taken the new viewpoint).
  updateHUDs_ = true;
}

void SwitchToLevel::UpdateHUDs() {
  // Looked up again when the handle is empty, as the interface camera may not have been there at
  // Start.
  if (!uiCamera_.Get()) uiCamera_ = zw::World::Get().FindWithTag("UI_Camera");
  zw::GameObject* ui = uiCamera_.Get();
  if (!ui) return;
  for (int i = 1; i <= kMaxTargets; ++i)
    if (zw::GameObject* anchor = Extensions::Search(ui, "PointsTextTarget" + std::to_string(i)))
      ReanchorFloatingText(*anchor);
}

ZW_REGISTER_COMPONENT(SwitchToLevel);
