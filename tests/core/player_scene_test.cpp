/*
 * Exercises PlayerScene, the scene manager, with the components that lean on it: the loading bar,
 * the delayed jump, the closing message and the frame counter. Real scene files are used where
 * panels or a scene swap matter; elsewhere a manager is built in code and woken after its fields
 * are set. A load is watched from two sides, the "Load" analytics event and the reports of
 * onSceneLoadProgress. A finished load brings a new manager with the new scene, so tests ask
 * PlayerScene::Instance() again instead of keeping the old pointer. Prefs carries test mode and
 * the counter setting between managers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/extensions.h"
#include "core/game_over_message.h"
#include "core/player_scene.h"
#include "core/scene_jump.h"
#include "core/scene_load_progress.h"
#include "core_fixture.h"
#include "engine/analytics.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/ui/label.h"
#include "engine/ui/progress_bar.h"

namespace {

using core_test::CoreTest;

class PlayerSceneTest : public CoreTest {
 protected:
  // A scene manager made in code, configured before it wakes up.
  PlayerScene* MakeManager(int scene, bool testMode = false, bool clearPrefs = false) {
    zw::GameObject* o = CreateInactive("PlayerScene");
    auto* m = o->AddComponent<PlayerScene>();
    m->scene = scene;
    m->testMode = testMode;
    m->clearPrefsOnRun = clearPrefs;
    o->SetActive(true);
    return m;
  }
  // Needs an event that has a "Scene" parameter stored as int32_t: the result of Find is
  // dereferenced unchecked, and std::get throws for another type.
  int LoadEventScene(const zw::AnalyticsEvent& e) { return std::get<int32_t>(*e.Find("Scene")); }
};

// Needs no engine, since the name depends on the number alone. Scene 0 has a name of its own; the
// others are padded to two digits.
TEST(PlayerSceneNames, SceneNumbersNameTheirFiles) {
  EXPECT_EQ(PlayerScene::SceneFileName(0), "Level_Main");
  EXPECT_EQ(PlayerScene::SceneFileName(1), "Level_01");
  EXPECT_EQ(PlayerScene::SceneFileName(3), "Level_03");
}

// Follows one successful load from the main scene to scene 2. The event must be there as soon as
// LoadSceneAsync returns, before a frame has run, while the scene itself changes some frames
// later.
TEST_F(PlayerSceneTest, LoadReportsProgressEveryFrameAndSendsLoad) {
  LoadScene("Level_Main");
  PlayerScene* main = PlayerScene::Instance();
  ASSERT_NE(main, nullptr);
  ASSERT_EQ(main->GetScene(), 0);
  std::vector<float> reports;
  main->onSceneLoadProgress.Add(this, 1, [&](float p) { reports.push_back(p); });

  zw::AnalyticsCapture capture;
  main->LoadSceneAsync(2);
  ASSERT_EQ(capture.Named("Load").size(), 1u);
  EXPECT_EQ(LoadEventScene(*capture.Named("Load")[0]), 2);

  int frames = 0;
  // The limit of 10 frames turns a load that never finishes into a failed check instead of an
  // endless loop.
  while (world().currentSceneName() != "Level_02" && frames < 10) {
    RunFrames(1);
    ++frames;
  }
  ASSERT_EQ(world().currentSceneName(), "Level_02");
  ASSERT_EQ(static_cast<int>(reports.size()), frames) << "one report in every frame of the load";
  for (size_t i = 1; i < reports.size(); ++i) EXPECT_GE(reports[i], reports[i - 1]);
  // Progress stops short of 1 even in the frame that swaps the scene, which is why the loading bar
  // scales it (see ProgressBarShowsProgressOverNinetyPercent).
  EXPECT_LT(reports.back(), 1.0f);
  EXPECT_EQ(PlayerScene::Instance()->GetScene(), 2);
  // The old scene's root must be gone, not left standing beside the new one.
  EXPECT_EQ(CountRoots("PlayerRoot"), 1);
}

// Asking for the scene already shown must leave no trace: no event and no pending load. The
// request for scene 0 that follows shows that the refusal depends on the number and does not block
// later loads.
TEST_F(PlayerSceneTest, LoadingTheCurrentSceneDoesNothing) {
  LoadScene("Level_02");
  zw::AnalyticsCapture capture;
  PlayerScene::Instance()->LoadSceneAsync(2);
  EXPECT_TRUE(capture.Events().empty());
  EXPECT_EQ(PlayerScene::Instance()->asyncSceneLoad(), nullptr);

  PlayerScene::Instance()->LoadSceneAsync(0);
  ASSERT_EQ(capture.Named("Load").size(), 1u);
  EXPECT_EQ(LoadEventScene(*capture.Named("Load")[0]), 0);
  ASSERT_TRUE(engine().RunUntil([&] { return world().currentSceneName() == "Level_Main"; }, 10));
  EXPECT_EQ(PlayerScene::Instance()->GetScene(), 0);
}

// Scene 7 becomes the file name Level_07, which does not exist. The failure shows up while frames
// run, not in the call, and must end with a working manager for scene 3 and no load pending, so
// that the player can try again.
TEST_F(PlayerSceneTest, AMissingSceneFileFailsWithAnErrorAndKeepsTheScene) {
  LoadScene("Level_03");
  PlayerScene* manager = PlayerScene::Instance();
  std::vector<float> reports;
  manager->onSceneLoadProgress.Add(this, 1, [&](float p) { reports.push_back(p); });
  zw::LogCapture log;
  manager->LoadSceneAsync(7);
  RunFrames(5);
  // The scene the player came from is loaded afresh (see scene_return.h).
  EXPECT_EQ(world().currentSceneName(), "Level_03");
  ASSERT_NE(PlayerScene::Instance(), nullptr);
  EXPECT_EQ(PlayerScene::Instance()->GetScene(), 3);
  EXPECT_TRUE(log.Contains("Level_07")) << "the error names the file";
  EXPECT_EQ(PlayerScene::Instance()->asyncSceneLoad(), nullptr);
  EXPECT_LE(reports.size(), 1u) << "reports stop once the load failed";
}

// The store is wiped only when both flags are set, as the table shows: clearPrefs alone keeps the
// keys. In the first case RunCount is gone while TestMode reads 1, so the wipe has to come before
// the write; the other way round the new value would be lost.
TEST_F(PlayerSceneTest, MainSceneWritesTestModeAndOptionallyClearsTheStore) {
  struct Case {
    bool testMode;
    bool clearPrefs;
    bool keysKept;
    int storedTestMode;
  };
  const Case cases[] = {
      {true, true, false, 1},
      {true, false, true, 1},
      {false, true, true, 0},
      {false, false, true, 0},
  };
  zw::Prefs& prefs = zw::Prefs::Get();
  for (const Case& c : cases) {
    prefs.SetInt("RunCount", 3);
    prefs.SetInt("HighScoreV2_1_1", 4200);
    // Neither 0 nor 1, so a manager that failed to write would leave a 7 behind and be noticed in
    // every case.
    prefs.SetInt("TestMode", 7);
    prefs.Save();
    PlayerScene* m = MakeManager(0, c.testMode, c.clearPrefs);
    const std::string label = "testMode " + std::to_string(c.testMode) + " clear " + std::to_string(c.clearPrefs);
    EXPECT_EQ(prefs.HasKey("RunCount"), c.keysKept) << label;
    EXPECT_EQ(prefs.HasKey("HighScoreV2_1_1"), c.keysKept) << label;
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(prefs.GetInt("TestMode", -1), c.storedTestMode) << label;
    EXPECT_EQ(m->GetTestMode(), c.testMode) << label;
  }
}

// Outside the main scene the component's own testMode field has no say: scenes 1 and 3 have it set
// to true and still report false, because the store holds no value or 0.
TEST_F(PlayerSceneTest, OtherScenesReadTestModeFromTheStore) {
  zw::Prefs& prefs = zw::Prefs::Get();
  EXPECT_FALSE(MakeManager(1, true)->GetTestMode()) << "absent counts as off";
  prefs.SetInt("TestMode", 1);
  EXPECT_TRUE(MakeManager(2)->GetTestMode());
  prefs.SetInt("TestMode", 0);
  EXPECT_FALSE(MakeManager(3, true)->GetTestMode());
  EXPECT_EQ(prefs.GetInt("TestMode"), 0) << "only the main scene writes it";
}

// The bar shows progress divided by 0.9 and held at 1: 0.45 gives 0.5, 0.9 gives 1, and 1.0, which
// would give about 1.11, stays at 1. The last case is lower than the one before, so the bar must
// follow downwards too.
TEST_F(PlayerSceneTest, ProgressBarShowsProgressOverNinetyPercent) {
  PlayerScene* m = MakeManager(1);
  zw::GameObject* o = Create("Progress - Loading");
  auto* bar = o->AddComponent<zw::ProgressBar>();
  o->AddComponent<SceneLoadProgress>();
  RunFrames(1);
  const std::pair<float, float> cases[] = {{0.0f, 0.0f}, {0.45f, 0.5f}, {0.9f, 1.0f}, {1.0f, 1.0f}, {0.3f, 1 / 3.0f}};
  for (auto [progress, shown] : cases) {
    m->onSceneLoadProgress.Raise(progress);
    EXPECT_FLOAT_EQ(bar->value(), shown) << "progress " << progress;
  }
  // Hidden: no longer listening; destroyed: the event no longer calls it.
  o->SetActive(false);
  m->onSceneLoadProgress.Raise(0.45f);
  // A bar still listening would have moved to 0.5; it keeps the third left by the last case.
  EXPECT_FLOAT_EQ(bar->value(), 1 / 3.0f);
  world().Destroy(o);
  RunFrames(1);
  EXPECT_FALSE(m->onSceneLoadProgress.HasHandlers());
}

// The delay is 0.1 s and the run lasts a full second, so the jump would have fired long before the
// checks. The panels are checked as well, because in other scenes the component hides the start
// panel as soon as it starts.
TEST_F(PlayerSceneTest, SceneJumpDoesNothingInTheMainScene) {
  LoadScene("Level_Main");
  zw::AnalyticsCapture capture;
  auto* jump = Create("Jump")->AddComponent<SceneJump>();
  jump->scene = 1;
  jump->delayBeforeLoad = 0.1f;
  RunSeconds(1);
  EXPECT_FALSE(jump->waiting());
  EXPECT_TRUE(capture.Named("Load").empty());
  zw::GameObject* camera = world().FindWithTag("UI_Camera");
  EXPECT_TRUE(Extensions::Search(camera, "Panel - Start")->activeSelf());
  EXPECT_FALSE(Extensions::Search(camera, "Panel - Loading")->activeSelf());
}

// The jump works in two steps: at its start it hides the start panel, and when the delay is over
// it shows the loading panel and asks for the scene.
TEST_F(PlayerSceneTest, SceneJumpHandsOverAfterItsDelay) {
  LoadScene("Level_01");
  zw::GameObject* camera = world().FindWithTag("UI_Camera");
  zw::GameObject* start = Extensions::Search(camera, "Panel - Start");
  zw::GameObject* loading = Extensions::Search(camera, "Panel - Loading");
  zw::AnalyticsCapture capture;
  zw::GameObject* o = CreateInactive("Jump");
  auto* jump = o->AddComponent<SceneJump>();
  jump->scene = 0;
  jump->delayBeforeLoad = 0.5f;
  o->SetActive(true);
  RunFrames(1);
  EXPECT_FALSE(start->activeSelf());
  EXPECT_FALSE(loading->activeSelf());
  // With the frame above this makes 25 frames, about 0.42 s at 60 per second, so the 0.5 s delay
  // is still running.
  RunSeconds(0.4f);
  EXPECT_TRUE(capture.Named("Load").empty());
  ASSERT_TRUE(engine().RunUntil([&] { return !capture.Named("Load").empty(); }, 12));
  EXPECT_TRUE(loading->activeSelf());
  ASSERT_EQ(capture.Named("Load").size(), 1u);
  EXPECT_EQ(LoadEventScene(*capture.Named("Load")[0]), 0);
  ASSERT_TRUE(engine().RunUntil([&] { return world().currentSceneName() == "Level_Main"; }, 10));
  // Counted again after the swap: the jump must not repeat its request while the load is under
  // way.
  EXPECT_EQ(capture.Named("Load").size(), 1u);
}

// The message borrows the loading panel. It first blanks the title and hides the progress bar,
// then shows its text after delayUntilMessage, and after messageDuration puts title and bar back
// and loads the main scene. The two times add up, here to 1.5 s.
TEST_F(PlayerSceneTest, GameOverMessageShowsItsTextThenLoads) {
  LoadScene("Level_04");
  zw::GameObject* camera = world().FindWithTag("UI_Camera");
  zw::GameObject* start = Extensions::Search(camera, "Panel - Start");
  zw::GameObject* loading = Extensions::Search(camera, "Panel - Loading");
  zw::GameObject* progress = Extensions::Search(loading, "Progress - Loading");
  auto* title = Extensions::Search(loading, "Label - Title")->GetComponent<zw::Label>();
  // Read before the message exists, since its first frame blanks the title.
  const std::string original = title->text();

  zw::AnalyticsCapture capture;
  zw::GameObject* o = CreateInactive("Game Over");
  auto* message = o->AddComponent<GameOverMessage>();
  message->delayUntilMessage = 0.5f;
  message->messageDuration = 1.0f;
  o->SetActive(true);
  RunFrames(1);
  EXPECT_FALSE(start->activeSelf());
  EXPECT_TRUE(loading->activeSelf());
  EXPECT_FALSE(progress->activeSelf());
  EXPECT_EQ(title->text(), "");

  RunSeconds(0.55f);
  EXPECT_EQ(title->text(), "Well done!\n\nAll levels\ncompleted\n\nThanks\nfor playing!");
  // By now 1 + 33 + 54 = 88 frames have run, about 1.47 s, just short of the 1.5 s at which the
  // load is due.
  RunSeconds(0.9f);
  EXPECT_TRUE(capture.Named("Load").empty());
  // Checked in the frame the load starts: the scene goes a few frames later.
  ASSERT_TRUE(engine().RunUntil([&] { return !capture.Named("Load").empty(); }, 12));
  EXPECT_EQ(title->text(), original);
  EXPECT_TRUE(progress->activeSelf());
  ASSERT_EQ(capture.Named("Load").size(), 1u);
  EXPECT_EQ(LoadEventScene(*capture.Named("Load")[0]), 0);
}

class FrameCounterTest : public PlayerSceneTest {
 protected:
  // A manager whose frame counter reports into `reports`.
  PlayerScene* MakeCounter(int scene, bool testMode) {
    // MakeManager cannot be used here, because it wakes the manager before returning it. The
    // handler has to be in place earlier to catch the report sent on waking.
    zw::GameObject* o = CreateInactive("PlayerScene");
    auto* m = o->AddComponent<PlayerScene>();
    m->scene = scene;
    m->testMode = testMode;
    m->onFpsChange.Add(this, 1, [this](float fps) { reports.push_back(fps); });
    o->SetActive(true);
    return m;
  }
  // A member and not a local of MakeCounter, because the handler goes on adding to it after that
  // method has returned.
  std::vector<float> reports;
};

// With nothing stored, test mode decides, and the choice is written back as 0. A rate of -1 means
// that there is none to show; it is reported once and not repeated during the 2.5 s.
TEST_F(FrameCounterTest, OffByDefaultOutsideTestMode) {
  PlayerScene* m = MakeCounter(0, false);
  RunSeconds(2.5f);
  EXPECT_FALSE(m->fpsEnabled);
  EXPECT_EQ(zw::Prefs::Get().GetInt("FPSCounter", -1), 0);
  EXPECT_EQ(reports, (std::vector<float>{-1.0f}));
  EXPECT_EQ(m->GetFps(), -1.0f);
}

TEST_F(FrameCounterTest, OnInTestModeCountsTheFramesOfEachSecond) {
  RunSeconds(3.3f);  // starts mid-second, long after frame 0
  PlayerScene* m = MakeCounter(0, true);
  RunSeconds(3.0f);
  EXPECT_TRUE(m->fpsEnabled);
  EXPECT_EQ(zw::Prefs::Get().GetInt("FPSCounter", -1), 1);
  // Three seconds must give the opening -1 and at least two measured values.
  ASSERT_GE(reports.size(), 3u);
  EXPECT_EQ(reports[0], -1.0f) << "nothing shown before a whole second was measured";
  for (size_t i = 1; i < reports.size(); ++i) EXPECT_NEAR(reports[i], 60.0f, 1.0f) << "report " << i;
  // Switched off and on again: nothing until a fresh second is measured.
  zw::Prefs::Get().SetInt("FPSCounter", 0);
  // SetFpsCounter reads the store again. Turning the counter off has to drop the old figure, or
  // turning it on would show a stale rate until the next second ends.
  m->SetFpsCounter();
  zw::Prefs::Get().SetInt("FPSCounter", 1);
  m->SetFpsCounter();
  EXPECT_EQ(m->GetFps(), -1.0f);
  EXPECT_EQ(reports.back(), -1.0f);
  EXPECT_EQ(m->GetFps(), reports.back());
}

// The value derived from test mode is only a default: a stored 1 turns the counter on although
// testMode is false, and a stored 0 turns it off once SetFpsCounter is called.
TEST_F(FrameCounterTest, StoredSettingWinsOverTestMode) {
  zw::Prefs::Get().SetInt("FPSCounter", 1);
  PlayerScene* m = MakeCounter(1, false);
  RunFrames(1);
  EXPECT_TRUE(m->fpsEnabled);
  zw::Prefs::Get().SetInt("FPSCounter", 0);
  m->SetFpsCounter();
  EXPECT_FALSE(m->fpsEnabled);
  EXPECT_EQ(reports.back(), -1.0f);
}

}  // namespace
