// The menus as a player walks them, driven by the zabberwick executable from
// scripts: the main page, the scene menu with its stars and locks, the level
// menu of scene 1, a game and the way back; the settings that survive a
// restart; the rate prompt and its answers; test mode's panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "engine/prefs.h"
#include "support/script_run.h"

namespace {

using zw_test::Label;
using zw_test::RunScript;
using zw_test::ScriptRun;
using zw_test::TempDir;

constexpr const char* kLocked = "[c][808080]:#[-][/c]";

bool Contains(const nlohmann::json& list, const std::string& item) {
  for (const auto& e : list)
    if (e == item) return true;
  return false;
}

// Writes integer records into the store of a test's data folder.
void Seed(const TempDir& tmp, std::initializer_list<std::pair<const char*, int>> values) {
  std::filesystem::create_directories(tmp.path() + "/data");
  zw::Prefs prefs;
  ASSERT_TRUE(prefs.Open(tmp.path() + "/data/prefs.db"));
  for (const auto& [key, value] : values) prefs.SetInt(key, value);
  prefs.Save();
  prefs.Close();
}

struct Stored {
  bool has = false;
  int value = 0;
};
Stored Read(const TempDir& tmp, const std::string& key) {
  zw::Prefs prefs;
  if (!prefs.Open(tmp.path() + "/data/prefs.db")) return {};
  Stored s{prefs.HasKey(key), prefs.GetInt(key)};
  prefs.Close();
  return s;
}

TEST(MenusFlow, ANewPlayerWalksFromTheMainPageIntoAGameAndBack) {
  TempDir tmp;
  const ScriptRun run = RunScript(tmp,
                                  "frames 5\ndump DIR/main.json\n"
                                  "press \"Button - Play\"\nframes 2\ndump DIR/scenes.json\n"
                                  "press \"Button - Scene 1\"\nwait 2\nframes 2\ndump DIR/levels.json\n"
                                  "press \"Level 1\"\nframes 60\ndump DIR/playing.json\n"
                                  "press \"Button - Pause\"\nframes 2\npress \"Button - Levels\"\nframes 2\n"
                                  "press \"Button - Back\"\nwait 2\nframes 2\ndump DIR/back.json\n",
                                  "--size 640x360");
  ASSERT_EQ(run.status, 0) << run.output;

  const auto main = run.Dump("main");
  EXPECT_EQ(main["state"], "Start");
  EXPECT_EQ(main["panels"], nlohmann::json::array({"UI Camera/Panel - Start"}));
  EXPECT_EQ(Label(main, "UI Camera/Panel - Start/Label - Version"), "Version 0.1.0");
  EXPECT_EQ(Label(main, "UI Camera/Panel - Start/Test Mode/Label - Test Mode"), "<not shown>");
  EXPECT_EQ(main["buttons"]["UI Camera/Panel - Start/Button - Quit"], true);

  // Scene 1 open with no stars yet, the others locked with the stars missing.
  const auto scenes = run.Dump("scenes");
  EXPECT_EQ(scenes["panels"], nlohmann::json::array({"UI Camera/Panel - Scenes"}));
  const std::string menu = "UI Camera/Panel - Scenes/Button - Scene ";
  EXPECT_EQ(Label(scenes, menu + "1/Stars"), "[c][FFFF00]:*[-][/c] 0/27");
  EXPECT_EQ(scenes["buttons"][menu + "1"], true);
  const int needed[] = {15, 36, 60};
  for (int n = 2; n <= 4; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Label(scenes, menu + std::to_string(n) + "/Stars"), kLocked);
    EXPECT_EQ(scenes["buttons"][menu + std::to_string(n)], false);
    EXPECT_EQ(Label(scenes, menu + std::to_string(n) + "/Unlock Message"),
              "\n\n\n\n\n\n\n\nYou need more\nstars to unlock\n0/" + std::to_string(needed[n - 2]) +
                  " [c][FFFF00]:*[-][/c]");
  }
  EXPECT_EQ(Label(scenes, menu + "1/Unlock Message"), "<not shown>");

  // Scene 1's level menu: nine levels, only the first open, the others greyed.
  const auto levels = run.Dump("levels");
  EXPECT_EQ(levels["scene"], 1);
  EXPECT_EQ(levels["state"], "LevelSelect");
  EXPECT_EQ(levels["level"], 0);
  const std::string grid = "HUD/Panel - Levels/Grid/Level ";
  for (int n = 1; n <= 9; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(levels["buttons"][grid + std::to_string(n)], n == 1);
    EXPECT_EQ(Contains(levels["greyed"], grid + std::to_string(n) + "/Preview"), n > 1);
  }
  // No record is written by looking at the menu.
  EXPECT_FALSE(Read(tmp, "MaxScoreV2_1_2").has);
  EXPECT_FALSE(Read(tmp, "MaxScoreV2_1_0").has);

