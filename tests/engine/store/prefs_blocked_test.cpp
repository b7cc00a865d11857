// A store that can be read but not written: the game plays with what it
// holds, says once that progress cannot be saved, and saves once it can.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "child_process.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "support/test_env.h"

namespace zw {
namespace {

using test::InChild;

// Each test begins with a healthy store holding a high score of 9000 and a name. The Prefs that
// wrote it is gone when SetUp returns, so the child opens the file anew.
class PrefsBlockedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder);
    Prefs prefs;
    ASSERT_TRUE(prefs.Open(path));
    prefs.SetInt("HighScore", 9000);
    prefs.SetString("name", "Ann");
    ASSERT_TRUE(prefs.Save());
  }

  // Checks in the child: "" or what went wrong.
  static std::string Expect(bool ok, const std::string& what) { return ok ? "" : what + "; "; }

  static int ErrorLines(const LogCapture& logs) {
    int n = 0;
    for (const LogLine& l : logs.Lines()) n += l.level == LogLevel::Error;
    return n;
  }

  // These three are initialised in the order they are declared, and each path is built from the
  // one before, so the order must stay.
  zw_test::TempDir dir;
  std::string folder = dir.path() + "/data";
  std::string path = folder + "/prefs.db";
};

// The file, or its folder, read-only; and the disk full (no byte can be
// written). Each case then lifts the block and the next save succeeds.
TEST_F(PrefsBlockedTest, ReadOnlyOrFullStoresAreReadAndSavedLater) {
  struct Case {
    const char* name;
    std::function<void(bool)> block;  // true: block, false: lift
  };
  // Local copies let the lambdas capture the paths by value instead of reaching them through the
  // fixture.
  const std::string file = path, dirPath = folder;
  const Case cases[] = {
      {"read-only file", [=](bool on) { chmod(file.c_str(), on ? 0444 : 0644); }},
      {"read-only folder", [=](bool on) { chmod(dirPath.c_str(), on ? 0555 : 0755); }},
      {"full disk",
       [](bool on) {
         // By default this signal ends a process that writes beyond its file size limit. Ignored,
         // the write fails with an error that the store can handle.
         signal(SIGXFSZ, SIG_IGN);
         rlimit limit{};
         getrlimit(RLIMIT_FSIZE, &limit);
         // Only the soft limit drops to 0. The hard limit stays, so the unprivileged child may
         // raise the soft one back to it.
         limit.rlim_cur = on ? 0 : limit.rlim_max;
         setrlimit(RLIMIT_FSIZE, &limit);
       }},
      {"locked by another process",
       [=](bool on) {
         // Static, so that the lifting call finds the connection the blocking call opened. The
         // lock is held by this second connection within the same child.
         static sqlite3* other = nullptr;
         if (on) {
           sqlite3_open(file.c_str(), &other);
           sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
         } else {
           sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
           sqlite3_close(other);
         }
       }},
  };
  test::HandToChild(dir.path(), folder);
  if (geteuid() == 0) {
    // HandToChild gives away the folder only. The file was made by root, and the child could
    // neither change its mode nor write to it without this.
    ASSERT_EQ(chown(path.c_str(), test::kNobody, test::kNobody), 0);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case gets a child of its own, so its limits and signal handling end with it. Failures
    // are gathered as text because a gtest check failing in the child would not reach the parent.
    const std::string problems = InChild(
        [&]() -> std::string {
          c.block(true);
          std::string bad;
          Prefs prefs;
          LogCapture logs;
          // Open returns false here although the values can be read: its result also says whether
          // progress can be saved.
          bad += Expect(!prefs.Open(path), "Open reported a store it cannot write as fine");
          bad += Expect(prefs.GetInt("HighScore", -1) == 9000, "the stored high score was not read");
          bad += Expect(prefs.GetString("name") == "Ann", "the stored name was not read");
          bad += Expect(!prefs.canSave(), "canSave() is true");
          bad += Expect(logs.Contains("cannot save progress to " + path), "no line says progress cannot be saved");
          // "not an error" is SQLite's text for its success code, so seeing it would mean the
          // message was built from the wrong result.
          bad += Expect(!logs.Contains("not an error"), "a line says 'not an error'");
          prefs.SetInt("HighScore", 9500);
          bad += Expect(!prefs.Save() && !prefs.Save(), "a blocked save reported success");
          // Open and two failed saves together may log one error line only.
          bad += Expect(ErrorLines(logs) == 1, "the problem was told " + std::to_string(ErrorLines(logs)) + " times");
          c.block(false);
          // The value set while the store was blocked is still pending in the same Prefs, and this
          // save writes it without a new SetInt.
          bad += Expect(prefs.Save() && prefs.canSave(), "saving did not resume once the file could be written");
          prefs.Close();
          bad += Expect(prefs.Open(path) && prefs.GetInt("HighScore") == 9500, "the later save did not reach the file");
          // The cases share one file, so the next one needs to find 9000 again.
          prefs.SetInt("HighScore", 9000);
          prefs.Save();
          return bad;
        },
        /*unprivileged=*/true);
    EXPECT_EQ(problems, "");
  }
}

// Unreadable at the start: nothing this run worked out from defaults
// replaces what the file holds once it can be read.
TEST_F(PrefsBlockedTest, AStoreUnreadableAtTheStartKeepsItsRecords) {
  test::HandToChild(dir.path(), folder);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(path.c_str(), test::kNobody, test::kNobody), 0);
  }
  const std::string problems = InChild(
      [&]() -> std::string {
        // Mode 0 stops an ordinary user but not root, which is why the body runs unprivileged.
        chmod(path.c_str(), 0);
        std::string bad;
        Prefs prefs;
        LogCapture logs;
        bad += Expect(!prefs.Open(path) && !prefs.canSave(), "an unreadable store opened as fine");
        bad += Expect(logs.Contains("nothing could be read"), "no line says nothing could be read");
        prefs.SetInt("HighScore", 10);  // a "record" against the default
        prefs.SetInt("coins", 5);
        bad += Expect(!prefs.Save(), "a blocked save reported success");
        chmod(path.c_str(), 0644);
        // The first save after the file becomes readable has to merge: the stored 9000 wins over
        // this run's 10, while coins, which the file did not have, is added.
        bad += Expect(prefs.Save() && prefs.canSave(), "saving did not resume");
        bad += Expect(prefs.GetInt("HighScore") == 9000, "a lower high score replaced the stored one");
        prefs.Close();
        bad += Expect(prefs.Open(path), "the store does not open afterwards");
        // Checked again after reopening, since the line above it could be answered from memory.
        bad += Expect(prefs.GetInt("HighScore") == 9000, "the file lost its high score");
        bad += Expect(prefs.GetInt("coins") == 5, "a new key of this run was not saved");
        return bad;
      },
      /*unprivileged=*/true);
  EXPECT_EQ(problems, "");
}

}  // namespace
}  // namespace zw
