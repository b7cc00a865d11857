// Whole games of scene 1, level 1, played headless by the zabberwick
// executable from scripts of real swipes.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/prefs.h"
#include "support/run_binary.h"
#include "support/test_env.h"

namespace {

// From the level menu, ten aimed throws, the wait for the end of the game,
// a dump, and what follows (`after`).
std::string GameScript(const std::string& aim, const std::string& dumpFile, const std::string& after) {
  std::ostringstream s;
  s << "frames 2\ntap \"Level 1\"\nframes 45\n";
  for (int i = 0; i < 10; ++i) s << "toss-to " << aim << "\nframes 80\n";
  s << "wait 5.5\ndump " << dumpFile << "\nprint-result\n" << after;
  return s.str();
}

struct GameRun {
  int status = -1;
  nlohmann::json dump;
  std::string analytics;
};

GameRun Play(const zw_test::TempDir& dir, const std::string& aim, const std::string& after = "") {
  const std::string script = dir.path() + "/game.txt";
  const std::string dumpFile = dir.path() + "/dump.json";
  std::ofstream(script) << GameScript(aim, dumpFile, after);
  GameRun run;
  run.status = zw_test::RunBinary("--headless --size 320x180 --scene 1 --seed 7 --assets '" + zw_test::AssetsDir() +
                                      "' --data-dir '" + dir.path() + "/data' --script '" + script + "'",
                                  dir.path() + "/out.txt");
  std::ifstream dump(dumpFile);
  if (dump) run.dump = nlohmann::json::parse(dump, nullptr, false);
  run.analytics = zw_test::ReadText(dir.path() + "/data/analytics.jsonl");
  return run;
}

int CountEvents(const std::string& analytics, const std::string& name) {
  int n = 0;
  std::istringstream lines(analytics);
  for (std::string line; std::getline(lines, line);) {
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_discarded() && j.value("name", "") == name) ++n;
  }
  return n;
}

TEST(PlayEndToEnd, AimedThrowsWinWithStarsKeepTheRecordsAndOpenTheNextLevel) {
  zw_test::TempDir dir;
  GameRun run = Play(dir, "right", "press \"Button - Next Level\"\nframes 45\ndump " + dir.path() + "/two.json\n");
  ASSERT_EQ(run.status, 0) << "see " << dir.path() << "/out.txt";
  ASSERT_TRUE(run.dump.is_object());
  EXPECT_EQ(run.dump["level"], 1);
  EXPECT_EQ(run.dump["tossItemsLeft"], 0);
  EXPECT_GE(run.dump["stars"].get<int>(), 1);
  EXPECT_GT(run.dump["score"].get<int>(), 5000);
  EXPECT_EQ(run.dump["highScore"], run.dump["score"]);
  EXPECT_EQ(CountEvents(run.analytics, "Save.HighScoreV2"), 1);
  EXPECT_EQ(CountEvents(run.analytics, "Set.PlayCount"), 1);

  // The records are in the store for the next start.
  zw::Prefs prefs;
  ASSERT_TRUE(prefs.Open(dir.path() + "/data/prefs.db"));
  EXPECT_EQ(prefs.GetInt("HighScoreV2_1_1", -1), run.dump["score"].get<int>());
  EXPECT_EQ(prefs.GetInt("MaxScoreV2_1_1", -1), 10000);
  EXPECT_EQ(prefs.GetInt("PlayCount_1_1", -1), 1);

  // The game-over card: the won game opened level 2, so the next-level
  // button and the next arrow can be pressed; the previous arrow cannot
  // on level 1. The next-level button starts level 2.
  const std::string card = "HUD/Panel - GameOver/Card/";
  EXPECT_EQ(run.dump["buttons"][card + "Button - Next Level"], true);
  EXPECT_EQ(run.dump["buttons"][card + "Button - Following"], true);
  EXPECT_EQ(run.dump["buttons"][card + "Button - Previous"], false);
  std::ifstream twoFile(dir.path() + "/two.json");
  const nlohmann::json two = nlohmann::json::parse(twoFile, nullptr, false);
  EXPECT_EQ(two["level"], 2);
  EXPECT_EQ(two["state"], "Playing");
  EXPECT_EQ(two["anchors"]["UI Camera/PointsTextTarget1"]["target"], "Level_2/TossTarget1");
}

TEST(PlayEndToEnd, ThrowsIntoTheWrongVolumesLoseWithANegativeScore) {
  zw_test::TempDir dir;
  GameRun run = Play(dir, "wrong");
  ASSERT_EQ(run.status, 0) << "see " << dir.path() << "/out.txt";
  ASSERT_TRUE(run.dump.is_object());
  EXPECT_EQ(run.dump["tossItemsLeft"], 0);
  EXPECT_LT(run.dump["score"].get<int>(), 0);
  EXPECT_EQ(run.dump["stars"], 0);
  // The play is counted; a negative score beats no record (an absent record
  // reads -1), so no high score is saved.
  EXPECT_EQ(CountEvents(run.analytics, "Set.PlayCount"), 1);
  EXPECT_EQ(CountEvents(run.analytics, "Save.HighScoreV2"), 0);
  zw::Prefs prefs;
  ASSERT_TRUE(prefs.Open(dir.path() + "/data/prefs.db"));
  EXPECT_EQ(prefs.GetInt("PlayCount_1_1", -1), 1);
  EXPECT_FALSE(prefs.HasKey("HighScoreV2_1_1"));
}

}  // namespace
