#pragma once
// Which level of the current scene is being played, and how many the scene
// holds. Levels sit side by side in one scene, each a subtree whose root is
// tagged "Level_" + its number (1, 2, ...). Changing the level loads nothing:
// listeners of onLevelChange (the score keeper, the level switcher) react.
#include "engine/component.h"
#include "engine/event.h"
#include "engine/handle.h"
#include "engine/manager_ref.h"
#include "engine/registry.h"

class PlayerState;

class PlayerLevel : public zw::Component {
 public:
  // Level 10 is accepted in every scene, also where fewer levels exist.
  static constexpr int kAlwaysAcceptedLevel = 10;

  // The live instance (the latest to wake up), or nullptr.
  static PlayerLevel* Instance() { return instance_.Get(); }

  // (newLevel, oldLevel)
  zw::Event<int, int> onLevelChange;
  zw::Event<float> onLevelLoadProgress;

  int GetLevel() const { return level_; }
  int GetMaxLevel() const { return maxLevel_; }

  // Counts the active roots tagged Level_1, Level_2, ... up to the first gap.
  void SetMaxLevel();
  // Ignored unless 1 <= newLevel <= maxLevel (or newLevel is 10), and when it
  // is the current level. Otherwise stores it, marks the analytics time,
  // sends "SetLevel" and raises onLevelChange.
  void SetLevel(int newLevel);
  void AdjustLevel(int adjustAmount);

  float LoadingProgress() const { return loadingProgress_; }
  void SetLoadingProgress(float progress);
  bool Loading() const { return loadingProgress_ < 1.0f; }

  void Awake() override;
  void Start() override;

  PlayerState* playerState();

 private:
  int level_ = 0;
  int maxLevel_ = 1;
  float loadingProgress_ = 100.0f;
  zw::ManagerRef<PlayerState> playerState_;

  static zw::Handle<PlayerLevel> instance_;
};
