/*
 * Passes the game's ad requests to the network parts and carries their answers back a step later.
 * A part reports to its Slot, which only sets flags and texts on the manager; Update turns the
 * flags into events, so listeners never run inside a part's call. Start fills the slots and
 * initialises the parts once, and after that Update steps them every frame. PlayAd and PickNextAd
 * share NextAdToShow, the network preferred for the next ad.
 */
#include "ads/player_ads.h"

#include <exception>

#include "ads/test_ad_network.h"
#include "common/deployment_settings.h"
#include "core/player_scene.h"
#include "engine/analytics.h"
#include "engine/log.h"
#include "scoring/player_level.h"

zw::Handle<PlayerAds> PlayerAds::instance_;
// Empty means that the deployment setting decides. Start reads it, so it must be set before then
// to have an effect.
std::optional<bool> PlayerAds::testNetworkOverride_;

namespace {
// This is also the order of preference when the network named by NextAdToShow is not ready.
constexpr PlayerAds::NextAd kSlots[] = {PlayerAds::NextAd::Google, PlayerAds::NextAd::Korvid,
                                        PlayerAds::NextAd::Vungle};
// Google (1) maps to 0 and Vungle (3) to 2. None would wrap round to a huge index, so callers must
// rule it out first.
size_t Index(PlayerAds::NextAd ad) { return static_cast<size_t>(ad) - 1; }
}  // namespace

const char* AdResultName(AdResult result) {
  switch (result) {
    case AdResult::Finished: return "finished";
    case AdResult::Skipped: return "skipped";
    case AdResult::Failed: return "failed";
  }
  return "?";
}

const char* PlayerAds::NextAdName(NextAd ad) {
  switch (ad) {
    case NextAd::None: return "None";
    case NextAd::Google: return "Google";
    case NextAd::Korvid: return "Korvid";
    case NextAd::Vungle: return "Vungle";
  }
  return "None";
}

std::string PlayerAds::VunglePlacementId() { return DeploymentSettings::LoadForEngine().ads.vunglePlacementId; }

void PlayerAds::SetTestNetworkOverride(std::optional<bool> useTestNetwork) { testNetworkOverride_ = useTestNetwork; }

void PlayerAds::SetNetwork(NextAd slot, std::unique_ptr<AdNetwork> network) {
  if (slot == NextAd::None) return;
  slots_[Index(slot)].network = std::move(network);
}

AdNetwork* PlayerAds::Network(NextAd slot) const {
  return slot == NextAd::None ? nullptr : slots_[Index(slot)].network.get();
}

bool PlayerAds::Initialized(NextAd slot) const {
  const AdNetwork* n = Network(slot);
  return n && n->Initialized();
}

bool PlayerAds::Ready(NextAd slot) const {
  const AdNetwork* n = Network(slot);
  // A part is asked whether it is ready only once it says it is initialised. An empty slot and
  // None both answer false.
  return n && n->Initialized() && n->Ready();
}

void PlayerAds::Awake() {
  instance_ = this;
  for (NextAd ad : kSlots) {
    // The slots use owner without checking it, so it must be set before a part is handed its slot
    // in InitializeAds.
    slots_[Index(ad)].owner = this;
    slots_[Index(ad)].which = ad;
  }
  NextAdToShow = NextAd::None;
  AdsStatus = "<status>";
  AdsLog = "<log>";
  AdsPlayReason = "<init>";
}

void PlayerAds::Start() {
  started = true;
  PlayerScene* scene = playerScene_.Get();
  testMode = scene && scene->GetTestMode();
  zw::Analytics::Get().CustomEvent("VideoAds.Default", {{"Korvid", NextAdToShow == NextAd::Korvid},
                                                        {"Vungle", NextAdToShow == NextAd::Vungle},
                                                        {"Google", NextAdToShow == NextAd::Google}});
  testMode = scene && scene->GetTestMode();
  // The test part stands in for the first network, unless a part is there.
  const AdsSettings settings = DeploymentSettings::LoadForEngine().ads;
  // The override wins both ways: false keeps the test part out even when the setting asks for it.
  if (testNetworkOverride_.value_or(settings.testNetwork) && !Network(NextAd::Google)) {
    SetNetwork(NextAd::Google, std::make_unique<TestAdNetwork>(TestAdNetworkDef{.adSeconds = settings.testAdSeconds}));
  }
  RegisterCallBacks();
  // This comes last because it runs only once: the test part must be in its slot, and testMode
  // must be known for Caught to show a failure.
  InitializeAds();
}

void PlayerAds::OnEnable() {
  // An enable that comes before Start does nothing here; Start registers by itself.
  if (started) RegisterCallBacks();
}

void PlayerAds::OnDisable() { UnRegisterCallBacks(); }
void PlayerAds::OnDestroy() { UnRegisterCallBacks(); }

void PlayerAds::RegisterCallBacks() {
  if (registered) return;
  registered = true;  // the parts report through their slots: nothing else to attach
}

void PlayerAds::UnRegisterCallBacks() {
  if (!registered) return;
  registered = false;
}

