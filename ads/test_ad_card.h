#pragma once
// The full-screen card the test ad network shows in place of a video: a
// countdown, and a Close button (or the back key) that skips the ad. When the
// countdown runs out the ad counts as watched and the card closes itself.
// It runs on real time, so a paused game does not hold it.
//
// The card is a modal message box on an interface root of its own: nothing
// beneath it takes presses or keys while it is shown.
#include <optional>

#include "ads/ad_network.h"
#include "engine/ui/message_box.h"
#include "ui/back_key.h"

class TestAdCard : public zw::MessageBox {
 public:
  // Seconds until the ad counts as watched.
  float remaining = 5;

  // The ad's end, once it has ended (watched, or closed early).
  std::optional<AdResult> result;

  // Shows the card and starts the countdown.
  void Begin(float seconds);
  // Closes the card as skipped (the Close button does the same).
  void Skip();

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void OnClosed();
  void ShowCountdown();
  ui_back_key::Gate backKey_;
  int shownSeconds_ = -1;
};
