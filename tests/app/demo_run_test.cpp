// The demo game that the play command runs without a display: from the main
// page through the menus into scene 1, ten throws, a won game.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/run_binary.h"
#include "support/test_env.h"

namespace {

TEST(DemoRun, TheShippedDemoWalksTheMenusAndWinsLevelOne) {
  zw_test::TempDir dir;
  std::ifstream in(zw_test::AssetsDir() + "/scripts/demo.txt");
  ASSERT_TRUE(in.good());
  std::stringstream text;
  text << in.rdbuf();
  // Its pictures and dump go to the test's folder instead of ./out.
  std::string script = text.str();
  for (size_t at = script.find("out/"); at != std::string::npos; at = script.find("out/", at + dir.path().size() + 5))
    script.replace(at, 4, dir.path() + "/out/");
  const std::string file = dir.path() + "/demo.txt";
  std::ofstream(file) << script;
  const int status = zw_test::RunBinary("--headless --data-dir '" + dir.path() + "/data' --assets '" +
                                            zw_test::AssetsDir() + "' --script '" + file + "'",
                                        dir.path() + "/out.txt");
  const std::string out = zw_test::ReadText(dir.path() + "/out.txt");
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("Result: scene 1, level 1:"), std::string::npos) << out;
  EXPECT_NE(out.find("3 of 3 stars, won"), std::string::npos) << out;
  EXPECT_TRUE(std::ifstream(dir.path() + "/out/gameover.png").good());
}

}  // namespace
