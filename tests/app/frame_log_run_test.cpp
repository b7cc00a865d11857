// A headless scripted run of the program with --frame-log: one line per
// frame, and only the frame a screenshot keeps is drawn.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/test_env.h"

namespace {

TEST(FrameLogRun, AHeadlessScriptDrawsOnlyTheFramesItsScreenshotsKeep) {
  zw_test::TempDir dir;
  const std::string script = dir.path() + "/run.txt";
  const std::string shot = dir.path() + "/shot.png";
  std::ofstream(script) << "frames 20\nscreenshot " << shot << "\nframes 5\n";
  const std::string log = dir.path() + "/frames.tsv";
  const int status = zw_test::RunBinary("--headless --data-dir '" + dir.path() + "/data' --assets '" +
                                            zw_test::AssetsDir() + "' --script '" + script + "' --frame-log '" + log +
                                            "'",
                                        dir.path() + "/out.txt");
  ASSERT_EQ(status, 0) << zw_test::ReadText(dir.path() + "/out.txt");
  EXPECT_TRUE(std::ifstream(shot).good());

  std::ifstream in(log);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line.substr(0, line.find("\tscale")), "frame\tscene\tstate\twall_ms\tcpu_ms\tallocs\tdriver_allocs\tdrawn");
  std::vector<int> drawnFrames;
  int frames = 0;
  while (std::getline(in, line)) {
    ++frames;
    // The eighth column; a headless run keeps the full render scale.
    std::vector<std::string> columns;
    for (size_t at = 0, tab; at <= line.size(); at = tab + 1) {
      tab = line.find('\t', at);
      if (tab == std::string::npos) tab = line.size();
      columns.push_back(line.substr(at, tab - at));
    }
    ASSERT_EQ(columns.size(), 16u) << line;
    EXPECT_EQ(columns[8], "1.00");
    if (columns[7] == "1") drawnFrames.push_back(std::stoi(line));
  }
  EXPECT_EQ(frames, 26);
  // The screenshot after twenty frames keeps the twentieth; no other is drawn.
  EXPECT_EQ(drawnFrames, std::vector<int>{20});
}

TEST(FrameLogRun, AFrameLogThatCannotBeWrittenIsAUsageError) {
  zw_test::TempDir dir;
  const int status = zw_test::RunBinary("--headless --frames 1 --data-dir '" + dir.path() +
                                            "/data' --frame-log '" + dir.path() + "/no/such/dir/f.tsv'",
                                        dir.path() + "/out.txt");
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_NE(zw_test::ReadText(dir.path() + "/out.txt").find("cannot write the frame log"), std::string::npos);
}

}  // namespace
