/*
 * Switches between the main page and two review prompts so that one of the three is chosen at a
 * time. Start, later enables and each onChange event all end in SetButton, which asks
 * PlayerRateAndReview what is due.
 */
#include "ui/rate/rate_and_review_message.h"

#include "ui/rate/player_rate_and_review.h"

namespace {
// An empty handle is skipped, so a page that is not set does no harm.
void SetActive(const zw::Handle<zw::GameObject>& o, bool active) {
  if (zw::GameObject* g = o.Get()) g->SetActive(active);
}
}  // namespace

void RateAndReviewMessage::Awake() { mainPage_ = &gameObject(); }

void RateAndReviewMessage::Start() {
  // Until this is set UpdateUI does nothing, so an enable before Start changes no page.
  started = true;
  if (PlayerRateAndReview* manager = PlayerRateAndReview::Instance())
    subscriptions_.Listen(manager, manager->onChange, this, &RateAndReviewMessage::OnRateAndReviewChange);
  SetButton();
}

void RateAndReviewMessage::SetButton() {
  PlayerRateAndReview* manager = PlayerRateAndReview::Instance();
  // Without the manager the pages stay as they are.
  if (!manager) return;
  if (manager->ShowRateAndReviewPage_GameComplete()) {
    SetActive(rateAndReviewPage_SceneStarted, false);
    SetActive(rateAndReviewPage_GameComplete, true);
    SetActive(mainPage_, false);
  } else if (manager->ShowRateAndReviewPage_SceneStarted(sceneToStart)) {
    SetActive(rateAndReviewPage_SceneStarted, true);
    SetActive(rateAndReviewPage_GameComplete, false);
    SetActive(mainPage_, false);
  } else {
    SetActive(rateAndReviewPage_SceneStarted, false);
    SetActive(rateAndReviewPage_GameComplete, false);
    SetActive(mainPage_, true);
  }
}

ZW_REGISTER_COMPONENT(RateAndReviewMessage);
