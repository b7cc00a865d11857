#pragma once
// A headless engine with the interface module (the test ad's card needs it),
// the game's managers built in code, the ads manager and stand-in network
// parts whose answers a test sets.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "ads/ad_network.h"
#include "ads/player_ads.h"
#include "engine/analytics.h"
#include "engine/engine.h"
#include "online/highscores_azure.h"
#include "support/game_fixture.h"

namespace ads_test {

// A network part that answers what the test sets and reports when told to.
class FakeNetwork : public AdNetwork {
 public:
  bool initialized = true;
  bool ready = true;
  bool throwOnInit = false;
  bool throwOnPlay = false;
  int plays = 0;
  AdNetworkReport* report = nullptr;

  void Initialize(AdNetworkReport& r, int scene, int level) override {
    report = &r;
    if (throwOnInit) throw std::runtime_error("no SDK");
  }
  bool Initialized() const override { return initialized; }
  bool Ready() const override { return ready; }
  void Play(int scene, int level) override {
    if (throwOnPlay) throw std::runtime_error("SDK gone");
    ++plays;
  }
  std::string LogText() const override { return "fake log"; }
};

struct AdsWorldDef {
  bool testMode = false;
  bool modules = false;  // the input and interface modules
};

class AdsTest : public zw_test::GameTest {
 protected:
  void Build(const AdsWorldDef& def = {}) {
    zw::EngineDef cfg = zw_test::HeadlessConfig();
    cfg.createModules = def.modules;
    cfg.skipModules = {"render", "audio", "physics", "net"};
    engine_ = std::make_unique<zw::Engine>(cfg);
    prefs().SetInt("TestMode", def.testMode ? 1 : 0);  // a playable scene takes it from the store
    AddManagers(1, def.testMode);
    AddLevelRoots(9);
    AddManager<HighscoresAzure>("Online");  // the score keeper listens only with all its sources
    AddScoring();
  }

  // The ads manager on an inactive object; Wake() activates it.
  PlayerAds* AddAds() {
    adsObject_ = Inactive("Ads");
    ads_ = adsObject_->AddComponent<PlayerAds>();
    return ads_;
  }
  void Wake() {
    adsObject_->SetActive(true);
    RunFrames(1);  // the start step
  }

  zw::AnalyticsCapture analytics_;
  zw::GameObject* adsObject_ = nullptr;
  PlayerAds* ads_ = nullptr;
};

}  // namespace ads_test
