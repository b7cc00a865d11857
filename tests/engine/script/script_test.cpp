// Scripted play: checking scripts at load, and running them through input injection.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/script/script.h"
#include "engine/script/script_record.h"
#include "engine/render/camera.h"
#include "engine/input/input_fixture.h"
#include "support/test_env.h"
#include "support/text_file.h"
#include "engine/log.h"

namespace {

// Every test starts and ends with no game extensions registered.
class ScriptTest : public ::testing::Test {
 protected:
  // Extensions are registered through static functions such as AddCommand, not on one runner, so
  // without this a command left by one test would still be known in the next.
  ScriptTest() { zw::ScriptRunner::ClearExtensions(); }
  // A registered lambda may capture a test's locals by reference, as "level" does with `ran`
  // below, so it must not stay registered once the test body has returned.
  ~ScriptTest() override { zw::ScriptRunner::ClearExtensions(); }
};

TEST_F(ScriptTest, BadLinesFailAtLoadWithTheirLineNumber) {
  struct Case {
    const char* line;
    const char* error;  // expected fragment after "line 3: "
  };
  // The limits are probed from just outside: 3601 seconds, frame 1000001, pointer ids -2 and 10,
  // 101 notches. Quoted words are made printable and kept short in the message: a control byte
  // appears as a \x escape, and a long word is cut after 24 characters and given three dots.
  const Case cases[] = {
      {"bogus 1", "unknown command 'bogus'"},
      {"level 2", "unknown command 'level'"},
      {"frames", "frames: expected 1 argument (frames N), got 0"},
      {"frames 2.5", "frames: N '2.5' is not a whole number"},
      {"frames -1", "frames: N '-1' is not a whole number"},
      {"wait soon", "wait: SECONDS 'soon' is not a number"},
      {"wait -1", "wait: SECONDS must be 0 to 3600, got -1"},
      // Counts and durations that would never end, and bad words quoted
      // only in part.
      {"wait 1e30", "wait: SECONDS must be 0 to 3600, got 1e30"},
      {"frames 2000000000", "frames: N '2000000000' is not a whole number of frames (0 to 1000000)"},
      {"swipe 1 2 3 4 1e30", "swipe: SECONDS must be 0 to 3600"},
      {"swipe-from Ball 0 -300 3601", "swipe-from: SECONDS must be 0 to 3600"},
      {"key \x01\xff", "key: unknown key '\\x01\\xff'"},
      {"bogus-with-a-very-long-name-that-goes-on-and-on", "unknown command 'bogus-with-a-very-long-n...'"},
      {"wait nan", "wait: SECONDS 'nan' is not a number"},
      {"swipe 1 2 3 4", "swipe: expected 5 arguments (swipe X0 Y0 X1 Y1 SECONDS), got 4"},
      {"swipe 1 2 x 4 0.2", "swipe: X1 'x' is not a number"},
      {"swipe-from Ball 0 -300", "swipe-from: expected 4 arguments"},
      {"swipe-from Ball 0 up 0.3", "swipe-from: DY 'up' is not a number"},
      {"tap", "tap: expected 'tap X Y' or 'tap OBJECT', got 0"},
      {"tap 1 2 3", "tap: expected 'tap X Y' or 'tap OBJECT', got 3"},
      {"tap 10 top", "tap: Y 'top' is not a number"},
      {"key banana", "key: unknown key 'banana'"},
      {"screenshot", "screenshot: expected 1 argument (screenshot FILE), got 0"},
      {"dump a.json b.json", "dump: expected 1 argument (dump FILE), got 2"},
      {"tap \"Play Button", "unterminated quote"},
      {"hold space", "hold: expected 2 arguments (hold NAME SECONDS), got 1"},
      {"hold pad-q 1", "hold: unknown key 'pad-q'"},
      {"hold space -1", "hold: SECONDS must be 0 to 3600"},
      {"hold space 3601", "hold: SECONDS must be 0 to 3600"},
      {"at", "at: expected a frame number"},
      {"at -1 key-down a", "at: FRAME '-1' is not a frame number"},
      // Frames a headless run reaches in about a minute, as for `frames`.
      {"at 100000000", "at: FRAME '100000000' is not a frame number from 0 to 1000000"},
      {"at 1000001", "at: FRAME '1000001' is not a frame number"},
      {"at 5 at 6", "at: 'at' cannot follow at"},
      {"at 5 bogus", "unknown command 'bogus'"},
      {"down 10 1 2", "down: ID '10' is not a pointer id"},
      {"move -2 1 2", "move: ID '-2' is not a pointer id"},
      {"up 0 1", "up: expected 3 arguments (up ID X Y), got 2"},
      {"down 0 1e9 2", "down: the point is farther than 100000 pixels"},
      {"key-down banana", "key-down: unknown key 'banana'"},
      {"wheel 1", "wheel: expected 2 arguments (wheel X Y), got 1"},
      {"wheel 0 up", "wheel: Y 'up' is not a number"},
      {"wheel 0 101", "wheel: at most 100 notches"},
      {"seed -3", "seed: N '-3' is not a whole number"},
      {"screen 1280", "screen: expected 2 arguments (screen WIDTH HEIGHT), got 1"},
      {"screen 0 720", "screen: WIDTH and HEIGHT must be whole numbers"},
      {"frame-time 0", "frame-time: SECONDS must be above 0"},
      {"device phone", "device: expected tv or desktop, got 'phone'"},
  };
  for (const Case& c : cases) {
    zw::ScriptRunner runner;
    // The bad line comes third, after a command and a comment, so the reported number must count
    // comment lines too. The valid line after it shows that the error names the bad line and not
    // the end of the text.
    std::string text = std::string("frames 1\n# a comment\n") + c.line + "\nframes 1\n";
    zw::ScriptLoadResult r = runner.LoadText(text);
    EXPECT_FALSE(r.ok) << c.line;
    // rfind with position 0 can match only at the start, so this is a prefix test: the message
    // must begin with the line number. The next check finds the fragment anywhere in it.
    EXPECT_EQ(r.error.rfind("line 3: ", 0), 0u) << c.line << " -> " << r.error;
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.line << " -> " << r.error;
    EXPECT_TRUE(runner.failed());
    // A script rejected at load leaves the same exit code, 2, as one that fails while running.
    EXPECT_EQ(runner.exitCode(), 2);
    EXPECT_EQ(runner.error(), r.error);
  }
}

TEST_F(ScriptTest, GoodScriptLoadsEveryCommand) {
  zw::ScriptRunner runner;
  auto r = runner.LoadText(
      "# warm up\n"
      "\n"
      "frames 3   # trailing comment\n"
      "wait 0.5\n"
      "swipe 640 600 640 200 0.25\n"
      "swipe-from \"Level 1/Hit Target\" 0 -300 0.2\n"
      "tap 100 650\n"
      "tap PlayButton\n"
      "key ESCAPE\n"
      "key pad-a\n"
      "hold space 0.8\n"
      "hold PAD-LEFT 0\n"
      "at 40 down -1 640.5 300.25\n"
      "at 41\n"
      "move 0 1 2\n"
      "up 9 1 2\n"
      "cancel 0\n"
      "key-down return\n"
      "key-up pad-start\n"
      "wheel 0 -2.5\n"
      "seed 18446744073709551615\n"
      "screen 1280 720\n"
      "frame-time 0.016666668\n"
      "device desktop\n"
      "screenshot out/a.png\n"
      "dump out/state.json\n");
  ASSERT_TRUE(r.ok) << r.error;
  // A command behind an `at` prefix counts together with it as one, and a bare `at 41` counts as
  // one as well. Blank and comment lines count for nothing.
  EXPECT_EQ(runner.commandCount(), 24);
  // Before the first Step the runner already points at the first real command, `frames 3`, which
  // follows a comment and a blank line.
  EXPECT_EQ(runner.currentLine(), 3);
  EXPECT_FALSE(runner.finished());
}

TEST_F(ScriptTest, AWheelTurnIsRecordedAsTheLineThatPlaysIt) {
  zw::InputEvent e;
  e.type = zw::InputEventType::Wheel;
  e.wheel = {0, -2.5f};
  // The recorder and the runner share one text format. A change to how either writes or reads a
  // wheel line has to keep this round trip working.
  const std::string line = zw::ScriptRecorder::InputLine(e);
  EXPECT_EQ(line, "wheel 0 -2.5");
  zw::ScriptRunner runner;
  EXPECT_TRUE(runner.LoadText(line + "\n").ok);
}

TEST_F(ScriptTest, ARecordingEndsAtTheLastFrameAScriptCanName) {
  zw_test::TempDir dir;
  const std::string file = dir.path() + "/rec.txt";
  {
    // The recorder lives in its own block, so it is finished and destroyed before the file is read
    // back below.
    zw::ScriptRecorder rec;
    // Open returns an error text, and an empty one means the file is ready.
    ASSERT_EQ(rec.Open(file, 1, 320, 180, 1 / 60.f, false), "");
    zw::InputEvent wheel;
    wheel.type = zw::InputEventType::Wheel;
    wheel.wheel = {0, 1};
    // 1000000 is the highest frame that `at` accepts at load, so this event must still be written.
    rec.RecordInput(1000000, wheel);
    zw::LogCapture log;
    wheel.wheel = {0, 3};
    // One frame further would need `at 1000001`, which the loader refuses. The recorder therefore
    // has to drop the event and log that it stopped, or the whole recording could not be loaded.
    rec.RecordInput(1000001, wheel);
    // The run also ends beyond the limit, so Finish must not write that frame number either. The
    // Load at the end of the test would fail on it.
    rec.Finish(1000010);
    EXPECT_TRUE(log.Contains("the rest of the run is not recorded"));
  }
  const std::string text = zw_test::ReadText(file);
  EXPECT_NE(text.find("at 1000000 wheel 0 1\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("wheel 0 3"), std::string::npos) << text;
  zw::ScriptRunner runner;
  EXPECT_TRUE(runner.Load(file).ok) << "what was recorded replays";
}

TEST_F(ScriptTest, MissingFileFails) {
  zw::ScriptRunner runner;
  auto r = runner.Load("/nonexistent/dir/play.txt");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("cannot open script '/nonexistent/dir/play.txt'"), std::string::npos);
  EXPECT_EQ(runner.exitCode(), 2);
}

TEST_F(ScriptTest, GameCommandsAreCheckedAtLoadAndRunInOrder) {
  // The run callback appends here, so the order of the entries is the order in which the commands
  // ran.
  std::vector<std::string> ran;
  zw::ScriptCommandDef level;
  level.usage = "level N";
  level.minArgs = level.maxArgs = 1;
  // The validator gets the arguments without the command name and returns an error text, empty to
  // accept. For "2" no non-digit is found and the result is empty; for "two" the first letter
  // already is one, so the message is built.
  level.validate = [](const std::vector<std::string>& a) {
    return a[0].find_first_not_of("0123456789") == std::string::npos ? "" : "N '" + a[0] + "' is not a level number";
  };
  level.run = [&](const std::vector<std::string>& a) { ran.push_back("level " + a[0]); return std::string(); };
  ASSERT_TRUE(zw::ScriptRunner::AddCommand("level", level));
  EXPECT_FALSE(zw::ScriptRunner::AddCommand("tap", level)) << "built-ins cannot be replaced";

  zw::ScriptRunner bad;
  // With no arguments there is no a[0] for the validator to read, so the count must be checked
  // before the validator is called. This message is the one from the count check.
  EXPECT_EQ(bad.LoadText("level\n").error, "line 1: level: expected 1 arguments (level N), got 0");
  // The same runner loads again after a failed load, and its error is that of the new text.
  EXPECT_EQ(bad.LoadText("frames 1\nlevel two\n").error, "line 2: level: N 'two' is not a level number");

  zw::EngineDef cfg;
  // This test needs an engine only to pass to Step. No modules are created and RunFrame is never
  // called.
  cfg.createModules = false;
  cfg.fixedDt = 1.0f / 60.0f;
  zw::Engine engine(cfg);
  zw::ScriptRunner runner;
  ASSERT_TRUE(runner.LoadText("level 2\nframes 2\nlevel 3\n").ok);
  // The first step runs `level 2` and must then stop at the wait, leaving `level 3` for a later
  // step.
  runner.Step(engine);
  EXPECT_EQ(ran, (std::vector<std::string>{"level 2"}));
  // The engine's own frame count stands still here, so `frames 2` has to be counted in calls of
  // Step. Three more calls are enough for the wait to pass and `level 3` to run.
  for (int i = 0; i < 3; ++i) runner.Step(engine);
  EXPECT_EQ(ran, (std::vector<std::string>{"level 2", "level 3"}));
  EXPECT_TRUE(runner.finished());
  EXPECT_FALSE(runner.failed());
}

// ---- runs in a headless engine with the input module

class ScriptRunTest : public ScriptTest, protected input_test::InputEngine {
 protected:
  // One frame as the app runs it: the script's step, then the engine's frame.
  void Frame() {
    // The script goes first so that the input it injects is seen in the same frame.
    // KeyIsHeldForOneFrame relies on this: the key is down in the very first frame.
    runner_.Step(engine_);
    engine_.RunFrame();
  }
  // Loads and runs a script to its end; returns the frames it took.
  int Run(const std::string& text) {
    // EXPECT is used because gtest's ASSERT macros return without a value and so cannot stand in a
    // function that returns int.
    auto r = runner_.LoadText(text);
    EXPECT_TRUE(r.ok) << r.error;
    int frames = 0;
    // The cap keeps a script that never finishes from hanging the test. Reaching it is not
    // reported here, so callers check the frame count or the runner's state.
    while (!runner_.finished() && frames < 1000) {
      Frame();
      ++frames;
    }
    return frames;
  }
  zw::GameObject* Make(const char* name, zw::GameObject* parent = nullptr, bool active = true) {
    zw::ObjectDef def;
    def.name = name;
    def.parent = parent;
    def.active = active;
    return engine_.world().CreateObject(def);
  }
  // One runner serves several scripts within a test. Each LoadText starts afresh, also after a
  // script that failed.
  zw::ScriptRunner runner_;
};

TEST_F(ScriptRunTest, SwipeCommandProducesOneSwipe) {
  // The frames after the swipe give the engine time to report it before the run ends.
  Run("frames 2\nswipe 640 600 640 200 0.25\nframes 1\n");
  EXPECT_FALSE(runner_.failed()) << runner_.error();
  ASSERT_EQ(swipes_.size(), 1u);
  EXPECT_EQ(swipes_[0].startPixel, zw::Vec2(640, 600));
  EXPECT_NEAR(swipes_[0].direction.x, 0, 1e-3);
  // Pixels count downwards but swipe directions point up, so going from y 600 to y 200 gives +400.
  EXPECT_NEAR(swipes_[0].direction.y, 400, 1e-3);
  EXPECT_NEAR(swipes_[0].duration, 0.25f, 1e-3);
  // 400 pixels in 0.25 s make 1600 pixels per second. The tolerance is wider because the measured
  // duration may be off by a little.
  EXPECT_NEAR(swipes_[0].speed, 1600, 5);
}

TEST_F(ScriptRunTest, FramesAndWaitLetTheGameRun) {
  EXPECT_EQ(Run("frames 10\n"), 11);  // ten frames pass, the script ends in the next
  int start = engine_.time().frameCount();
  Run("wait 0.5\n");
  // Half a second is 30 frames of 1/60 s, and the script ends in the one after, as with `frames`.
  EXPECT_EQ(engine_.time().frameCount() - start, 31);
}

TEST_F(ScriptRunTest, KeyIsHeldForOneFrame) {
  ASSERT_TRUE(runner_.LoadText("key space\n").ok);
  std::vector<int> held, down, player;
  for (int i = 0; i < 4; ++i) {
    Frame();
    held.push_back(input_->GetKey(zw::Key::Space));
    down.push_back(input_->GetKeyDown(zw::Key::Space));
    player.push_back(input_->playerInputEnabled());
  }
  // The key goes down in the first frame and up in the second, and real input comes back in the
  // third.
  EXPECT_EQ(player, (std::vector<int>{0, 0, 1, 1})) << "real input is off only while the script runs";
  EXPECT_EQ(held, (std::vector<int>{1, 0, 0, 0}));
  EXPECT_EQ(down, (std::vector<int>{1, 0, 0, 0}));
  EXPECT_TRUE(runner_.finished());
}

TEST_F(ScriptRunTest, HoldKeepsAKeyOrButtonDownForItsSeconds) {
  struct Case {
    // At 60 frames a second 0.5 s is 30 frames and 0.1 s is 6. A hold of 0 seconds still lasts one
    // frame, so the game can see the press.
    const char* script;
    int heldFrames;
  } cases[] = {{"hold space 0.5\n", 30}, {"hold pad-a 0.1\n", 6}, {"hold return 0\n", 1}};
  for (const Case& c : cases) {
    ASSERT_TRUE(runner_.LoadText(c.script).ok);
    int held = 0;
    for (int i = 0; i < 60; ++i) {
      Frame();
      // The || gives 0 or 1, so a frame adds at most one whichever of the three is down, and one
      // expression serves all cases.
      held += input_->GetKey(zw::Key::Space) || input_->GetKey(zw::Key::Return) ||
              input_->GetControllerButton(zw::ControllerButton::A);
    }
    EXPECT_EQ(held, c.heldFrames) << c.script;
    EXPECT_TRUE(runner_.finished());
  }
}

TEST_F(ScriptRunTest, AtWaitsForItsFrameAndALateOneFails) {
  // `at` names absolute engine frames, so the script is built relative to the current count
  // instead of assuming it is zero.
  const int start = engine_.time().frameCount();
  const std::string script = "at " + std::to_string(start + 5) + " key-down pad-b\nat " + std::to_string(start + 7) +
                             " key-up pad-b\nat " + std::to_string(start + 3) + "\n";
  ASSERT_TRUE(runner_.LoadText(script).ok);
  std::vector<int> held;
  for (int i = 0; i < 9; ++i) {
    Frame();
    held.push_back(input_->GetControllerButton(zw::ControllerButton::B));
  }
  // Pass i of the loop steps the script at frame start + i. The press therefore shows from index
  // 5, and the release at start + 7 clears it from index 7.
  EXPECT_EQ(held, (std::vector<int>{0, 0, 0, 0, 0, 1, 1, 0, 0}));
  // The third `at` names start + 3, which is past once the release has run. Loading could not
  // catch this, as it does not know the engine's frame.
  EXPECT_TRUE(runner_.failed());
  EXPECT_NE(runner_.error().find("at: frame " + std::to_string(start + 3) + " has already passed"), std::string::npos)
      << runner_.error();
}

TEST_F(ScriptRunTest, RunTimeFailuresStopWithTheLine) {
  struct Case {
    const char* script;
    const char* error;
  };
  const Case cases[] = {
      {"frames 1\nswipe-from Missing 0 -100 0.2\nframes 5\n", "line 2: no active object 'Missing'"},
      {"tap Nowhere\n", "line 1: no active object 'Nowhere'"},
      {"swipe 640 600 640 -50 0.2\n", "line 1: swipe end (640, -50) is outside the 1280x720 screen"},
      {"tap 1300 10\n", "line 1: tap point (1300, 10) is outside the 1280x720 screen"},
      {"frames 1\nscreenshot shot.png\n", "line 2: screenshot: no renderer is running"},
      {"screen 800 600\n", "line 1: screen: the script was made on a 800x600 screen, this one is 1280x720 (run with --size 800x600)"},
      {"frame-time 0.02\n", "line 1: frame-time: the script was made with frames of 0.02 s (run with --fixed-dt 0.02)"},
      {"seed 99\n", "line 1: seed: this run uses seed"},
      {"device tv\n", "line 1: device: the script was made on a TV box (run with --tv)"},
  };
  for (const Case& c : cases) {
    int frames = Run(c.script);
    EXPECT_TRUE(runner_.failed()) << c.script;
    EXPECT_EQ(runner_.exitCode(), 2);
    EXPECT_EQ(runner_.error().rfind(c.error, 0), 0u) << runner_.error();
    // The slowest cases wait one frame before they fail. Had the first one carried on into its
    // `frames 5`, it would take more than 4 frames.
    EXPECT_LT(frames, 4) << "the run stops at the failing command";
    // A failed script must hand control back to the player just as a finished one does.
    EXPECT_TRUE(input_->playerInputEnabled());
  }
  // Points are checked before any input is injected, so the refused swipe leaves neither a swipe
  // nor a held pointer.
  EXPECT_TRUE(swipes_.empty());
  EXPECT_FALSE(input_->pointerHeld());
}

TEST_F(ScriptRunTest, TapOnANamedObjectUsesTheResolver) {
  zw::GameObject* menu = Make("Menu", Make("Canvas"));
  Make("PlayButton", menu);
  // This PlayButton is active itself but has an inactive parent, which must be enough to keep it
  // from being found.
  Make("PlayButton", Make("Hidden", nullptr, false));
  // The two buttons get different points, so a tap that picked the hidden one would show up as (5,
  // 5) in the recorded list.
  zw::ScriptRunner::SetObjectScreenPointResolver([](zw::GameObject& o) -> std::optional<zw::Vec2> {
    if (o.name() != "PlayButton") return std::nullopt;
    return o.parent() && o.parent()->name() == "Menu" ? zw::Vec2(100, 650) : zw::Vec2(5, 5);
  });

  struct Taps : zw::PointerListener {
    std::vector<zw::Vec2> at;
    bool OnPointerDown(const zw::PointerEvent& e) override {
      at.push_back(e.pixel);
      return true;
    }
  } taps;
  input_->AddPointerListener(&taps, zw::kUiPointerPriority);
  // The three names are the bare name, the end of the path and the full path from the root. All
  // must lead to the same button.
  Run("tap PlayButton\ntap Menu/PlayButton\ntap Canvas/Menu/PlayButton\n");
  EXPECT_FALSE(runner_.failed()) << runner_.error();
  EXPECT_EQ(taps.at, (std::vector<zw::Vec2>(3, zw::Vec2(100, 650)))) << "only the active PlayButton matches";
  // The listener is a local of this test, so it is taken off before it goes out of scope.
  input_->RemovePointerListener(&taps);

  Run("tap Hidden/PlayButton\n");
  EXPECT_EQ(runner_.error(), "line 1: no active object 'Hidden/PlayButton'");
}

TEST_F(ScriptRunTest, SwipeFromStartsWhereTheMainCameraSeesTheObject) {
  zw::ObjectDef cam;
  cam.name = "Camera";
  cam.tag = "MainCamera";
  engine_.world().CreateObject(cam)->AddComponent<zw::Camera>();  // at the origin, looking along +z
  zw::GameObject* level = Make("Level_1");
  zw::GameObject* ball = Make("Ball", level);
  ball->transform().SetPosition({0, 1, 10});  // above the view's centre
  // No resolver is set in this test, so the start point has to come from the main camera.
  Run("swipe-from Level_1/Ball 0 -200 0.2\n");
  ASSERT_FALSE(runner_.failed()) << runner_.error();
  ASSERT_EQ(swipes_.size(), 1u);
  zw::Vec2 expected = zw::Vec2(zw::Camera::Current()->WorldToScreenPoint(ball->transform().position()));
  EXPECT_NEAR(swipes_[0].startPixel.x, 640, 0.01);
  EXPECT_LT(swipes_[0].startPixel.y, 360) << "above the centre is nearer the top of the screen";
  EXPECT_NEAR(swipes_[0].startPixel.y, expected.y, 0.01);
  EXPECT_NEAR(swipes_[0].direction.y, 200, 0.01) << "DY -200 swipes upwards";

  ball->transform().SetPosition({0, 0, -5});  // behind the camera
  Run("swipe-from Ball 0 -300 0.2\n");
  EXPECT_EQ(runner_.error(), "line 1: object 'Ball' has no screen position (no main camera, or it is behind the camera)");
}

TEST_F(ScriptRunTest, DumpWritesEngineFieldsAndProviders) {
  zw_test::TempDir dir;
  // The provider adds its keys to the same object as the engine's own fields, at the top level.
  zw::ScriptRunner::AddDumpProvider([](nlohmann::json& j) {
    j["score"] = 1500;
    j["labels"] = {{"Canvas/Score", "1500"}};
  });
  // The folder "out" does not exist yet in the fresh temporary folder, so the dump has to create
  // it.
  std::string file = dir.path() + "/out/state.json";
  Run("frames 3\ndump \"" + file + "\"\n");
  ASSERT_FALSE(runner_.failed()) << runner_.error();
  std::ifstream in(file);
  ASSERT_TRUE(in.good());
  nlohmann::json j = nlohmann::json::parse(in);
  // The dump runs in the step after three full frames and before the fourth, so the count is 3.
  EXPECT_EQ(j["frame"], 3);
  EXPECT_TRUE(j.contains("time"));
  EXPECT_TRUE(j["sceneFile"].is_string());
  EXPECT_EQ(j["score"], 1500);
  EXPECT_EQ(j["labels"]["Canvas/Score"], "1500");

  // No folder can be created under /proc, not even by root, so this write fails whichever user
  // runs the tests.
  Run("dump /proc/no-such-dir/state.json\n");
  EXPECT_NE(runner_.error().find("line 1: cannot write dump file"), std::string::npos) << runner_.error();
}

}  // namespace
