// The end of the game as a player reaches it: the last level of the last
// scene won with its one-star reference game, the main page then asks for a
// rating with its game-complete page.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/run_binary.h"
#include "support/text_file.h"
#include "support/test_env.h"

namespace {

TEST(GameCompleteRun, WinningTheLastLevelBringsTheGameCompleteRatePage) {
  zw_test::TempDir dir;
  const std::string common = "--headless --data-dir '" + dir.path() + "/data' --assets '" + zw_test::AssetsDir() +
                             "' --fixed-dt 0.0166667 --seed 1 ";
  int status = zw_test::RunBinary(
      common + "--scene 4 --script '" + zw_test::AssetsDir() + "/scripts/levels/4-9-one.txt'", dir.path() + "/game.txt");
  std::string out = zw_test::ReadText(dir.path() + "/game.txt");
  ASSERT_EQ(status, 0) << out;
  ASSERT_NE(out.find("Result: scene 4, level 9:"), std::string::npos) << out;
  ASSERT_NE(out.find("1 of 3 stars, won"), std::string::npos) << out;

  const std::string script = dir.path() + "/main.txt";
  std::ofstream(script) << "frames 30\ndump " << dir.path() << "/main.json\n";
  status = zw_test::RunBinary(common + "--scene 0 --script '" + script + "'", dir.path() + "/main-out.txt");
  ASSERT_EQ(status, 0) << zw_test::ReadText(dir.path() + "/main-out.txt");
  std::ifstream in(dir.path() + "/main.json");
  ASSERT_TRUE(in.good());
  const nlohmann::json dump = nlohmann::json::parse(in);
  const auto& panels = dump.at("panels");
  EXPECT_NE(std::find(panels.begin(), panels.end(), "UI Camera/Panel - Rate Complete"), panels.end()) << panels;
}

}  // namespace
