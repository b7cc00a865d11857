/*
 * Stands in for a network SDK by showing a card on an interface root of its own. Play builds the
 * card, Step polls it for a result, and End reports that result; a later Step removes the root
 * once the card has closed. One ad runs at a time.
 */
#include "ads/test_ad_network.h"

#include "ads/test_ad_card.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace {
constexpr int kCardRootDepth = 50;  // over the game's own interface roots
}

// An ad can still be on screen when the part goes, so its root is taken down too, provided there
// is still a world to do it.
TestAdNetwork::~TestAdNetwork() {
  if (zw::GameObject* root = cardRoot_.Get())
    if (zw::World* world = zw::World::Current()) world->Destroy(root);
}

void TestAdNetwork::Initialize(AdNetworkReport& report, int scene, int level) {
  report_ = &report;
  log_ = "Test: ready";
  report.StatusChanged();
}

TestAdCard* TestAdNetwork::card() const { return card_.Get(); }

void TestAdNetwork::Play(int scene, int level) {
  // Before Initialize there is nobody to report to, and a second call during an ad would replace
  // the card being watched.
  if (!report_ || playing_) return;
  playing_ = true;
  ++played_;
  zw::World* world = zw::World::Current();
  if (!world || !zw::UiSystem::Current()) {
    zw::log::Warning("TestAdNetwork::Play, no interface to show the ad on");
    End(AdResult::Failed);
    return;
  }
  zw::ObjectDef def;
  def.name = "Test Ad";
  zw::GameObject* root = world->CreateObject(def);
  root->AddComponent<zw::UIRoot>()->depth = kCardRootDepth;
  zw::ObjectDef cardDef;
  cardDef.name = "Card";
  cardDef.parent = root;
  cardDef.layer = root->layer();
  TestAdCard* card = world->CreateObject(cardDef)->AddComponent<TestAdCard>();
  cardRoot_ = root;
  card_ = card;
  card->Begin(static_cast<float>(def_.adSeconds));
  log_ = "Test: playing ad " + std::to_string(played_);
  report_->StatusChanged();
}

void TestAdNetwork::Step() {
  TestAdCard* card = card_.Get();
  if (!playing_) {
    // The card goes once it is closed (a message queued behind the ad may
    // still be showing in it).
    if (zw::GameObject* root = cardRoot_.Get(); root && (!card || !card->isOpen()))
      if (zw::World* world = zw::World::Current()) world->Destroy(root);
    return;
  }
  if (!card) {  // taken away with its scene
    End(AdResult::Skipped);
    return;
  }
  if (card->result) End(*card->result);
}

void TestAdNetwork::End(AdResult result) {
  // Cleared before the report, so that the part already counts as idle when AdEnded runs.
  playing_ = false;
  log_ = "Test: ad " + std::to_string(played_) + " " + AdResultName(result);
  zw::log::Info("TestAdNetwork, " + log_);
  if (report_) report_->AdEnded(result);
}
