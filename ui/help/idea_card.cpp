/*
 * Waits from enabling until the game is Playing, then fills and shows the HUD card and counts it
 * down. A time left above zero means the card is up, and hiding relies on that. A throw, the end
 * of the time or disabling puts it away.
 */
#include "ui/help/idea_card.h"

#include "core/player_state.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "engine/ui/label.h"
#include "engine/world.h"
#include "common/extensions.h"
#include "gameplay/toss.h"

void IdeaCard::OnEnable() {
  left_ = 0;
  pending_ = !key.empty() && !zw::Prefs::Get().HasKey(StoreKey(key));
  // The first throw puts the card away.
  if (auto* toss = gameObject().GetComponent<Toss>())
    subscriptions_.Listen(toss, toss->onThrow, this, &IdeaCard::OnThrow);
}

void IdeaCard::OnDisable() {
  subscriptions_.Clear();
  Hide();
  pending_ = false;
}

void IdeaCard::Hide() {
  if (left_ <= 0) return;
  left_ = 0;
  if (zw::GameObject* card = card_.Get()) card->SetActive(false);
}

void IdeaCard::Update() {
  if (pending_) {
    PlayerState* state = PlayerState::Instance();
    if (!state || state->State() != PlayerState::PlayerStates::Playing) return;
    // Cleared before the lookup, so a missing card warns once per enabling, not every frame; its
    // key stays unsaved, so a later enabling tries again.
    pending_ = false;
    zw::World* world = zw::World::Current();
    zw::GameObject* hud = world ? world->FindByName(kHudName) : nullptr;
    zw::GameObject* card = hud ? Extensions::Search(hud, kCardName) : nullptr;
    if (!card) {
      zw::log::Warning(std::string("IdeaCard: no '") + kCardName + "' in the HUD; the card for '" + key + "' is not shown");
      return;
    }
    for (const auto& c : card->children())
      if (auto* label = c->GetComponent<zw::Label>()) label->SetText(text);
    card->SetActive(true);
    card_ = card;
    left_ = seconds;
    zw::Prefs& prefs = zw::Prefs::Get();
    // Saved only once the card is up: leaving before play starts does not use up its one showing.
    prefs.SetInt(StoreKey(key), 1);
    prefs.Save();
    return;
  }
  if (left_ <= 0) return;
  left_ -= zw::Time::Get().deltaTime();
  if (left_ <= 0) {
    left_ = 0.001f;  // Hide() acts only on a shown card
    Hide();
  }
}

ZW_REGISTER_COMPONENT(IdeaCard);
