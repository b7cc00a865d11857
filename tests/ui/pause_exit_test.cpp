// Pause, resume and reset through real clicks on interface buttons (input
// injection, the interface module routing the press), and quitting on the
// back key.
#include <string>

#include "core/on_enable_set_player_state.h"
#include "engine/input/input.h"
#include "engine/platform.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_root.h"
#include "ui_fixture.h"
#include "ui/menus/exit_game.h"
#include "ui/hud/game_flow_buttons.h"
#include "ui/show_panels.h"

namespace ui_test {
namespace {

using S = PlayerState::PlayerStates;

// Holds a play and a pause panel whose activation sets the player state, plus one counter for each
// of the pause, resume and reset events. Separate counters let a test tell a state change apart
// from the command that was raised with it.
class PauseExitTest : public UiTest {
 protected:
  // Call this first in a test, since the members stay null until it has run. Handlers are attached
  // before the play panel is activated, and the pause panel is left inactive until a click shows
  // it.
  void BuildPanels() {
    Build({.fixedDt = 1 / 60.f, .modules = true});
    ASSERT_NE(zw::Input::Current(), nullptr);
    zw::GameObject* ui = Inactive("UI");
    ui->AddComponent<zw::UIRoot>();
    ui->SetActive(true);
    play_ = Panel("Panel - Play", ui, S::Playing);
    pause_ = Panel("Panel - Pause", ui, S::Paused);
    pauseButton_ = AddButton<OnClickPauseGame>("Button - Pause", play_, zw::Anchor::TopRight, {-20, 20}, pause_, play_);
    resumeButton_ = AddButton<OnClickResumeGame>("Button - Resume", pause_, zw::Anchor::Center, {0, -60}, play_, pause_);
    resetButton_ = AddButton<OnClickResetGame>("Button - Reset", pause_, zw::Anchor::Center, {0, 60}, play_, pause_);
    state_->onGamePause.Add(this, 0, [this] { ++pauses_; });
    state_->onGameResume.Add(this, 0, [this] { ++resumes_; });
    state_->onGameReset.Add(this, 0, [this] { ++resets_; });
    play_->SetActive(true);
    RunFrames(1);
  }
  zw::GameObject* Panel(const std::string& name, zw::GameObject* parent, S state) {
    zw::GameObject* p = Inactive(name, parent);
    // The state is written while the object is still inactive, so it is in place by the time the
    // panel is enabled.
    p->AddComponent<OnEnableSetPlayerState>()->playerState = state;
    return p;
  }
  // Puts two components on one button: Action raises the game event and OnClickShowPanels swaps
  // the panels. The player state then follows from the panel that becomes active, not from Action.
  template <class Action>
  zw::Button* AddButton(const std::string& name, zw::GameObject* panel, zw::Anchor anchor, zw::Vec2 offset,
                        zw::GameObject* show, zw::GameObject* hide) {
    zw::GameObject* o = Inactive(name, panel);
    auto* b = o->AddComponent<zw::Button>();
    b->anchor = anchor;
    b->offset = offset;
    b->size = {160, 80};
    b->playClickSound = false;
    o->AddComponent<Action>();
    auto* switcher = o->AddComponent<OnClickShowPanels>();
    switcher->show = {show};
    switcher->hide = {hide};
    // This only marks the button itself as active; it goes live together with its panel.
    o->SetActive(true);
    return b;
  }
  // A finger down and up on a screen point, a frame each.
  void Tap(zw::Vec2 pixel) {
    zw::Input::Current()->InjectPointerDown(pixel);
    RunFrames(1);
    zw::Input::Current()->InjectPointerUp(pixel);
    RunFrames(1);
  }
  void Tap(const zw::Button& b) { Tap(b.ScreenRect().center()); }

