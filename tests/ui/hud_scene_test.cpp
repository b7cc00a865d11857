// The heads-up display of scene 1 as shipped, driven by the zabberwick
// executable from a script: pausing and resuming through the buttons, a whole
// game ending on the game-over panel, playing again, and the back key.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/script_run.h"

namespace {

using zw_test::Label;
using zw_test::ScriptRun;

ScriptRun Play(const zw_test::TempDir& tmp, const std::string& script) {
  return zw_test::RunScript(tmp, script, "--size 640x360 --scene 1 --seed 3");
}

TEST(HudScene, PauseResumeAGameToItsEndAndPlayingAgain) {
  zw_test::TempDir tmp;
  std::ostringstream s;
  s << "frames 2\ntap \"Level 1\"\nframes 45\ntoss-to right\nframes 80\ntoss-to right\nframes 80\n"
    << "frames 40\ndump DIR/playing.json\n"
    << "tap \"Button - Pause\"\nframes 2\nexpect-state Paused\nframes 60\ndump DIR/paused.json\n"
    << "tap \"Button - Resume\"\nframes 2\nexpect-state Playing\n";
  for (int i = 0; i < 8; ++i) s << "toss-to right\nframes 80\n";
  s << "wait 6.5\nexpect-state GameOver\ndump DIR/over.json\n"
    << "tap \"Button - Reset\"\nframes 2\nexpect-state Playing\nwait 1\ndump DIR/again.json\n";
  ScriptRun run = Play(tmp, s.str());
  ASSERT_EQ(run.status, 0) << run.output;

  const nlohmann::json playing = run.Dump("playing");
  const int score = playing["score"].get<int>();
  EXPECT_GT(score, 1000);
  EXPECT_EQ(Label(playing, "HUD/Panel - Play/Label - Score"), "Score " + std::to_string(score));
  EXPECT_EQ(Label(playing, "HUD/Panel - Play/Label - Items"), std::to_string(playing["tossItemsLeft"].get<int>()) + " items");
  EXPECT_EQ(Label(playing, "HUD/Panel - Play/Label - Level"), "Level 1");
  EXPECT_EQ(Label(playing, "HUD/Panel - Play/Label - Target"), "Target: 5000");
  EXPECT_EQ(Label(playing, "UI Camera/Panel - Start/Label - Title"), "<not shown>");

  // Paused: time stood still for the 60 frames, the pause panel is up.
  const nlohmann::json paused = run.Dump("paused");
  EXPECT_EQ(paused["state"], "Paused");
  EXPECT_EQ(Label(paused, "HUD/Panel - Pause/Card/Label - Title"), "Paused");
  EXPECT_EQ(Label(paused, "HUD/Panel - Play/Label - Score"), "<not shown>");

  const nlohmann::json over = run.Dump("over");
  const int final = over["score"].get<int>();
  EXPECT_EQ(Label(over, "HUD/Panel - GameOver/Card/Label - Title"), "You Won!");
  EXPECT_EQ(Label(over, "HUD/Panel - GameOver/Card/Label - Score"), "Score: " + std::to_string(final));
  EXPECT_EQ(Label(over, "HUD/Panel - GameOver/Card/Label - High Score"), "High Score: " + std::to_string(final));
  EXPECT_EQ(Label(over, "HUD/Panel - GameOver/Card/Label - New Record"), "New Record!");
  EXPECT_EQ(Label(over, "HUD/Panel - Play/Label - Score"), "<not shown>");
  EXPECT_NE(Label(over, "HUD/Panel - GameOver/Card/Label - Stars").find("[FFFF00]:*"), std::string::npos);

  const nlohmann::json again = run.Dump("again");
  EXPECT_EQ(again["score"], 0);
  EXPECT_EQ(Label(again, "HUD/Panel - Play/Label - Score"), "Score 0");
  EXPECT_EQ(Label(again, "HUD/Panel - Play/Label - Items"), "10 items");
  EXPECT_EQ(Label(again, "HUD/Panel - GameOver/Card/Label - Title"), "<not shown>");
}

// The back key never ends a game by itself: it pauses, resumes, and walks
// from the level menu back to the main scene, where it quits.
TEST(HudScene, TheBackKeyWalksBackToTheMainPageAndQuitsThere) {
  zw_test::TempDir tmp;
  ScriptRun run = Play(tmp,
                       "frames 2\ntap \"Level 1\"\nframes 30\n"
                       "key escape\nframes 2\nexpect-state Paused\n"
                       "key escape\nframes 2\nexpect-state Playing\n"
                       "key escape\nframes 2\ntap \"Button - Levels\"\nframes 2\nexpect-state LevelSelect\n"
                       "key escape\nwait 2\nexpect-state Start\ndump DIR/main.json\n"
                       "frames 5\nkey escape\nframes 100\n");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.Dump("main")["scene"], 0);
  EXPECT_NE(run.output.find(", quit"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("100 frames"), std::string::npos) << run.output;
}

// Test mode offers the previous arrow on level 1's game-over card; the level
// refuses level 0, so pressing it changes nothing: the card stays.
TEST(HudScene, TestModesPreviousArrowOnLevelOneLeavesTheCardAsItIs) {
  zw_test::TempDir tmp;
  std::ostringstream s;
  s << "frames 2\ntap \"Level 1\"\nframes 45\n";
  for (int i = 0; i < 10; ++i) s << "toss-to right\nframes 80\n";
  s << "wait 6.5\nexpect-state GameOver\npress \"Button - Previous\"\nframes 5\n"
    << "expect-state GameOver\ndump DIR/after.json\n";
  ScriptRun run = zw_test::RunScript(tmp, s.str(), "--size 640x360 --scene 1 --seed 3 --test-mode");
  ASSERT_EQ(run.status, 0) << run.output;
  const nlohmann::json after = run.Dump("after");
  EXPECT_EQ(after["level"], 1);
  EXPECT_EQ(Label(after, "HUD/Panel - GameOver/Card/Label - Title"), "You Won!");
  EXPECT_EQ(Label(after, "HUD/Panel - Play/Label - Score"), "<not shown>");
}

}  // namespace