  // The first game: its points anchors follow level 1's volumes at once.
  const auto playing = run.Dump("playing");
  EXPECT_EQ(playing["state"], "Playing");
  EXPECT_EQ(playing["level"], 1);
  EXPECT_EQ(playing["tossItems"], 10);
  EXPECT_EQ(playing["anchors"]["UI Camera/PointsTextTarget1"]["target"], "Level_1/TossTarget1");
  EXPECT_EQ(playing["anchors"]["UI Camera/PointsTextTarget2"]["target"], "Level_1/TossTarget2");
  EXPECT_EQ(Label(playing, "HUD/Panel - Play/Label - Target"), "Target: 5000");
  // The play panel's star label of the current level greys nothing.
  EXPECT_TRUE(playing["greyed"].empty()) << playing["greyed"];

  const auto back = run.Dump("back");
  EXPECT_EQ(back["scene"], 0);
  EXPECT_EQ(back["state"], "Start");
}

// The scene menu opens scenes 2, 3 and 4 at 15, 36 and 60 stars collected in
// the scenes before them, and not one star earlier. Levels score against a
// best possible 10000: 10000 is three stars, 8000 two. The last level of each
// scene before stays starless, since a star there opens the next scene too.
TEST(MenusFlow, ScenesOpenAtTheirStarCountsAndNotOneStarBefore) {
  struct Case {
    int scene;
    int stars;
  };
  for (const Case c : {Case{2, 14}, Case{2, 15}, Case{3, 35}, Case{3, 36}, Case{4, 59}, Case{4, 60}}) {
    SCOPED_TRACE("scene " + std::to_string(c.scene) + " with " + std::to_string(c.stars) + " stars");
    TempDir tmp;
    std::filesystem::create_directories(tmp.path() + "/data");
    {
      zw::Prefs prefs;
      ASSERT_TRUE(prefs.Open(tmp.path() + "/data/prefs.db"));
      int left = c.stars;
      for (int scene = 1; scene < c.scene; ++scene) {
        // Full scenes before the last one; the stars left go to the last
        // one's levels from level 1 on, three at a time.
        for (int level = 1; level <= 9; ++level) {
          const std::string at = std::to_string(scene) + "_" + std::to_string(level);
          prefs.SetInt("MaxScoreV2_" + at, 10000);
          const bool last = scene == c.scene - 1;
          const int stars = last ? std::min(left, level == 9 ? 0 : 3) : 3;
          if (stars <= 0) break;
          prefs.SetInt("HighScoreV2_" + at, stars == 3 ? 10000 : stars == 2 ? 8000 : 5000);
          left -= stars;
        }
      }
      ASSERT_EQ(left, 0);
      // No rate prompt over the main page: it is not what is looked at here.
      prefs.SetInt("RatedAndReviewed", -2);
      prefs.Save();
      prefs.Close();
    }
    const ScriptRun run = RunScript(tmp, "frames 5\npress \"Button - Play\"\nframes 2\ndump DIR/scenes.json\n", "--size 640x360");
    ASSERT_EQ(run.status, 0) << run.output;
    const auto scenes = run.Dump("scenes");
    const std::string button = "UI Camera/Panel - Scenes/Button - Scene " + std::to_string(c.scene);
    const int needed = c.scene == 2 ? 15 : c.scene == 3 ? 36 : 60;
    const bool open = c.stars >= needed;
    EXPECT_EQ(scenes["buttons"][button], open);
    if (open) {
      EXPECT_EQ(Label(scenes, button + "/Stars"), "[c][FFFF00]:*[-][/c] 0/27");
      EXPECT_EQ(Label(scenes, button + "/Unlock Message").find("You need"), std::string::npos);
    } else {
      EXPECT_EQ(Label(scenes, button + "/Stars"), kLocked);
      EXPECT_EQ(Label(scenes, button + "/Unlock Message"),
                "\n\n\n\n\n\n\n\nYou need more\nstars to unlock\n" + std::to_string(c.stars) + "/" +
                    std::to_string(needed) + " [c][FFFF00]:*[-][/c]");
    }
  }
}

TEST(MenusFlow, ALevelChosenInTheFirstFrameGivesTheSameGameAsOneChosenLater) {
  TempDir tmp;
  const ScriptRun run = RunScript(tmp, "level 1\nframes 45\ndump DIR/first.json\n", "--scene 1");
  ASSERT_EQ(run.status, 0) << run.output;
  const auto d = run.Dump("first");
  EXPECT_EQ(d["tossItems"], 10);
  EXPECT_EQ(d["tossItemsLeft"], 10);
  EXPECT_EQ(d["restingItem"].is_string(), true) << d;
  EXPECT_EQ(Label(d, "HUD/Panel - Play/Label - Items"), "10 items");
  EXPECT_EQ(d["anchors"]["UI Camera/PointsTextTarget1"]["target"], "Level_1/TossTarget1");
}

