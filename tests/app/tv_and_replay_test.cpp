// Whole runs of the executable: a TV box game played with keys only, and
// with a controller's D-pad, from the start screen to the game-over screen;
// and a recorded game that replays to the same score and picture.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/run_binary.h"
#include "support/test_env.h"

namespace {

nlohmann::json ReadJson(const std::string& path) {
  std::ifstream in(path);
  return in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
}

// The keys a TV player uses, or the controller's buttons for them.
struct Keys {
  const char* confirm;
  const char* left;
  const char* right;
  const char* up;
};

// Scene 1, level 1, then ten throws, each aimed at the red bin (20 degrees
// left: every item starts aimed straight ahead) and charged for about half
// the meter, which carries an item to the bins: the first five with the
// keys, the last five with the controller, each half with a pause and a
// resume; and the game-over screen.
std::string TvGame(const std::string& dir, const Keys& keys, const Keys& pad) {
  std::ostringstream s;
  // The level menus have keys-only tests of their own; this game starts in
  // scene 1 with its first level chosen.
  s << "frames 10\nlevel 1\nwait 1\nexpect-state Playing\n";
  for (int i = 0; i < 10; ++i) {
    const Keys& k = i < 5 ? keys : pad;
    s << "hold " << k.left << " 0.4\nhold " << k.confirm << " 0.42\nframes 62\ndump " << dir << "/throw" << i + 1 << ".json\n";
    if (i == 2 || i == 7)
      // Up goes straight to the pause button.
      s << "key " << k.up << "\nkey " << k.confirm
        << "\nframes 5\nexpect-state Paused\nkey " << k.confirm << "\nframes 5\nexpect-state Playing\n";
  }
  s << "wait 6\nexpect-state GameOver\ndump " << dir << "/end.json\n";
  return s.str();
}

TEST(TvPlay, KeysOnlyAndThenTheDPadPlayAGameFromStartToGameOver) {
  const Keys keys{"return", "left", "right", "up"}, pad{"pad-a", "pad-left", "pad-right", "pad-up"};
  zw_test::TempDir dir;
  const std::string script = dir.path() + "/tv.txt";
  std::ofstream(script) << TvGame(dir.path(), keys, pad);
  const int status = zw_test::RunBinary("--headless --tv --scene 1 --size 320x180 --seed 3 --assets '" + zw_test::AssetsDir() +
                                            "' --data-dir '" + dir.path() + "/data' --script '" + script + "'",
                                        dir.path() + "/out.txt");
  ASSERT_EQ(status, 0) << zw_test::ReadText(dir.path() + "/out.txt");
  nlohmann::json third = ReadJson(dir.path() + "/throw3.json"), eighth = ReadJson(dir.path() + "/throw8.json");
  nlohmann::json end = ReadJson(dir.path() + "/end.json");
  ASSERT_TRUE(third.is_object() && eighth.is_object() && end.is_object());
  EXPECT_EQ(third["tossItemsLeft"], 7);
  EXPECT_EQ(eighth["tossItemsLeft"], 2) << "the controller throws too";
  EXPECT_NEAR(third["keyThrow"]["aim"].get<double>(), 0, 1) << "the next item starts aimed straight ahead";
  // Each throw that reaches a volume moves the score by 500 or more.
  int booked = 0, last = 0;
  for (int i = 1; i <= 10; ++i) {
    const int score = ReadJson(dir.path() + "/throw" + std::to_string(i) + ".json").value("score", last);
    booked += score != last;
    last = score;
  }
  EXPECT_GE(booked, 5) << "the throws reached the volumes";
  EXPECT_EQ(end["tossItemsLeft"], 0);
  EXPECT_FALSE(end["focus"].is_null()) << "the game-over screen's buttons have the keys";
}

// Three throws, by swipe and by keys, and a level chosen by a game command.
std::string RecordedGame(const std::string& dumpFile) {
  return "frames 10\nlevel 1\nframes 45\ntoss-to right\nframes 70\nhold right 0.3\nhold space 0.25\nframes 70\n"
         "toss-to wrong\nwait 2\ndump " + dumpFile + "\n";
}

TEST(Recording, AScriptedGameRecordedReplaysToTheSameScoreAndPicture) {
  zw_test::TempDir dir;
  const std::string common = "--headless --scene 1 --assets '" + zw_test::AssetsDir() + "' ";
  const std::string base = common + "--size 320x180 ";
  std::ofstream(dir.path() + "/game.txt") << RecordedGame(dir.path() + "/first.json");
  ASSERT_EQ(zw_test::RunBinary(base + "--seed 7 --data-dir '" + dir.path() + "/d1' --script '" + dir.path() +
                                   "/game.txt' --record '" + dir.path() + "/rec.txt' --final-screenshot '" +
                                   dir.path() + "/first.png'",
                               dir.path() + "/out1.txt"),
            0)
      << zw_test::ReadText(dir.path() + "/out1.txt");
  const std::string rec = zw_test::ReadText(dir.path() + "/rec.txt");
  for (const char* line : {"\nseed 7\n", "\nscreen 320 180\n", " level 1\n", " key-down right\n", " key-up space\n",
                           " down 0 ", " move 0 ", " up 0 "})
    EXPECT_NE(rec.find(line), std::string::npos) << "the recording has '" << line << "'";

  // The replay takes its seed from the recording; a dump appended runs in
  // the same frame as the first run's.
  std::ofstream(dir.path() + "/rec.txt", std::ios::app) << "dump " << dir.path() << "/second.json\n";
  ASSERT_EQ(zw_test::RunBinary(base + "--data-dir '" + dir.path() + "/d2' --script '" + dir.path() +
                                   "/rec.txt' --final-screenshot '" + dir.path() + "/second.png'",
                               dir.path() + "/out2.txt"),
            0)
      << zw_test::ReadText(dir.path() + "/out2.txt");
  nlohmann::json first = ReadJson(dir.path() + "/first.json"), second = ReadJson(dir.path() + "/second.json");
  ASSERT_TRUE(first.is_object() && second.is_object());
  EXPECT_EQ(first["frame"], second["frame"]);
  EXPECT_EQ(first["score"], second["score"]);
  EXPECT_NE(first["score"], 0);
  EXPECT_EQ(first["tossItemsLeft"], second["tossItemsLeft"]);
  const std::string a = zw_test::ReadText(dir.path() + "/first.png"), b = zw_test::ReadText(dir.path() + "/second.png");
  EXPECT_FALSE(a.empty());
  EXPECT_TRUE(a == b) << "the final pictures are byte for byte the same";

  // On another screen size the replay stops at once and says why.
  EXPECT_EQ(zw_test::RunBinary(common + "--size 640x360 --data-dir '" + dir.path() + "/d3' --script '" + dir.path() +
                                   "/rec.txt'",
                               dir.path() + "/out3.txt") >> 8,
            2);
  EXPECT_NE(zw_test::ReadText(dir.path() + "/out3.txt").find("run with --size 320x180"), std::string::npos)
      << zw_test::ReadText(dir.path() + "/out3.txt");
}

// The walk through the menus by their buttons (clicked by name, without
// input), with a wheel turn, a tap, held keys and focus moves on the way.
TEST(Recording, AMenuWalkByButtonsReplaysToTheSamePicture) {
  zw_test::TempDir dir;
  const std::string base = "--headless --size 320x180 --assets '" + zw_test::AssetsDir() + "' ";
  std::ofstream(dir.path() + "/walk.txt")
      << "frames 5\npress \"Button - Play\"\nframes 2\nwheel 0 -1\npress \"Button - Scene 1\"\nwait 2\n"
         "key down\nkey right\npress \"Level 1\"\nframes 60\nhold left 0.2\ntap 160 90\nframes 30\n"
         "press \"Button - Pause\"\nframes 2\npress \"Button - Levels\"\nframes 2\npress \"Button - Back\"\nwait 2\n";
  ASSERT_EQ(zw_test::RunBinary(base + "--data-dir '" + dir.path() + "/d1' --script '" + dir.path() + "/walk.txt' --record '" +
                                   dir.path() + "/rec.txt' --final-screenshot '" + dir.path() + "/first.png'",
                               dir.path() + "/out1.txt"),
            0)
      << zw_test::ReadText(dir.path() + "/out1.txt");
  const std::string rec = zw_test::ReadText(dir.path() + "/rec.txt");
  for (const char* line : {" press \"Button - Play\"\n", " press \"Level 1\"\n", " wheel 0 -1\n", " key-down down\n",
                           " key-up left\n", " down 0 160 90\n"})
    EXPECT_NE(rec.find(line), std::string::npos) << "the recording has '" << line << "':\n" << rec;
  ASSERT_EQ(zw_test::RunBinary(base + "--data-dir '" + dir.path() + "/d2' --script '" + dir.path() +
                                   "/rec.txt' --final-screenshot '" + dir.path() + "/second.png'",
                               dir.path() + "/out2.txt"),
            0)
      << zw_test::ReadText(dir.path() + "/out2.txt");
  const std::string a = zw_test::ReadText(dir.path() + "/first.png"), b = zw_test::ReadText(dir.path() + "/second.png");
  EXPECT_FALSE(a.empty());
  EXPECT_TRUE(a == b) << "the final pictures are byte for byte the same";
}

}  // namespace
