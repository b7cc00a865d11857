/*
 * Works out one reward to offer for watching an ad and pays it out when the ad has been watched.
 * While the button is shown, the managers' events mostly set flags; Update then acts on them,
 * first paying through GrantReward and then letting SetButton choose the next offer, which
 * ShowOffer puts on the screen. OnClick freezes the scene, level, score and offer in request_, and
 * GrantReward compares that copy with the present to decide which level is paid. When the button
 * is hidden, pendingReward_ takes over from subscriptions_ for an ad still owed.
 */
#include "ads/on_click_play_ads.h"

#include <exception>

#include "ads/player_ads.h"
#include "core/player_scene.h"
#include "core/player_state.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/lookup.h"
#include "scoring/player_level.h"
#include "scoring/player_score.h"
#include "scoring/safe_int.h"
#include "ui/help/button_help_animate.h"

namespace {
const char* Flag(bool on) { return on ? "1" : "0"; }
}  // namespace

void OnClickPlayAds::Awake() {
  uiButton = zw::FindButton(gameObject());
  uiLabel = nullptr;
  // The caption is the first label found going through the children in order; later ones are
  // ignored.
  for (const auto& child : gameObject().children())
    if (zw::Label* label = child->GetComponentInChildren<zw::Label>(true)) {
      uiLabel = label;
      break;
    }
  buttonPlayAnimate = gameObject().GetComponent<ButtonPlayAnimate>();
}

void OnClickPlayAds::Start() {
  started = true;
  PlayerScene* scene = playerScene_.Get();
  testMode = scene && scene->GetTestMode();
  PlayerLevel* level = playerLevel_.Get();
  levelDoneLoading = !(level && level->Loading());
  // OnEnable may have come before the managers could be found. The registered flag makes this
  // second try harmless when the first one worked.
  RegisterCallBacks();
  SetButton();
}

void OnClickPlayAds::OnEnable() {
  ClickHandler::OnEnable();
  RegisterCallBacks();
  // The offer is worked out in the next Update, not here.
  refreshButton = true;
}

void OnClickPlayAds::OnDisable() {
  ClickHandler::OnDisable();
  UnRegisterCallBacks();
  // An ad asked for here may still be playing: its reward is granted when it
  // ends, shown or not. One already watched this frame is granted now.
  if (adFinished) {
    adFinished = false;
    // GrantReward empties request_ when it pays, so the test below then finds nothing owed and
    // does not listen for the same ad again.
    GrantReward(true);
  }
  if (request_.made)
    if (PlayerAds* ads = playerAds_.Get())
      pendingReward_.Listen(ads, ads->onAdEnded, this, &OnClickPlayAds::OnAdEndedWhileHidden);
  allowBonusPlayed = false;
  allowUnlockNextPlayed = false;
  ClearLabels();
}

void OnClickPlayAds::OnDestroy() {
  UnRegisterCallBacks();
  // OnDisable may just have left a listener here that calls into this object, so it must go too.
  pendingReward_.Clear();
}

void OnClickPlayAds::OnAdEndedWhileHidden(bool watched) {
  pendingReward_.Clear();
  if (watched)
    GrantReward(true);
  else
    request_ = {};
  // The next showing offers afresh, as after any hiding.
  allowBonusPlayed = false;
  // Both flags are reset after GrantReward because paying sets one of them, which would otherwise
  // hold back an offer at the next showing.
  allowUnlockNextPlayed = false;
}

void OnClickPlayAds::RegisterCallBacks() {
  if (registered) return;
  PlayerLevel* level = playerLevel_.Get();
  PlayerState* state = playerState_.Get();
  PlayerAds* ads = playerAds_.Get();
  // It is all or nothing: with one manager absent nothing is attached and registered stays false,
  // so a later call can try again.
  if (!level || !state || !ads) return;
  // If both sets of subscriptions heard the same ad end, OnAdEndedWhileHidden would pay at once
  // and Update would pay again through adFinished.
  pendingReward_.Clear();  // shown again: the ordinary subscriptions take over
  subscriptions_.Listen(level, level->onLevelChange, this, &OnClickPlayAds::OnLevelChange);
  subscriptions_.Listen(level, level->onLevelLoadProgress, this, &OnClickPlayAds::OnLevelLoadProgress);
  subscriptions_.Listen(state, state->onGameOver, this, &OnClickPlayAds::OnGameOver);
  subscriptions_.Listen(ads, ads->onAdFinished, this, &OnClickPlayAds::OnAdFinished);
  subscriptions_.Listen(ads, ads->onAdEnded, this, &OnClickPlayAds::OnAdEnded);
  subscriptions_.Listen(ads, ads->onAdStatusChanged, this, &OnClickPlayAds::OnAdStatusChanged);
  registered = true;
}

