// The log file: rotated at its size cap with one old file kept, and paths
// inside the data folder written relative to it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/log.h"
#include "support/test_env.h"

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(LogFile, RotatesAtItsCapKeepingOneOldFileAndShortensDataPaths) {
  zw_test::TempDir dir;
  zw::log::SetName("logtest");
  ASSERT_TRUE(zw::log::OpenFile(dir.path()));
  zw::log::Info("saved " + dir.path() + "/prefs.db");
  const std::string filler(1000, 'x');
  for (size_t written = 0; written < 3 * zw::log::kLogFileMaxBytes; written += filler.size()) zw::log::Info(filler);
  zw::log::Info("the last line");
  zw::log::CloseFile();

  const std::string current = dir.path() + "/logtest.log", old = dir.path() + "/logtest.1.log";
  ASSERT_TRUE(std::filesystem::exists(old));
  EXPECT_LE(std::filesystem::file_size(current), zw::log::kLogFileMaxBytes);
  EXPECT_LE(std::filesystem::file_size(old), zw::log::kLogFileMaxBytes);
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/logtest.2.log"));
  EXPECT_NE(Read(current).find("the last line"), std::string::npos);

  // The first line went with the rotations; a fresh file shows the path.
  ASSERT_TRUE(zw::log::OpenFile(dir.path()));
  zw::log::Info("saved " + dir.path() + "/prefs.db");
  zw::log::CloseFile();
  zw::log::SetName("engine");
  const std::string text = Read(current);
  EXPECT_NE(text.find("saved prefs.db"), std::string::npos) << text.substr(text.size() - 200);
  EXPECT_EQ(text.find(dir.path()), std::string::npos);
}

}  // namespace
