#pragma once
// On the main menu page: shows a due rate-and-review prompt in the page's
// place, the game-complete prompt first when both are due, and the page
// itself when none is. Decided each time the page is shown and after every
// answer (it keeps listening while its page is hidden).
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/registry.h"
#include "engine/subscriptions.h"

class RateAndReviewMessage : public zw::Component {
 public:
  zw::Handle<zw::GameObject> rateAndReviewPage_SceneStarted;
  zw::Handle<zw::GameObject> rateAndReviewPage_GameComplete;
  int sceneToStart = 2;
  bool started = false;

  void SetButton();
  void UpdateUI() {
    if (started) SetButton();
  }
  void OnRateAndReviewChange() { UpdateUI(); }

  void Awake() override;
  void Start() override;
  void OnEnable() override { UpdateUI(); }
  void OnDestroy() override { subscriptions_.Clear(); }

  static void Reflect(zw::FieldBuilder<RateAndReviewMessage>& f) {
    f.Field("rateAndReviewPage_SceneStarted", &RateAndReviewMessage::rateAndReviewPage_SceneStarted)
        .Field("rateAndReviewPage_GameComplete", &RateAndReviewMessage::rateAndReviewPage_GameComplete)
        .Field("sceneToStart", &RateAndReviewMessage::sceneToStart);
  }

 private:
  zw::Handle<zw::GameObject> mainPage_;
  zw::Subscriptions subscriptions_;
};