void OnClickPlayAds::UnRegisterCallBacks() {
  if (!registered) return;
  registered = false;
  subscriptions_.Clear();  // leaves only the managers that still exist
}

void OnClickPlayAds::OnLevelLoadProgress(float progress) {
  PlayerLevel* level = playerLevel_.Get();
  if (!level) return;
  // levelDoneLoading holds the opposite of Loading(), so the two being equal means that loading
  // has just begun or ended. With Loading() true and the flag true, the flag turns false and one
  // refresh is asked for; further progress reports in the same load find them different and do
  // nothing.
  if (level->Loading() == levelDoneLoading) {
    levelDoneLoading = !levelDoneLoading;
    refreshButton = true;
  }
}

void OnClickPlayAds::OnClick() {
  PlayerAds* ads = playerAds_.Get();
  if (!ads) return;
  // Starting from an empty request leaves 0 for whatever an absent manager cannot tell.
  request_ = {};
  request_.made = true;
  if (PlayerScene* scene = playerScene_.Get()) request_.scene = scene->GetScene();
  if (PlayerLevel* level = playerLevel_.Get()) request_.level = level->GetLevel();
  if (PlayerScore* score = playerScore_.Get()) request_.score = score->GetScore();
  request_.offer = offer_;
  ads->PlayAd();
}

void OnClickPlayAds::ClearLabels() {
  if (zw::Button* button = uiButton.Get()) button->isEnabled = false;
  if (zw::Label* label = uiLabel.Get()) label->SetText("");
  if (zw::Label* label = adsStatusLabel.Get()) label->SetText("");
  if (zw::Label* label = adsLogLabel.Get()) label->SetText("");
}

// Chooses at most one offer from the present level, score and play count. A star rating of -1 is
// taken as a locked level, and an unlock of the next level goes before a bonus.
void OnClickPlayAds::SetButton() {
  PlayerLevel* pl = playerLevel_.Get();
  PlayerScore* ps = playerScore_.Get();
  const int level = pl ? pl->GetLevel() : 0;
  const int playCount = ps ? ps->GetPlayCount() : 0;
  allowBonusScore = false;
  offer_ = Offer::None;
  if (ps) {
    if (unlockCurrentLevel) {
      if (ps->GetHighStarRatingForLevel() == -1) {
        adsPlayReason = "UnlockCurrent";
        offer_ = Offer::UnlockCurrent;
      }
    } else {
      bool nextOffered = false;
      // A bonus paid in this showing rules out the next-level unlock as well, while a paid unlock
      // still leaves the bonus open.
      if (!allowBonusPlayed && !allowUnlockNextPlayed &&
          ps->GetHighStarRatingForLevel(scoring::SaturatingAdd(level, 1)) == -1) {
        adsPlayReason = "UnlockNext";
        // The reason is set as soon as the next level is locked, but the offer waits for enough
        // plays. With attemptsToUnlockNext at 5, the third and fourth plays fall through to the
        // bonus test below.
        nextOffered = playCount >= attemptsToUnlockNext;
        if (nextOffered) offer_ = Offer::UnlockNext;
      }
      if (!nextOffered && playCount > 2 && bonusScoreAmount > 0) {
        // The sum is made in 64 bits so that a score near the int limit cannot overflow. The bonus
        // must beat the record, not equal it: a score of 1200 plus 500 is offered against a high
        // score of 1600 but not against 1700.
        allowBonusScore = static_cast<int64_t>(ps->GetScore()) + bonusScoreAmount > ps->GetHighScore();
        adsPlayReason = "BonusScore";
        // One bonus while the button stays shown.
        if (allowBonusScore && !allowBonusPlayed) offer_ = Offer::BonusScore;
      }
    }
  }

  bool anyReady = false;
  if (PlayerAds* ads = playerAds_.Get()) {
    // Asking for readiness runs the network parts' own code. If one throws, anyReady stays false
    // and the button is shown disabled.
    try {
      ads->AdsPlayReason = adsPlayReason;
      anyReady = ads->GoogleAdsReady() || ads->KorvidAdsReady() || ads->VungleAdsReady();
    } catch (const std::exception& e) {
      zw::log::Error(std::string("Ready Exception: ") + e.what());
    } catch (...) {
      zw::log::Error("Ready Exception: unknown error");
    }
  }

  try {
    // In test mode the summary asks the parts again and may throw. ShowOffer leaves it until last,
    // so the button, caption and pulse are already set by then.
    ShowOffer(anyReady);
  } catch (const std::exception& e) {
    zw::log::Error(std::string("Label Exception: ") + e.what());
  } catch (...) {
    zw::log::Error("Label Exception: unknown error");
  }
}

