/*
 * Plays the part of a video by counting down in a message box. Begin resets the state and opens
 * the box, Update runs the clock and the back key, and whichever way the box closes, OnClosed
 * makes sure that result is set for the test network to collect.
 */
#include "ads/test_ad_card.h"

#include <cmath>
#include <string>

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/ui/label.h"

namespace {
const char* const kTitle = "Test ad";
}  // namespace

void TestAdCard::Awake() {
  MessageBox::Awake();
  color = {0.02f, 0.03f, 0.07f, 0.97f};  // covers the game: an ad takes the screen
  onClose.Add(this, &TestAdCard::OnClosed);
  if (zw::GameObject* panel = gameObject().Find("Panel"))
    if (auto* sprite = panel->GetComponent<zw::Sprite>()) sprite->size = {680, 420};
  if (zw::Label* text = textLabel()) text->size = {620, 230};
}

void TestAdCard::OnEnable() {
  MessageBox::OnEnable();
  backKey_.Arm();
}

void TestAdCard::Begin(float seconds) {
  remaining = seconds;
  // No countdown value is -1, so the first ShowCountdown always writes its text.
  shownSeconds_ = -1;
  result.reset();
  Open(kTitle, "");
  if (zw::Button* ok = okButton())
    if (zw::Label* caption = ok->gameObject().GetComponentInChildren<zw::Label>()) caption->SetText("Close");
  ShowCountdown();
}

void TestAdCard::ShowCountdown() {
  // Rounded up: 4.2 seconds left shows 5, and 0 is not shown while time remains. The text is
  // rewritten just when the whole number changes.
  const int seconds = static_cast<int>(std::ceil(std::max(remaining, 0.0f)));
  if (seconds == shownSeconds_) return;
  shownSeconds_ = seconds;
  if (zw::Label* text = textLabel())
    text->SetText("A rewarded video would play here.\n\nReward in " + std::to_string(seconds) +
                  " s\n[A0A8C0]Close skips it: no reward.[-]");
}

void TestAdCard::Skip() {
  if (!result) Close();
}

void TestAdCard::Update() {
  if (result || !isOpen()) return;
  if (backKey_.Pressed()) {
    Skip();
    return;
  }
  remaining -= zw::Time::Get().unscaledDeltaTime();
  if (remaining <= 0) {
    // Must be set before Close, since OnClosed takes a missing result for a skipped ad.
    result = AdResult::Finished;
    Close();
    return;
  }
  ShowCountdown();
}

void TestAdCard::OnClosed() {
  if (!result) result = AdResult::Skipped;
  // A message queued behind the ad shows in this box with its own button.
  if (zw::Button* ok = okButton())
    if (zw::Label* caption = ok->gameObject().GetComponentInChildren<zw::Label>()) caption->SetText("OK");
}
