// The frame log: a header, then one tab-separated line per frame.
#include "engine/frame_log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/alloc_count.h"
#include "engine/engine.h"
#include "support/test_env.h"

namespace zw {
namespace {

// An empty field between two tabs is kept, but an empty one after the last tab is lost, as getline
// finds nothing left to read. A line whose last column is empty would therefore come out one field
// short.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, '\t')) out.push_back(field);
  return out;
}

TEST(FrameLog, WritesOneLinePerFrameWithTheStateAndCounts) {
  zw_test::TempDir dir;
  EngineDef cfg;
  cfg.createModules = false;
  cfg.fixedDt = 1 / 60.f;
  Engine engine(cfg);

  FrameLog log;
  std::string error;
  ASSERT_TRUE(log.Open(dir.path() + "/frames.tsv", error)) << error;
  FrameLog::SetStateSource([]() -> const char* { return "Playing"; });
  for (int i = 0; i < 2; ++i) {
    log.BeginFrame();
    engine.RunFrame();
    // One allocation of the game's own in the second frame (kept through a
    // volatile pointer, which an optimising compiler cannot leave out).
    if (i == 1) {
      static int* volatile kept;
      kept = new int(1);
      delete kept;
    }
    FrameLog::RenderFigures figures;
    figures.scale = i == 0 ? 0.75f : 1.0f;
    figures.presentMs = i == 0 ? 0 : 16.5;
    log.EndFrame(engine, i == 0, figures);
  }
  // The state source is static and shared by all frame logs, so it is cleared here to keep it from
  // reaching later tests.
  FrameLog::SetStateSource(nullptr);
  // Closed before reading, so that buffered lines are in the file.
  log.Close();

  std::ifstream in(dir.path() + "/frames.tsv");
  std::string line;
  std::vector<std::vector<std::string>> rows;
  while (std::getline(in, line)) rows.push_back(Split(line));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"frame", "scene", "state", "wall_ms", "cpu_ms", "allocs",
                                                "driver_allocs", "drawn", "scale", "present_ms", "show_ms",
                                                "shadow_ms", "opaque_ms", "sky_ms", "overlay_ms", "post_ms"}));
  // The later checks index into the rows, so a short row has to stop the test here.
  ASSERT_EQ(rows[1].size(), 16u);
  ASSERT_EQ(rows[2].size(), 16u);
  EXPECT_EQ(rows[1][8], "0.75");
  EXPECT_EQ(rows[2][9], "16.500");
  EXPECT_EQ(rows[1][0], "1");
  EXPECT_EQ(rows[2][2], "Playing");
  EXPECT_GE(std::stod(rows[2][3]), 0.0);
  // The drawn column shows the flag given to EndFrame: true for the first frame, false for the
  // second.
  EXPECT_EQ(rows[1][7], "1");
  EXPECT_EQ(rows[2][7], "0");
  // Allocations are counted only in some builds; without counting, these columns prove nothing. At
  // least one is expected, not exactly one, since the frame itself may allocate too.
  if (alloc::Counting()) {
    EXPECT_GE(std::stoi(rows[2][5]), 1);
    EXPECT_EQ(rows[2][6], "0");  // no driver work in these frames
  }
}

TEST(FrameLog, AFileThatCannotBeWrittenIsAClearError) {
  zw_test::TempDir dir;
  FrameLog log;
  std::string error;
  EXPECT_FALSE(log.Open(dir.path() + "/no/such/folder/frames.tsv", error));
  EXPECT_NE(error.find("cannot write the frame log"), std::string::npos);
  // A failed Open leaves the log closed, and callers may go on calling it without checking.
  EXPECT_FALSE(log.open());
  log.BeginFrame();  // harmless when closed
}

}  // namespace
}  // namespace zw
