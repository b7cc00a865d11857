/*
 * Checks PlayerState, which holds the game's state, tells subscribers about changes and adjusts
 * the engine's time scale, and OnEnableSetPlayerState, which writes a chosen state when its object
 * is enabled. The fixture records two of the events as text in one list, so a test can compare
 * their order as well as their number. SetState changes the time scale besides raising events,
 * while commands such as PauseGame only raise theirs. The timer for submitting analytics runs on
 * real time and so is not held up by a pause.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/on_enable_set_player_state.h"
#include "core/player_state.h"
#include "core_fixture.h"
#include "engine/log.h"
#include "engine/time.h"

namespace {

using core_test::CoreTest;
using S = PlayerState::PlayerStates;

class PlayerStateTest : public CoreTest {
 protected:
  void SetUp() override {
    // The base call builds the engine, which Create needs.
    CoreTest::SetUp();
    state = Create("State")->AddComponent<PlayerState>();
    state->onGamePlaying.Add(this, 1, [this] { calls.push_back("playing"); });
    // The state is recorded as its enum number: LevelSelect is 1, Playing 2 and Paused 5.
    state->onStateChange.Add(this, 2, [this](S s) { calls.push_back("change " + std::to_string(int(s))); });
  }
  PlayerState* state = nullptr;
  std::vector<std::string> calls;
};

TEST_F(PlayerStateTest, AwakeRegistersInstanceAndLaterOneReplacesIt) {
  EXPECT_EQ(PlayerState::Instance(), state);
  EXPECT_EQ(state->State(), S::Undefined);
  auto* second = Create("Second")->AddComponent<PlayerState>();
  EXPECT_EQ(PlayerState::Instance(), second);
  world().Destroy(&second->gameObject());
  RunFrames(1);
  // The fixture's manager is still in the world, but Instance does not go back to it.
  EXPECT_EQ(PlayerState::Instance(), nullptr) << "a destroyed manager reads as none";
}

TEST_F(PlayerStateTest, WritingTheCurrentStateRaisesNothing) {
  // A new manager starts as Undefined, so this write changes nothing. Of the three writes only the
  // second leaves an entry.
  state->SetState(S::Undefined);
  state->SetState(S::LevelSelect);
  state->SetState(S::LevelSelect);
  EXPECT_EQ(calls, (std::vector<std::string>{"change 1"}));
}

TEST_F(PlayerStateTest, PlayingRaisesGamePlayingBeforeStateChange) {
  state->SetState(S::Playing);
  EXPECT_EQ(calls, (std::vector<std::string>{"playing", "change 2"}));
  EXPECT_EQ(state->State(), S::Playing);
}

TEST_F(PlayerStateTest, StateChangeReportsTheStateAHandlerOfGamePlayingWrote) {
  // Added after the fixture's handlers, this one writes a new state while the outer SetState is
  // still between its two events. The outer call then reports the stored state and not its own
  // argument, so no listener hears "change 2" after the pause.
  state->onGamePlaying.Add(this, 3, [this] { state->SetState(S::Paused); });
  state->SetState(S::Playing);
  EXPECT_EQ(state->State(), S::Paused);
  // The outer call must not lift the freeze that the nested pause has set.
  EXPECT_EQ(zw::Time::Get().timeScale(), 0.0f);
  // The nested write announces Paused, and so does the outer one.
  EXPECT_EQ(calls, (std::vector<std::string>{"playing", "change 5", "change 5"}));
}

TEST_F(PlayerStateTest, TimeScaleFollowsPauseOnly) {
  struct Case {
    float scaleBefore;
    S from;
    S to;
    float scaleAfter;
  };
  // Entering Paused sets the scale to 0. Any other target in these rows raises a scale below 1 to
  // 1 and keeps a higher one: 0.5 becomes 1, while 1.5 stays.
  const Case cases[] = {
      {1.0f, S::Playing, S::Paused, 0.0f},
      {0.0f, S::Paused, S::Playing, 1.0f},
      {0.0f, S::Paused, S::GameOver, 1.0f},
      {0.5f, S::Playing, S::LevelSelect, 1.0f},
      {1.5f, S::Playing, S::LevelSelect, 1.5f},
      {1.5f, S::Playing, S::Paused, 0.0f},
  };
  for (const Case& c : cases) {
    state->SetState(c.from);
    // Set after the write of the starting state, since that write may change the scale itself.
    zw::Time::Get().SetTimeScale(c.scaleBefore);
    state->SetState(c.to);
    EXPECT_EQ(zw::Time::Get().timeScale(), c.scaleAfter)
        << "from " << int(c.from) << " to " << int(c.to) << " at scale " << c.scaleBefore;
  }
}

TEST_F(PlayerStateTest, PausedFreezesFrameTimeButNotRealTime) {
  state->SetState(S::Paused);
  // Lets the pause reach the frame clock before the reference times are read.
  RunFrames(2);
  const float gameTime = zw::Time::Get().time();
  const double real = zw::Time::Get().realtimeSinceStartup();
  RunFrames(30);
  EXPECT_EQ(zw::Time::Get().deltaTime(), 0.0f);
  EXPECT_EQ(zw::Time::Get().time(), gameTime);
  // 30 frames at 60 per second are 0.5 seconds.
  EXPECT_NEAR(zw::Time::Get().realtimeSinceStartup() - real, 0.5, 1e-3);
}

TEST_F(PlayerStateTest, CommandsOnlyRaiseTheirEvents) {
  state->SetState(S::Playing);
  // Drops the entries that the change to Playing has just added.
  calls.clear();
  state->onGameOver.Add(this, 10, [this](bool won) { calls.push_back(won ? "won" : "lost"); });
  state->onGameReset.Add(this, 11, [this] { calls.push_back("reset"); });
  state->onGamePause.Add(this, 12, [this] { calls.push_back("pause"); });
  state->onGameResume.Add(this, 13, [this] { calls.push_back("resume"); });
  state->PauseGame();
  state->ResumeGame();
  state->GameOver(true);
  state->GameOver(false);
  state->ResetGame();
  EXPECT_EQ(calls, (std::vector<std::string>{"pause", "resume", "won", "lost", "reset"}));
  EXPECT_EQ(state->State(), S::Playing);
  EXPECT_EQ(zw::Time::Get().timeScale(), 1.0f) << "PauseGame alone does not freeze time";
}

TEST_F(PlayerStateTest, CommandsWithoutSubscribersDoNothing) {
  // The fixture's handlers are attached to the other manager, so these commands raise events that
  // nobody hears.
  auto* bare = Create("Bare")->AddComponent<PlayerState>();
  zw::LogCapture log;
  bare->GameOver(true);
  bare->ResetGame();
  bare->PauseGame();
  bare->ResumeGame();
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(bare->State(), S::Undefined);
}

TEST_F(PlayerStateTest, AnalyticsSubmitIsDueAfterSixtySecondsOfRealTime) {
  zw::Time& time = zw::Time::Get();
  // Moves the clock off zero, so the mark checked below cannot be a plain initial value.
  RunFrames(1);
  // The mark is the real time of the wake-up.
  auto* fresh = Create("Fresh")->AddComponent<PlayerState>();
  EXPECT_FLOAT_EQ(fresh->AnalyticsLastSubmitTime(), static_cast<float>(time.realtimeSinceStartup()));
  fresh->SetState(S::Paused);  // real time runs on while paused
  time.AdvanceRealtime(59.9);
  EXPECT_FALSE(fresh->AnalyticsSubmitDue());
  // At 59.9 seconds this must not move the mark. If it did, only 0.2 seconds would have passed at
  // the next check, and the submit would not be due.
  fresh->AnalyticsSubmitQueueIfDue();
  EXPECT_FALSE(fresh->AnalyticsSubmitDue());
  time.AdvanceRealtime(0.2);
  EXPECT_TRUE(fresh->AnalyticsSubmitDue());

  fresh->AnalyticsSubmitQueueIfDue();
  EXPECT_FALSE(fresh->AnalyticsSubmitDue());
  EXPECT_FLOAT_EQ(fresh->AnalyticsLastSubmitTime(), static_cast<float>(time.realtimeSinceStartup()));

  time.AdvanceRealtime(61);
  // This moves the mark without asking whether a submit is due.
  fresh->AnalyticsSubmitQueueNow();
  EXPECT_FALSE(fresh->AnalyticsSubmitDue());

  // A mark set ahead of the clock counts by its distance too.
  fresh->SetAnalyticsLastSubmitTime(static_cast<float>(time.realtimeSinceStartup()) + 61);
  // The distance is taken without its sign, so a mark 61 seconds ahead is past the limit of 60 as
  // well.
  EXPECT_TRUE(fresh->AnalyticsSubmitDue());
}

TEST_F(PlayerStateTest, SetterWritesItsStateOnEveryEnabling) {
  zw::GameObject* panel = CreateInactive("Panel - Pause");
  panel->AddComponent<OnEnableSetPlayerState>()->playerState = S::Paused;
  EXPECT_EQ(state->State(), S::Undefined);
  // The component writes its state as the object is enabled, so the field had to be set while it
  // was inactive.
  panel->SetActive(true);
  EXPECT_EQ(state->State(), S::Paused);
  EXPECT_EQ(zw::Time::Get().timeScale(), 0.0f);
  panel->SetActive(false);
  // Moves away from Paused, or the second enabling would have nothing visible to change.
  state->SetState(S::Playing);
  panel->SetActive(true);
  EXPECT_EQ(state->State(), S::Paused);
}

TEST(OnEnableSetPlayerStateAlone, WithoutAStateHolderItSkipsWithAWarning) {
  // A separate engine, because the fixture would create a PlayerState.
  zw::Engine engine(core_test::CoreConfig());
  zw::LogCapture log;
  zw::ObjectDef def;
  def.name = "Panel - Play";
  zw::GameObject* panel = engine.world().CreateObject(def);
  // The object is active, so the component is enabled inside AddComponent, before playerState is
  // assigned. The warning depends only on the absent manager.
  panel->AddComponent<OnEnableSetPlayerState>()->playerState = S::Playing;
  EXPECT_EQ(PlayerState::Instance(), nullptr);
  EXPECT_TRUE(log.Contains("PlayerState.Instance == null"));
}

}  // namespace
