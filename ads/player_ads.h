#pragma once
// The single manager of rewarded video ads. It stands between the game and
// the ad network parts (one slot each for Google, Korvid and Vungle):
// initialises them once at start, answers for each whether it is initialised
// and has an ad ready, plays an ad when the rewarded-ad button asks, and tells
// the button in the next frame, through onAdFinished and onAdStatusChanged,
// what the parts reported. Without any part every network is not initialised
// and not ready, and every request to play finds nothing.
//
// The built-in test part (test_ad_network.h) fills the Google slot when the
// ads.testNetwork setting or the --ads test flag asks for it.
//
// Exceptions thrown by a part while initialising or playing are caught and
// logged ("Init Exception: ", "Play Exception: "); in test mode the text is
// also shown in AdsStatus. The game goes on.
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "ads/ad_network.h"
#include "engine/component.h"
#include "engine/event.h"
#include "engine/handle.h"
#include "engine/manager_ref.h"
#include "engine/registry.h"

class PlayerLevel;
class PlayerScene;

class PlayerAds : public zw::Component {
 public:
  enum class NextAd { None = 0, Google = 1, Korvid = 2, Vungle = 3 };
  static const char* NextAdName(NextAd ad);

  // The live manager: the cached one, else the first in the loaded scenes.
  static PlayerAds* Instance() { return zw::FindCached(instance_); }

  NextAd NextAdToShow = NextAd::None;
  std::string AdsStatus = "<status>";
  std::string AdsLog = "<log>";
  // Why the next ad would play: "UnlockCurrent", "UnlockNext" or "BonusScore"
  // (the rewarded-ad button writes it).
  std::string AdsPlayReason = "<init>";

  bool started = false;
  bool registered = false;
  bool testMode = false;
  bool adsInitialized = false;
  // Requests: raise the event in the next frame.
  bool adFinished = false;
  bool adEnded = false;
  bool adStatusChanged = false;

  zw::Event<> onAdFinished;
  // Any end of an ad: watched to the end (true), skipped or failed (false).
  // Raised after onAdFinished in the same frame.
  zw::Event<bool> onAdEnded;
  zw::Event<> onAdStatusChanged;

  bool GoogleAdsInitialized() const { return Initialized(NextAd::Google); }
  bool GoogleAdsReady() const { return Ready(NextAd::Google); }
  bool KorvidAdsInitialized() const { return Initialized(NextAd::Korvid); }
  bool KorvidAdsReady() const { return Ready(NextAd::Korvid); }
  bool VungleAdsInitialized() const { return Initialized(NextAd::Vungle); }
  bool VungleAdsReady() const { return Ready(NextAd::Vungle); }
  // The Vungle placement id of the deployment settings ("" when unset).
  static std::string VunglePlacementId();

  void PlayAd();
  void InitializeAds();
  void RegisterCallBacks();
  void UnRegisterCallBacks();
  void UpdateAnalytics();

  // Puts a network part in a slot (replacing what was there). Parts given
  // before the start step are initialised by it.
  void SetNetwork(NextAd slot, std::unique_ptr<AdNetwork> network);
  AdNetwork* Network(NextAd slot) const;

  // The run's choice of the test part over the setting (the --ads flag).
  static void SetTestNetworkOverride(std::optional<bool> useTestNetwork);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  // What a part reports, marked with its slot.
  class Slot : public AdNetworkReport {
   public:
    PlayerAds* owner = nullptr;
    NextAd which = NextAd::None;
    std::unique_ptr<AdNetwork> network;
    void AdEnded(AdResult result) override;
    void StatusChanged() override;
  };
  bool Initialized(NextAd slot) const;
  bool Ready(NextAd slot) const;
  void CurrentSceneAndLevel(int& scene, int& level);
  void Caught(const std::string& what);
  void TakeLogText();
  // Points NextAdToShow at a ready network, when the one it names is not.
  void PickNextAd();

  std::array<Slot, 3> slots_;
  zw::ManagerRef<PlayerScene> playerScene_;
  zw::ManagerRef<PlayerLevel> playerLevel_;
  static zw::Handle<PlayerAds> instance_;
  static std::optional<bool> testNetworkOverride_;
};