void OnClickPlayAds::ShowOffer(bool anyReady) {
  const bool enable = anyReady && offer_ != Offer::None;
  if (zw::Button* button = uiButton.Get()) button->isEnabled = enable;
  if (zw::Label* label = uiLabel.Get()) {
    if (!enable)
      label->SetText("");
    else
      label->SetText(offer_ == Offer::BonusScore ? adsBonusScore : adsUnlockLevel);
  }
  if (ButtonPlayAnimate* pulse = buttonPlayAnimate.Get()) pulse->SetEnabled(enable);

  PlayerAds* ads = playerAds_.Get();
  if (zw::Label* label = adsStatusLabel.Get()) label->SetText(testMode && ads ? ads->AdsStatus : "");
  if (zw::Label* label = adsLogLabel.Get()) label->SetText(testMode && ads ? ads->AdsLog : "");
  if (zw::Label* label = adsSummaryLabel.Get()) label->SetText(testMode && ads ? Summary(*ads) : "");
}

// Gives a line such as "Init: G1, K0, V0, Avail: G1, K0, V0, Next: Google".
std::string OnClickPlayAds::Summary(PlayerAds& ads) const {
  return std::string("Init: G") + Flag(ads.GoogleAdsInitialized()) + ", K" + Flag(ads.KorvidAdsInitialized()) +
         ", V" + Flag(ads.VungleAdsInitialized()) + ", Avail: " + (ads.GoogleAdsReady() ? "G1" : "G0") +
         (ads.KorvidAdsReady() ? ", K1" : ", K0") + (ads.VungleAdsReady() ? ", V1" : ", V0") +
         ", Next: " + PlayerAds::NextAdName(ads.NextAdToShow);
}

// Pays the reward for one watched ad, either to the level remembered in the request or, when
// nothing has moved on, to the game in play.
void OnClickPlayAds::GrantReward(bool hidden) {
  PlayerScore* ps = playerScore_.Get();
  if (!ps) {
    zw::log::Warning("OnClickPlayAds::GrantReward, no PlayerScore; nothing granted");
    return;
  }
  int scene = 0, level = 0;
  if (PlayerScene* s = playerScene_.Get()) scene = s->GetScene();
  if (PlayerLevel* l = playerLevel_.Get()) level = l->GetLevel();
  // The request is copied and then emptied before anything is paid, so one press cannot pay for a
  // second ad.
  const Request request = request_;
  request_ = {};
  // The level changed while the ad played: the reward goes to the level the
  // ad was asked for on, as it was offered then.
  if (request.made && (hidden || request.scene != scene || request.level != level)) {
    zw::log::Info("OnClickPlayAds::GrantReward, for scene " + std::to_string(request.scene) + " level " +
                  std::to_string(request.level) + ", asked for before the level changed or the button was hidden");
    switch (request.offer) {
      case Offer::BonusScore:
        allowBonusPlayed = true;
        // The total is built from the score at the time of the press. Asked for on level 4 with
        // 1200 points, a bonus of 500 saves 1700 for level 4 and leaves the running game's score
        // alone.
        ps->SaveScore(request.scene, request.level, scoring::SaturatingAdd(request.score, bonusScoreAmount));
        break;
      case Offer::UnlockCurrent:
        ps->SaveScore(request.scene, request.level, 0);  // a record of 0 opens a level
        break;
      case Offer::UnlockNext:
      case Offer::None:
        allowUnlockNextPlayed = true;
        // The level to open is counted from the one asked for: a request made on level 4 opens 5,
        // whatever level is current now.
        ps->SaveScore(request.scene, scoring::SaturatingAdd(request.level, 1), 0);
        break;
    }
    ps->onLockedChange.Raise();
    return;
  }
  // The player is still where the ad was asked for, so the bonus goes into the running score
  // before that score is saved.
  if (allowBonusScore) {
    allowBonusPlayed = true;
    ps->AdjustScore(bonusScoreAmount);
    ps->SaveScore();
  } else if (unlockCurrentLevel) {
    ps->UnlockLevel();
  } else {
    allowUnlockNextPlayed = true;
    ps->UnlockNextLevel();
  }
}

void OnClickPlayAds::Update() {
  // The reward is paid before the refresh, so that SetButton reads the locks, score and flags as
  // the reward left them.
  if (adFinished) {
    adFinished = false;
    GrantReward();
  }
  if (refreshButton) {
    refreshButton = false;
    SetButton();
  }
}

ZW_REGISTER_COMPONENT(OnClickPlayAds);
