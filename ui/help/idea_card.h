#pragma once
// A short card that names what a level brings that is new (the first wind,
// the first moving target, ...). It sits on the level's toss controller and,
// the first time that level is played on a store, shows the HUD's card with
// its text for a few seconds (or until the first throw); the store then
// remembers the key, so each card shows once.
//
//   { "type": "IdeaCard", "key": "wind", "text": "Wind! It carries the item: aim upwind" }
//
// The card is the HUD object named kCardName: a background with a Label
// child; showing it never stops play.
#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"
#include "engine/subscriptions.h"

namespace zw {
class GameObject;
}

class IdeaCard : public zw::Component {
 public:
  std::string key;   // names the idea in the store ("IdeaCard.<key>")
  std::string text;  // what the card says
  float seconds = 4.0f;

  static constexpr const char* kHudName = "HUD";
  static constexpr const char* kCardName = "Idea Card";
  static std::string StoreKey(const std::string& key) { return "IdeaCard." + key; }

  bool showing() const { return left_ > 0; }

  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

  static void Reflect(zw::FieldBuilder<IdeaCard>& f) {
    f.Field("key", &IdeaCard::key).Field("text", &IdeaCard::text).Field("seconds", &IdeaCard::seconds);
  }

 private:
  void Hide();
  void OnThrow(zw::GameObject& item, float force) { Hide(); }

  zw::Handle<zw::GameObject> card_;
  zw::Subscriptions subscriptions_;
  float left_ = 0;
  bool pending_ = false;  // enabled before play: shown once the game is Playing
};
