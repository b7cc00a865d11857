// A data folder the game can read but not write, as a player would meet it:
// the real high scores and open levels, one notice on the screen that
// progress cannot be saved, and one log line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "core/save_notice.h"
#include "engine/prefs.h"
#include "support/run_binary.h"
#include "support/test_env.h"

namespace {

// Stores two records in an inner scope so that the writing Prefs object is gone before the folder
// is locked, then runs the game binary on that folder. The results come back by two routes: the
// state.json dumped by the play script, and the output captured in run.txt.
TEST(ReadOnlyStore, ThePlayerSeesTheRealRecordsAndANotice) {
  zw_test::TempDir dir;
  const std::string data = dir.path() + "/data", out = dir.path() + "/out";
  {
    zw::Prefs prefs;
    ASSERT_TRUE(prefs.Open(data + "/prefs.db"));
    prefs.SetInt("HighScoreV2_1_1", 4321);
    prefs.SetInt("HighScoreV2_1_2", 1500);
    ASSERT_TRUE(prefs.Save());
  }
  std::filesystem::create_directories(out);
  std::ofstream(dir.path() + "/play.txt") << "level 2\nframes 5\ndump " << out << "/state.json\n";
  chmod(dir.path().c_str(), 0755);
  // Permission bits do not hold root back, so under root the data, the store and the output folder
  // go to id 65534. The output folder must stay writable, since the script dumps its state there.
  if (geteuid() == 0) {
    for (const std::string& p : {data, data + "/prefs.db", out}) ASSERT_EQ(chown(p.c_str(), 65534, 65534), 0);
  }
  // Mode 0555 allows listing and reading but no new, renamed or deleted entries. The mode of
  // prefs.db itself stays as it was.
  ASSERT_EQ(chmod(data.c_str(), 0555), 0);

  const int status = zw_test::RunBinaryUnprivileged("--headless --scene 1 --assets '" + zw_test::AssetsDir() +
                                                        "' --data-dir '" + data + "' --script '" + dir.path() +
                                                        "/play.txt'",
                                                    out + "/run.txt");
  chmod(data.c_str(), 0755);
  const std::string log = zw_test::ReadText(out + "/run.txt");
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
  std::ifstream in(out + "/state.json");
  // With exceptions switched off, a missing or broken dump gives a discarded value, which fails
  // the is_object check and prints the log.
  const nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(state.is_object()) << log;
  EXPECT_EQ(state["level"], 2) << "the second level is open";
  // 1500 belongs to level 2, which the script selects; 4321 here would mean that level 1's record
  // was read.
  EXPECT_EQ(state["highScore"], 1500);
  bool notice = false;
  for (const auto& [path, text] : state["labels"].items()) notice = notice || text == save_notice::kTitle;
  EXPECT_TRUE(notice) << state["labels"].dump(1);
  size_t lines = 0;
  // Counts occurrences, not lines: the search resumes one character after the last hit, so two on
  // one line would count as two.
  for (size_t at = log.find("cannot save progress"); at != std::string::npos; at = log.find("cannot save progress", at + 1))
    ++lines;
  EXPECT_EQ(lines, 1u) << log;
  EXPECT_EQ(log.find("not an error"), std::string::npos) << log;
}

}  // namespace
