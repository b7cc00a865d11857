// Looks never change what a game plays: the items a game deals depend on its
// seed and its throws only, so an effect added to a level (a particle
// emitter drawing random numbers every frame) leaves the same items and the
// same score.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/run_binary.h"
#include "support/test_env.h"
#include "support/text_file.h"

namespace {

// Plays a recorded game of level 1 on an assets folder; returns the items
// dealt (one a throw) and the result line.
std::string PlayRecordedGame(const std::string& assets, const std::string& dir) {
  std::ostringstream script;
  script << "frames 3\nlevel 1\nwait 0.7\n";
  for (int i = 0; i < 10; ++i)
    script << "dump " << dir << "/item" << i << ".json\nswipe-from Level_1/Toss/HitTarget "
           << (i % 2 ? 127 : -127) << " -300 0.25\nwait 1.3\n";
  script << "wait 5.5\nprint-result\n";
  const std::string file = dir + "/game.txt";
  std::ofstream(file) << script.str();
  std::filesystem::remove_all(dir + "/data");
  const int status = zw_test::RunBinary("--headless --scene 1 --seed 7 --fixed-dt 0.0166667 --assets '" + assets +
                                            "' --data-dir '" + dir + "/data' --script '" + file + "'",
                                        dir + "/out.txt");
  const std::string out = zw_test::ReadText(dir + "/out.txt");
  EXPECT_EQ(status, 0) << out;
  std::string items;
  for (int i = 0; i < 10; ++i) {
    const std::string dump = zw_test::ReadText(dir + "/item" + std::to_string(i) + ".json");
    const size_t at = dump.find("\"restingItem\":");
    items += at == std::string::npos ? "?" : dump.substr(at + 14, dump.find(',', at) - at - 14);
    items += " ";
  }
  const size_t result = out.find("Result:");
  return items + (result == std::string::npos ? "no result" : out.substr(result, out.find('\n', result) - result));
}

TEST(LooksDeterminism, AnEmitterAddedToALevelLeavesTheSameItemsAndScore) {
  zw_test::TempDir dir;
  const std::string assets = dir.path() + "/assets";
  std::filesystem::copy(zw_test::AssetsDir(), assets, std::filesystem::copy_options::recursive);
  const std::string plain = PlayRecordedGame(assets, dir.path());

  // The same level with sparks flying from the pedestal from the start.
  const std::string scene = assets + "/scenes/Level_01.json";
  std::string text = zw_test::ReadText(scene);
  const std::string level = "\"name\": \"Level_1\", \"tag\": \"Level_1\"";
  const size_t children = text.find("\"children\": [", text.find(level));
  ASSERT_NE(children, std::string::npos);
  text.insert(children + 13,
              "{ \"name\": \"Test Sparks\", \"position\": [0, 1.2, 0], \"components\": [ { \"type\": \"ParticleEmitter\", "
              "\"rate\": 80, \"maxParticles\": 200, \"lifetime\": 1, \"velocitySpread\": [1, 1, 1], "
              "\"positionSpread\": [0.3, 0.3, 0.3] } ] },\n");
  std::ofstream(scene) << text;
  const std::string withSparks = PlayRecordedGame(assets, dir.path());

  EXPECT_NE(plain.find("Result:"), std::string::npos) << plain;
  EXPECT_EQ(withSparks, plain) << "the items dealt and the score";
}

}  // namespace
