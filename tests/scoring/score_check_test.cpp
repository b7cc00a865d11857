// A scripted game in the ScoreCheck scene leaves the right records in the
// store and the right analytics events: in process, and through the
// executable with a data folder.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/prefs.h"
#include "testing/score_driver.h"
#include "scoring_fixture.h"
#include "support/run_binary.h"
#include "support/test_env.h"

namespace scoring_test {
namespace {

// 1120 + 1090 - 500 of a max score of 3000 (three items), on level 2 of scene 1.
constexpr int kExpectedScore = 1710;

// Lets the scene's own ScoreDriver play the game and checks what it leaves behind. The capture is
// created before the engine so that events raised during loading are caught as well.
TEST(ScoreCheck, ScriptedGameInProcess) {
  zw::AnalyticsCapture capture;
  zw::Engine engine(ScoringConfig());
  ASSERT_TRUE(engine.world().LoadScene("ScoreCheck").ok);
  // The driver is looked up anew on every check and may be null. 600 frames at 1/60 second allow
  // ten seconds of game time before the test gives up.
  ASSERT_TRUE(engine.RunUntil([&] {
    ScoreDriver* d = engine.world().FindComponent<ScoreDriver>();
    return d && d->Done();
  }, 600));

  zw::Prefs& prefs = zw::Prefs::Get();
  // The default of -1 keeps a missing key apart from a stored 0.
  EXPECT_EQ(prefs.GetInt("HighScoreV2_1_2", -1), kExpectedScore);
  EXPECT_EQ(prefs.GetInt("MaxScoreV2_1_2", -1), 3000);
  EXPECT_EQ(prefs.GetInt("PlayCount_1_2", -1), 1);
  ASSERT_NE(PlayerScore::Instance(), nullptr);
  EXPECT_EQ(PlayerLevel::Instance()->GetMaxLevel(), 3);
  // 1710 of 3000 is 57 percent, and the game counts as won.
  EXPECT_TRUE(PlayerScore::Instance()->GetGameWon());

  std::vector<std::string> names;
  // Other events are left out, so the comparison fixes only the order of these three: the level is
  // chosen, the high score is saved, then the play is counted.
  for (const zw::AnalyticsEvent& e : capture.Events())
    if (e.name == "SetLevel" || e.name == "Save.HighScoreV2" || e.name == "Set.PlayCount") names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"SetLevel", "Save.HighScoreV2", "Set.PlayCount"}));
}

// Loads Level_01 to Level_04, each in an engine of its own so that no manager carries over, and
// runs one frame before looking at them.
TEST(ScoreCheck, PlayableScenesCarryTheScoringManagers) {
  for (int scene = 1; scene <= 4; ++scene) {
    zw::Engine engine(ScoringConfig());
    const std::string name = "Level_0" + std::to_string(scene);
    zw::SceneLoadResult r = engine.world().LoadScene(name);
    ASSERT_TRUE(r.ok) << r.error;
    engine.RunFrame();
    ASSERT_NE(PlayerLevel::Instance(), nullptr) << name;
    ASSERT_NE(PlayerScore::Instance(), nullptr) << name;
    EXPECT_NE(HighscoresAzure::Instance(), nullptr) << name;
    // The level model counts the scene's consecutive level roots.
    int roots = 0;
    while (engine.world().FindWithTag("Level_" + std::to_string(roots + 1))) ++roots;
    // The loop above stops at the first missing tag, so a gap in the numbering hides later roots.
    // At least one root is required, or the comparison below could pass with 0 on both sides.
    EXPECT_GT(roots, 0) << name;
    EXPECT_EQ(PlayerLevel::Instance()->GetMaxLevel(), roots) << name;
    EXPECT_TRUE(PlayerScore::Instance()->Registered()) << name;
  }
}

// Repeats the scripted game in a separate process, so the results can only be seen through the
// files it leaves in the data folder. The expected numbers are those of the in-process test.
TEST(ScoreCheck, ScriptedGameThroughTheExecutable) {
  zw_test::TempDir dir;
  // 600 frames of 0.0166667 seconds again give about ten seconds. The quotes keep paths with
  // spaces in one piece.
  const std::string args = "--headless --frames 600 --fixed-dt 0.0166667 --data-dir '" + dir.path() + "' --assets '" +
                           zw_test::AssetsDir() + "' --scene-file ScoreCheck";
  ASSERT_EQ(zw_test::RunBinary(args, dir.path() + "/out.txt"), 0) << args;

  const std::string all = zw_test::ReadText(dir.path() + "/out.txt");
  EXPECT_NE(all.find(", quit"), std::string::npos) << all;  // the driver ended the run

  // The process has ended by now, so this separate Prefs object reads what really reached the
  // file.
  zw::Prefs prefs;
  ASSERT_TRUE(prefs.Open(dir.path() + "/prefs.db"));
  EXPECT_EQ(prefs.GetInt("HighScoreV2_1_2", -1), kExpectedScore);
  EXPECT_EQ(prefs.GetInt("MaxScoreV2_1_2", -1), 3000);
  EXPECT_EQ(prefs.GetInt("PlayCount_1_2", -1), 1);
  prefs.Close();

  // The analytics file: the three scoring events in order, with int entries.
  std::ifstream file(dir.path() + "/analytics.jsonl");
  ASSERT_TRUE(file.good());
  std::vector<nlohmann::json> events;
  // The file holds one JSON document per line; parsing them singly lets a broken line be reported
  // by its own text.
  for (std::string line; std::getline(file, line);) {
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << line;
    // An event without a name yields an empty string and is passed over like other events.
    const std::string name = j.value("name", "");
    if (name == "SetLevel" || name == "Save.HighScoreV2" || name == "Set.PlayCount") events.push_back(j);
  }
  // Must stop the test on failure, because the checks below index up to events[2].
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0]["name"], "SetLevel");
  EXPECT_EQ(events[0]["entries"]["Scene"], 1);
  EXPECT_EQ(events[0]["entries"]["Level"], 2);
  EXPECT_EQ(events[1]["name"], "Save.HighScoreV2");
  EXPECT_EQ(events[1]["entries"]["Score"], kExpectedScore);
  EXPECT_EQ(events[2]["name"], "Set.PlayCount");
  EXPECT_EQ(events[2]["entries"]["Count"], 1);
}

}  // namespace
}  // namespace scoring_test