  zw::GameObject* play_ = nullptr;
  zw::GameObject* pause_ = nullptr;
  zw::Button* pauseButton_ = nullptr;
  zw::Button* resumeButton_ = nullptr;
  zw::Button* resetButton_ = nullptr;
  int pauses_ = 0, resumes_ = 0, resets_ = 0;
};

TEST_F(PauseExitTest, ThePauseButtonFreezesTimeAndResumeRestoresIt) {
  BuildPanels();
  EXPECT_EQ(state_->State(), S::Playing);
  // Kept for later, because the button is hidden by the time this spot is tapped again.
  const zw::Vec2 pausePoint = pauseButton_->ScreenRect().center();
  EXPECT_GT(pausePoint.x, 1000);  // top right
  // A small y means near the top, as screen points count downward.
  EXPECT_LT(pausePoint.y, 150);

  Tap(*pauseButton_);
  EXPECT_EQ(pauses_, 1);
  EXPECT_EQ(state_->State(), S::Paused);
  EXPECT_EQ(engine_->time().timeScale(), 0);
  EXPECT_FALSE(play_->activeSelf());
  EXPECT_TRUE(pause_->activeSelf());
  const float frozen = engine_->time().time();
  RunFrames(10);
  // Ten frames of 1/60 s would add about 0.17 s at normal speed; at time scale 0 the clock must
  // not move at all.
  EXPECT_EQ(engine_->time().time(), frozen);

  // The hidden pause button's place no longer takes clicks.
  Tap(pausePoint);
  EXPECT_EQ(pauses_, 1);

  Tap(*resumeButton_);
  EXPECT_EQ(resumes_, 1);
  EXPECT_EQ(state_->State(), S::Playing);
  EXPECT_EQ(engine_->time().timeScale(), 1);
  // The comparison below is strict, so one more frame has to pass at time scale 1.
  RunFrames(1);
  EXPECT_GT(engine_->time().time(), frozen);
}

TEST_F(PauseExitTest, ResetFromThePauseRaisesTheResetOnceAndPlaysOn) {
  BuildPanels();
  Tap(*pauseButton_);
  Tap(*resetButton_);
  EXPECT_EQ(resets_, 1);
  // Reset also ends in the playing state, so only the counters show that no resume was raised
  // along the way.
  EXPECT_EQ(resumes_, 0);
  EXPECT_EQ(state_->State(), S::Playing);
  EXPECT_EQ(engine_->time().timeScale(), 1);
}

TEST_F(PauseExitTest, EachPressRaisesItsCommandOnce) {
  BuildPanels();
  auto* pause = pauseButton_->gameObject().GetComponent<OnClickPauseGame>();
  // Calling the component directly skips the input path and the panel switch. That is why two
  // calls raise two events while the state checked at the end is still Playing.
  pause->OnClick();
  pause->OnClick();
  EXPECT_EQ(pauses_, 2);
  // A tap beside every button reaches none of them.
  Tap({640, 360});
  EXPECT_EQ(pauses_, 2);
  EXPECT_EQ(state_->State(), S::Playing);
}

TEST_F(PauseExitTest, TheBackKeyOrTheControllersBackButtonQuitsAtOnce) {
  struct Row {
    const char* name;
    bool key;
    zw::ControllerButton button;
  };
  // The escape row leaves its button value empty because its key flag selects the other branch.
  const Row rows[] = {{"escape", true, {}},
                      {"controller B", false, zw::ControllerButton::B},
                      {"controller Back", false, zw::ControllerButton::Back}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Every row builds a new engine, and the assertion before the press catches a quit request
    // carried over from the previous row.
    Build({.fixedDt = 1 / 60.f, .modules = true});
    zw::GameObject* o = Inactive("ExitGame");
    o->AddComponent<ExitGame>();
    o->SetActive(true);
    RunFrames(1);
    // Moves real time well away from zero, so a submit time left at 0 could not pass the check
    // with its 0.5 s tolerance.
    engine_->time().AdvanceRealtime(100);
    ASSERT_FALSE(zw::Platform::Get().quitRequested());
    if (r.key) {
      zw::Input::Current()->InjectKeyDown(zw::Key::Escape);
    } else {
      zw::Input::Current()->InjectButtonDown(r.button);
    }
    // The frame that sees the press must itself report the end of the run, not a later one.
    EXPECT_FALSE(engine_->RunFrame());
    EXPECT_TRUE(zw::Platform::Get().quitRequested());
    // The analytics mark was set just before quitting.
    EXPECT_NEAR(state_->AnalyticsLastSubmitTime(), engine_->time().realtimeSinceStartup(), 0.5);
  }
}

TEST_F(PauseExitTest, OtherKeysDoNotQuit) {
  Build({.fixedDt = 1 / 60.f, .modules = true});
  zw::GameObject* o = Inactive("ExitGame");
  o->AddComponent<ExitGame>();
  o->SetActive(true);
  zw::Input::Current()->InjectKeyDown(zw::Key::Space);
  zw::Input::Current()->InjectButtonDown(zw::ControllerButton::A);
  // The second frame would expose a quit that comes one frame late.
  RunFrames(2);
  EXPECT_FALSE(zw::Platform::Get().quitRequested());
}

}  // namespace
}  // namespace ui_test
