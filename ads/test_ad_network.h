#pragma once
// The built-in test ad network: ready as soon as it is initialised, and its
// "ad" is a card inside the game (test_ad_card.h) with a countdown. Watching
// to the end reports Finished; closing it early reports Skipped; without an
// interface to show it on, or when the card is taken away (a scene load), the
// ad reports Failed or Skipped. For testers and self-hosters: the whole reward
// path works without any ad SDK.
#include <string>

#include "ads/ad_network.h"
#include "engine/game_object.h"
#include "engine/handle.h"

class TestAdCard;

struct TestAdNetworkDef {
  double adSeconds = 5;  // until the ad counts as watched
};

class TestAdNetwork : public AdNetwork {
 public:
  explicit TestAdNetwork(const TestAdNetworkDef& def = {}) : def_(def) {}
  ~TestAdNetwork() override;

  void Initialize(AdNetworkReport& report, int scene, int level) override;
  bool Initialized() const override { return report_ != nullptr; }
  bool Ready() const override { return report_ != nullptr && !playing_; }
  void Play(int scene, int level) override;
  void Step() override;
  std::string LogText() const override { return log_; }

  // The card shown while an ad plays, or nullptr.
  TestAdCard* card() const;

 private:
  void End(AdResult result);
  TestAdNetworkDef def_;
  AdNetworkReport* report_ = nullptr;  // the manager's slot, which owns this part
  bool playing_ = false;
  int played_ = 0;
  std::string log_;
  zw::Handle<zw::GameObject> cardRoot_;
  zw::Handle<TestAdCard> card_;
};
