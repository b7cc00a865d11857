#include "scoring/player_level.h"

#include <cstdint>
#include <string>

#include "core/player_scene.h"
#include "core/player_state.h"
#include "engine/analytics.h"
#include "engine/world.h"
#include "scoring/safe_int.h"

zw::Handle<PlayerLevel> PlayerLevel::instance_;

void PlayerLevel::Awake() {
  instance_ = this;
  SetMaxLevel();
}

void PlayerLevel::Start() {
  // A scene file's roots wake up one after another, so level roots placed
  // after this object were not there yet in Awake. By the first Start the
  // whole scene is in place; count again before any level can be chosen.
  SetMaxLevel();
}

PlayerState* PlayerLevel::playerState() { return playerState_.Get(); }

void PlayerLevel::SetMaxLevel() {
  int count = 0;
  if (zw::World* world = zw::World::Current()) {
    while (world->FindWithTag("Level_" + std::to_string(count + 1))) ++count;
  }
  maxLevel_ = count;
}

void PlayerLevel::SetLevel(int newLevel) {
  if (newLevel <= 0) return;
  if (newLevel > maxLevel_ && newLevel != kAlwaysAcceptedLevel) return;
  if (newLevel == level_) return;

  const int oldLevel = level_;
  level_ = newLevel;

  if (PlayerState* state = playerState()) state->AnalyticsSubmitQueueNow();
  // The scene number is part of the event; without a scene manager it reads 0.
  PlayerScene* scene = PlayerScene::Instance();
  zw::Analytics::Get().CustomEvent(
      "SetLevel", {{"Scene", int32_t{scene ? scene->GetScene() : 0}}, {"Level", int32_t{newLevel}}});

  onLevelChange.Raise(newLevel, oldLevel);
}

void PlayerLevel::AdjustLevel(int adjustAmount) {
  SetLevel(scoring::SaturatingAdd(level_, adjustAmount));
}

void PlayerLevel::SetLoadingProgress(float progress) {
  loadingProgress_ = progress;
  onLevelLoadProgress.Raise(progress);
}

ZW_REGISTER_COMPONENT(PlayerLevel);
