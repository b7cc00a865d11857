#pragma once
// The rewarded-ad button. Whenever its screen is shown, the level changes, a
// level has finished loading, a game ends or the ad networks' state changes,
// it works out what an ad would earn now: unlocking the current level (on a
// button set to do so), unlocking the next level (after attemptsToUnlockNext
// plays of this one), or a bonus of bonusScoreAmount points on the game's
// score (from the third play, when it would beat the high score). It can be
// pressed only while a network has an ad ready and something is on offer,
// shows what the ad earns ("!> => :G" unlock, "!> => +500" bonus) and pulses;
// otherwise it is disabled with an empty caption and still.
//
// When an ad has been watched to the end it grants its reward once. The
// reward belongs to the level the ad was asked for on: when the level has
// changed meanwhile, an unlock opens the level offered and a bonus raises
// that level's high score, never the score of the game being played now.
// A button hidden while its ad plays (the game-over card leaves as the level
// changes) still hears how the ad ended and grants the reward then.
//
// In test mode its status, log and summary labels show the manager's status
// text, log text and a line of every network's initialised and ready flags.
#include <string>

#include "common/click_handler.h"
#include "engine/handle.h"
#include "engine/manager_ref.h"
#include "engine/registry.h"
#include "engine/subscriptions.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"

class ButtonPlayAnimate;
class PlayerAds;
class PlayerLevel;
class PlayerScene;
class PlayerScore;
class PlayerState;

class OnClickPlayAds : public ClickHandler {
 public:
  static constexpr const char* adsBonusScore = "!> => +500";
  static constexpr const char* adsUnlockLevel = "!> => :G";

  zw::Handle<zw::Label> adsStatusLabel;
  zw::Handle<zw::Label> adsLogLabel;
  zw::Handle<zw::Label> adsSummaryLabel;
  bool unlockCurrentLevel = false;
  int attemptsToUnlockNext = 5;
  int bonusScoreAmount = 500;

  zw::Handle<zw::Button> uiButton;
  zw::Handle<zw::Label> uiLabel;
  zw::Handle<ButtonPlayAnimate> buttonPlayAnimate;

  bool started = false;
  bool registered = false;
  bool testMode = false;
  bool refreshButton = false;
  bool adFinished = false;
  bool allowBonusScore = false;
  bool allowBonusPlayed = false;
  bool allowUnlockNextPlayed = false;
  bool levelDoneLoading = false;
  std::string adsPlayReason = "<init>";

  void OnClick() override;
  void SetButton();
  void ClearLabels();

  void OnLevelChange(int newLevel, int oldLevel) { refreshButton = true; }
  void OnGameOver(bool won) { refreshButton = true; }
  void OnAdStatusChanged() { refreshButton = true; }
  void OnLevelLoadProgress(float progress);
  void OnAdFinished() { adFinished = true; }
  void OnAdEnded(bool watched) {
    if (!watched) request_ = {};  // skipped or failed: nothing is owed
  }
  void OnAdEndedWhileHidden(bool watched);

  void RegisterCallBacks();
  void UnRegisterCallBacks();

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  static void Reflect(zw::FieldBuilder<OnClickPlayAds>& f) {
    f.Field("adsStatusLabel", &OnClickPlayAds::adsStatusLabel)
        .Field("adsLogLabel", &OnClickPlayAds::adsLogLabel)
        .Field("adsSummaryLabel", &OnClickPlayAds::adsSummaryLabel)
        .Field("unlockCurrentLevel", &OnClickPlayAds::unlockCurrentLevel)
        .Field("attemptsToUnlockNext", &OnClickPlayAds::attemptsToUnlockNext)
        .Field("bonusScoreAmount", &OnClickPlayAds::bonusScoreAmount);
  }

 private:
  enum class Offer { None, UnlockCurrent, UnlockNext, BonusScore };
  // Where the last press asked for an ad, and what was on offer then.
  struct Request {
    bool made = false;
    int scene = 0;
    int level = 0;
    int score = 0;
    Offer offer = Offer::None;
  };
  // hidden: the button's screen has gone, so the reward goes to the level the
  // ad was asked for on even when it is still the current one.
  void GrantReward(bool hidden = false);
  void ShowOffer(bool anyReady);
  std::string Summary(PlayerAds& ads) const;

  Offer offer_ = Offer::None;
  Request request_;
  zw::Subscriptions subscriptions_;
  // Held only while the button is hidden with an ad of its own playing.
  zw::Subscriptions pendingReward_;
  zw::ManagerRef<PlayerAds> playerAds_;
  zw::ManagerRef<PlayerLevel> playerLevel_;
  zw::ManagerRef<PlayerScene> playerScene_;
  zw::ManagerRef<PlayerScore> playerScore_;
  zw::ManagerRef<PlayerState> playerState_;
};