// Each level records its best possible score from its own item count: three
// stars stay within reach on the 8-item levels.
TEST(MenusFlow, ALevelsFirstGameRecordsItsOwnBestPossibleScore) {
  TempDir tmp;
  const ScriptRun run = RunScript(tmp, "frames 2\ndump DIR/menu.json\nlevel 3\nframes 45\ndump DIR/three.json\n",
                                  "--scene 1 --test-mode");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(Read(tmp, "MaxScoreV2_1_3").value, 8000);
  EXPECT_FALSE(Read(tmp, "MaxScoreV2_1_0").has);
  EXPECT_FALSE(Read(tmp, "MaxScoreV2_1_6").has);
  EXPECT_EQ(Label(run.Dump("three"), "HUD/Panel - Play/Label - Target"), "Target: 4000");
}

TEST(MenusFlow, PortraitKeepsEveryVolumeOfLevelOneAndItsPointsOnScreen) {
  TempDir tmp;
  const ScriptRun run = RunScript(tmp, "frames 2\npress \"Level 1\"\nwait 4\ndump DIR/p.json\n",
                                  "--scene 1 --size 360x640");
  ASSERT_EQ(run.status, 0) << run.output;
  const auto anchors = run.Dump("p")["anchors"];
  for (const char* a : {"UI Camera/PointsTextTarget1", "UI Camera/PointsTextTarget2"}) {
    SCOPED_TRACE(a);
    ASSERT_TRUE(anchors.contains(a)) << anchors;
    // The points are about 80 pixels wide at this size, centred on the anchor.
    EXPECT_GT(anchors[a]["x"].get<float>(), 45);
    EXPECT_LT(anchors[a]["x"].get<float>(), 360 - 45);
    EXPECT_GT(anchors[a]["y"].get<float>(), 75);  // below the top band
  }
}

TEST(MenusFlow, SettingsApplyAtOnceAndSurviveARestart) {
  TempDir tmp;
  const ScriptRun run = RunScript(tmp,
                                  "frames 3\ndump DIR/first.json\npress \"Button - Settings\"\nframes 2\n"
                                  "tap \"Slider - Music\"\nframes 2\n"
                                  "press \"Toggle - FPS\"\nframes 130\ndump DIR/on.json\n"
                                  "press \"Toggle - FPS\"\nframes 1\ndump DIR/off.json\n",
                                  "--size 640x360");
  ASSERT_EQ(run.status, 0) << run.output;
  // First run outside test mode: full volumes, no counter.
  EXPECT_EQ(Label(run.Dump("first"), "UI Camera/Label - FPS"), "");
  EXPECT_EQ(Label(run.Dump("on"), "UI Camera/Label - FPS").rfind("FPS ", 0), 0u);
  EXPECT_EQ(Label(run.Dump("off"), "UI Camera/Label - FPS"), "");

  zw::Prefs prefs;
  ASSERT_TRUE(prefs.Open(tmp.path() + "/data/prefs.db"));
  EXPECT_NEAR(prefs.GetFloat("MusicVolume", -1), 0.5f, 0.05f);  // tapped in the middle
  EXPECT_FLOAT_EQ(prefs.GetFloat("SoundVolume", -1), 1.0f);
  EXPECT_EQ(prefs.GetInt("FPSCounter", -1), 0);
  prefs.SetInt("FPSCounter", 1);
  prefs.Save();
  prefs.Close();

  // The next run keeps them: the counter shows once its first whole second
  // is measured (within two seconds of the start).
  const ScriptRun again = RunScript(tmp, "frames 130\ndump DIR/again.json\n", "--size 640x360");
  ASSERT_EQ(again.status, 0) << again.output;
  EXPECT_EQ(Label(again.Dump("again"), "UI Camera/Label - FPS").rfind("FPS ", 0), 0u);
}

