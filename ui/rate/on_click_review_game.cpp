/*
 * Hands the button's reviewRating to PlayerRateAndReview on a click; without that manager it logs
 * a warning and the answer is lost.
 */
#include "ui/rate/on_click_review_game.h"

#include "engine/log.h"
#include "ui/rate/player_rate_and_review.h"

void OnClickReviewGame::OnClick() {
  PlayerRateAndReview* manager = PlayerRateAndReview::Instance();
  if (!manager) {
    zw::log::Warning("OnClickReviewGame::OnClick, no PlayerRateAndReview; answer not stored");
    return;
  }
  manager->LaunchRateAndReview(reviewRating);
}

ZW_REGISTER_COMPONENT(OnClickReviewGame);