void PlayerAds::CurrentSceneAndLevel(int& scene, int& level) {
  scene = 0;
  level = 0;
  if (PlayerScene* s = playerScene_.Get()) scene = s->GetScene();
  if (PlayerLevel* l = playerLevel_.Get()) level = l->GetLevel();
}

void PlayerAds::Caught(const std::string& what) {
  zw::log::Error(what);
  if (testMode) AdsStatus = what;
}

void PlayerAds::InitializeAds() {
  if (adsInitialized) return;
  // Set before the parts run, so that a later call does not initialise them again even if one
  // threw.
  adsInitialized = true;
  try {
    int scene = 0, level = 0;
    CurrentSceneAndLevel(scene, level);
    for (Slot& slot : slots_)
      if (slot.network) slot.network->Initialize(slot, scene, level);
  } catch (const std::exception& e) {
    Caught(std::string("Init Exception: ") + e.what());
  } catch (...) {
    Caught("Init Exception: unknown error");
  }
  // Asked for after a failure too, so the next Update picks a network and listeners look at the
  // readiness afresh.
  adStatusChanged = true;
}

void PlayerAds::PlayAd() {
  if (!adsInitialized) return;
  try {
    int scene = 0, level = 0;
    CurrentSceneAndLevel(scene, level);
    // The preferred network is kept if it is ready, otherwise the first ready slot is taken. With
    // Korvid preferred but not ready, and Google and Vungle ready, Google plays.
    NextAd pick = Ready(NextAdToShow) ? NextAdToShow : NextAd::None;
    for (NextAd ad : kSlots)
      if (pick == NextAd::None && Ready(ad)) pick = ad;
    if (pick == NextAd::None) {
      zw::Analytics::Get().CustomEvent("Ads.ErrorNoneToPlay");
      return;
    }
    NextAdToShow = pick;
    slots_[Index(pick)].network->Play(scene, level);
  } catch (const std::exception& e) {
    Caught(std::string("Play Exception: ") + e.what());
  } catch (...) {
    Caught("Play Exception: unknown error");
  }
}

void PlayerAds::Slot::AdEnded(AdResult result) {
  // Only an ad watched to the end sets adFinished; a skipped or failed one sets adEnded alone,
  // which Update passes on as false.
  if (result == AdResult::Finished) owner->adFinished = true;
  owner->adEnded = true;
  owner->adStatusChanged = true;  // the network's ready answer may have changed with it
  owner->AdsStatus = std::string(NextAdName(which)) + ": " + AdResultName(result);
  owner->TakeLogText();
}

void PlayerAds::Slot::StatusChanged() {
  owner->adStatusChanged = true;
  owner->TakeLogText();
}

// Joins what the parts have to say with "; " between them. When all are silent the previous text
// stays.
void PlayerAds::TakeLogText() {
  std::string log;
  for (const Slot& slot : slots_) {
    if (!slot.network) continue;
    const std::string text = slot.network->LogText();
    if (text.empty()) continue;
    if (!log.empty()) log += "; ";
    log += text;
  }
  if (!log.empty()) AdsLog = log;
}

void PlayerAds::PickNextAd() {
  try {
    // A ready choice is left alone, so the preference does not jump back to Google each time a
    // status changes. With nothing ready the old choice also stays.
    if (Ready(NextAdToShow)) return;
    for (NextAd ad : kSlots)
      if (Ready(ad)) {
        NextAdToShow = ad;
        return;
      }
  } catch (const std::exception& e) {
    Caught(std::string("Ready Exception: ") + e.what());
  } catch (...) {
    Caught("Ready Exception: unknown error");
  }
}

void PlayerAds::UpdateAnalytics() {
  int scene = 0, level = 0;
  CurrentSceneAndLevel(scene, level);
  for (Slot& slot : slots_) {
    if (!slot.network) continue;
    // The try is inside the loop so that one part's exception does not cost the others their step
    // in this frame.
    try {
      slot.network->UpdateAnalytics(scene, level);
      slot.network->Step();
    } catch (const std::exception& e) {
      Caught(std::string("Update Exception: ") + e.what());
    } catch (...) {
      Caught("Update Exception: unknown error");
    }
  }
}

void PlayerAds::Update() {
  // Kept before the flag is cleared, because onAdEnded still has to say whether the ad was
  // watched.
  const bool watched = adFinished;
  if (adFinished) {
    // Each flag is cleared before its event is raised. If a listener starts an ad that reports at
    // once, the flag it sets survives until the next frame.
    adFinished = false;
    onAdFinished.Raise();
  }
  if (adEnded) {
    adEnded = false;
    onAdEnded.Raise(watched);
  }
  if (adStatusChanged) {
    adStatusChanged = false;
    // Picked before the event, so that listeners reading NextAdToShow see the new choice.
    PickNextAd();
    onAdStatusChanged.Raise();
  }
  // The parts are stepped last, so what they report here is raised in the next frame.
  UpdateAnalytics();
}

ZW_REGISTER_COMPONENT(PlayerAds);
