#pragma once
// An answer button of a rate-and-review prompt: a press stores its answer.
#include "engine/registry.h"
#include "common/click_handler.h"

class OnClickReviewGame : public ClickHandler {
 public:
  int reviewRating = 0;

  void OnClick() override;

  static void Reflect(zw::FieldBuilder<OnClickReviewGame>& f) {
    f.Field("reviewRating", &OnClickReviewGame::reviewRating);
  }
};
