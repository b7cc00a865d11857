#pragma once
// A level button of the level menu: a press chooses its level (accepted once
// every 0.5 s). Choosing the level already chosen restarts its game, so the
// menu always starts a fresh game. Whether the button can be pressed at all
// is up to the LabelStars below it (a locked level disables it).
#include "engine/registry.h"
#include "common/click_handler.h"
#include "ui/menus/debounce.h"

class OnClickSelectLevel : public ClickHandler {
 public:
  static constexpr float kDebounceSeconds = 0.5f;

  int level = 1;

  float debounceCountDown() const { return debounce_.countDown; }

  void OnClick() override;
  void Update() override { debounce_.Tick(); }

  static void Reflect(zw::FieldBuilder<OnClickSelectLevel>& f) { f.Field("level", &OnClickSelectLevel::level); }

 private:
  Debounce debounce_;
};

// The next-level button of the game-over card: a press chooses the level
// after the current one (accepted once every 0.5 s). EnableNextLevelButton
// on the same object decides whether it can be pressed.
class OnClickSelectNextLevel : public ClickHandler {
 public:
  void OnClick() override;
  void Update() override { debounce_.Tick(); }

 private:
  Debounce debounce_;
};
