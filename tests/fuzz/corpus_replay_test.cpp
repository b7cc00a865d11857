// Every file of the fuzz corpora goes through the fuzz targets' entry points,
// so an input that once crashed stays fixed in the ordinary build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "entries/fuzz_entries.h"

namespace {

using Entry = int (*)(const uint8_t*, size_t);

// Runs one entry point over the files directly inside one corpus folder; subfolders are skipped,
// not searched.
void ReplayCorpus(const std::string& name, Entry entry) {
  const std::filesystem::path dir = std::filesystem::path(ZW_FUZZ_CORPUS) / name;
  // Checked first because directory_iterator throws on a missing path; the assertion ends this
  // replay instead.
  ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    SCOPED_TRACE(e.path().filename().string());
    std::ifstream in(e.path(), std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An empty file still runs, with size 0; a nonzero result is recorded and the loop goes on.
    EXPECT_EQ(entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
    ++files;
  }
  // Without this count, a folder with no files would pass having tested nothing.
  EXPECT_GT(files, 0) << "empty corpus " << dir;
}

// Each name is a folder under ZW_FUZZ_CORPUS.
TEST(FuzzCorpusTest, SceneLoad) { ReplayCorpus("scene_load", zw_fuzz::SceneLoad); }
TEST(FuzzCorpusTest, ScriptParse) { ReplayCorpus("script_parse", zw_fuzz::ScriptParse); }
TEST(FuzzCorpusTest, PrefsDecode) { ReplayCorpus("prefs_decode", zw_fuzz::PrefsDecode); }
TEST(FuzzCorpusTest, GraphReply) { ReplayCorpus("graph_reply", zw_fuzz::GraphReply); }
TEST(FuzzCorpusTest, PictureDecode) { ReplayCorpus("picture_decode", zw_fuzz::PictureDecode); }
TEST(FuzzCorpusTest, SettingsLoad) { ReplayCorpus("settings_load", zw_fuzz::SettingsLoad); }

}  // namespace