TEST(MenusFlow, TestModeMutesTheSoundShowsItsPanelAndJumpsToScenes) {
  TempDir tmp;
  const ScriptRun run = RunScript(tmp,
                                  "frames 3\ndump DIR/main.json\npress \"Button - Test Scene 3\"\nwait 2\n"
                                  "frames 2\ndump DIR/three.json\n",
                                  "--test-mode --size 1280x720");
  ASSERT_EQ(run.status, 0) << run.output;
  const auto main = run.Dump("main");
  const std::string panel = "UI Camera/Panel - Start/Test Mode/";
  EXPECT_EQ(Label(main, panel + "Label - Test Mode"), "(Test Mode)");
  EXPECT_EQ(Label(main, panel + "Label - Resolution").rfind("Resolution 1280x720 of ", 0), 0u);
  EXPECT_EQ(run.Dump("three")["scene"], 3);
  zw::Prefs prefs;
  ASSERT_TRUE(prefs.Open(tmp.path() + "/data/prefs.db"));
  EXPECT_FLOAT_EQ(prefs.GetFloat("SoundVolume", -1), 0.0f);
  EXPECT_EQ(prefs.GetInt("FPSCounter", -1), 1);
}

// Level 1 of scene 2 won and never answered: the prompt takes the main
// page's place; "Later" keeps it, "Not now" brings the page back for good;
// a top rating opens the store page, but not on a TV box.
TEST(MenusFlow, TheRatePromptFollowsTheAnswersAndATopRatingOpensTheStoreOffTv) {
  const std::string prompt = "UI Camera/Panel - Rate Scene";
  TempDir tmp;
  Seed(tmp, {{"HighScoreV2_2_1", 6000}});
  const ScriptRun run = RunScript(tmp,
                                  "frames 3\ndump DIR/due.json\npress \"Button - Later\"\nframes 2\n"
                                  "dump DIR/later.json\npress \"Button - Not Now\"\nframes 2\ndump DIR/not.json\n",
                                  "--size 320x180");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.Dump("due")["panels"], nlohmann::json::array({prompt}));
  EXPECT_EQ(run.Dump("later")["panels"], nlohmann::json::array({prompt}));
  EXPECT_EQ(Read(tmp, "RatedAndReviewed").value, -1);
  EXPECT_EQ(run.Dump("not")["panels"], nlohmann::json::array({"UI Camera/Panel - Start"}));
  const ScriptRun again = RunScript(tmp, "frames 3\ndump DIR/again.json\n", "--size 320x180");
  EXPECT_EQ(again.Dump("again")["panels"], nlohmann::json::array({"UI Camera/Panel - Start"}));

  for (const bool tv : {false, true}) {
    SCOPED_TRACE(tv ? "TV box" : "phone");
    TempDir t;
    Seed(t, {{"HighScoreV2_2_1", 6000}});
    const ScriptRun rated = RunScript(t, "frames 3\npress \"Button - Rate\"\nframes 2\ndump DIR/rated.json\n",
                                      tv ? "--size 320x180 --tv" : "--size 320x180");
    ASSERT_EQ(rated.status, 0) << rated.output;
    EXPECT_EQ(Read(t, "RatedAndReviewed").value, 5);
    EXPECT_EQ(rated.output.find("Platform::OpenURL, https://") != std::string::npos, !tv) << rated.output;
    EXPECT_EQ(rated.Dump("rated")["panels"], nlohmann::json::array({"UI Camera/Panel - Start"}));
  }
}

TEST(MenusFlow, ARunCountAtTheIntMaximumStaysThere) {
  TempDir tmp;
  Seed(tmp, {{"RunCount", INT_MAX}});
  const ScriptRun run = RunScript(tmp, "frames 2\n", "");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(Read(tmp, "RunCount").value, INT_MAX);
}

// The test panel's level jumps load the scene and start the chosen level's
// game at once, past the level menu.
TEST(MenusFlow, TheTestPanelJumpsStraightIntoALevelsGame) {
  TempDir tmp;
  ScriptRun run = RunScript(tmp, "frames 3\ntap \"Button - Test Level 1-3\"\nwait 2\ndump DIR/jump.json\n",
                            "--size 1280x720 --test-mode --seed 3");
  ASSERT_EQ(run.status, 0) << run.output;
  const nlohmann::json jump = run.Dump("jump");
  EXPECT_EQ(jump["scene"], 1);
  EXPECT_EQ(jump["level"], 3);
  EXPECT_EQ(jump["state"], "Playing");
  EXPECT_EQ(Label(jump, "HUD/Panel - Play/Label - Level"), "Level 3");
}

// A TV box's main page has no Quit button; a desktop's has.
TEST(MenusFlow, TheMainPageOffersQuitOnlyOffATvBox) {
  const std::string quit = "UI Camera/Panel - Start/Button - Quit/Label";
  for (const bool tv : {false, true}) {
    TempDir tmp;
    ScriptRun run = RunScript(tmp, "frames 3\ndump DIR/main.json\n", std::string("--size 1280x720") + (tv ? " --tv" : ""));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Label(run.Dump("main"), quit), tv ? "<not shown>" : "Quit") << (tv ? "on a TV box" : "on a desktop");
  }
}

}  // namespace