// The first game on a fresh store shows the swipe: a hand draws it from the
// item to its volume, over and over until the first throw; the next game, in
// the same run or after a restart, shows none.
TEST(HudScene, TheFirstGameOnAFreshStoreDemonstratesTheSwipeOnce) {
  zw_test::TempDir tmp;
  const std::string hand = "HUD/Panel - Play/Swipe Hand";
  ScriptRun first = Play(tmp,
                         "frames 2\ntap \"Level 1\"\nwait 0.7\ndump DIR/first.json\nwait 1.8\ndump DIR/loop.json\n"
                         "toss-to right\nwait 1.3\ndump DIR/thrown.json\n"
                         "key escape\nframes 2\ntap \"Button - Levels\"\nframes 2\ntap \"Level 1\"\nwait 0.7\ndump DIR/again.json\n");
  ASSERT_EQ(first.status, 0) << first.output;
  EXPECT_EQ(Label(first.Dump("first"), hand), ":H") << "the demonstration of the first game";
  EXPECT_EQ(Label(first.Dump("loop"), hand), ":H") << "it starts over until the player throws";
  EXPECT_EQ(Label(first.Dump("thrown"), hand), "<not shown>") << "the first throw ends it";
  EXPECT_EQ(Label(first.Dump("again"), hand), "<not shown>") << "a second game shows none";

  ScriptRun restart = Play(tmp, "frames 2\ntap \"Level 1\"\nwait 0.7\ndump DIR/restart.json\n");
  ASSERT_EQ(restart.status, 0) << restart.output;
  EXPECT_EQ(Label(restart.Dump("restart"), hand), "<not shown>") << "\"SwipeDemoShown\" is kept in the store";
}

// A level that brings something new opens with a card naming it, once per
// store; the first throw puts it away.
TEST(HudScene, ALevelThatBringsSomethingNewNamesItOnceAndTheFirstThrowPutsTheCardAway) {
  zw_test::TempDir tmp;
  const std::string card = "HUD/Panel - Play/Idea Card/Text";
  ScriptRun first = Play(tmp,
                         "frames 2\nlevel 1\nwait 0.7\ndump DIR/plain.json\n"
                         "level 3\nwait 3.5\ndump DIR/new.json\nswipe-from Level_3/Toss/HitTarget 0 -250 0.25\n"
                         "frames 2\ndump DIR/thrown.json\nlevel 1\nwait 3.5\nlevel 3\nwait 3.5\ndump DIR/again.json\n");
  ASSERT_EQ(first.status, 0) << first.output;
  EXPECT_EQ(Label(first.Dump("plain"), card), "<not shown>") << "level 1 brings nothing new";
  EXPECT_NE(Label(first.Dump("new"), card).find("rolling lane"), std::string::npos) << "level 3 rolls its items";
  EXPECT_EQ(Label(first.Dump("thrown"), card), "<not shown>");
  EXPECT_EQ(Label(first.Dump("again"), card), "<not shown>") << "once per store";
}
