// The executable as a tester starts it: bad flags stop with status 2 and a
// line naming the flag, and a script's screenshot makes its folders.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_binary.h"
#include "support/test_env.h"

namespace {

TEST(CommandLine, FlagsOutOfTheirRangeStopWithStatusTwo) {
  zw_test::TempDir dir;
  struct Case {
    const char* args;
    const char* message;  // a fragment of what the run prints
  };
  const Case cases[] = {
      {"--frames -1", "--frames: expected a whole number from 0 to 2147483647, got '-1'"},
      {"--frames 3000000000", "--frames: expected a whole number from 0 to 2147483647"},
      {"--fixed-dt nan", "--fixed-dt: expected seconds from 0.0001 to 1, got 'nan'"},
      {"--fixed-dt inf", "--fixed-dt: expected seconds from 0.0001 to 1"},
      {"--fixed-dt 2", "--fixed-dt: expected seconds from 0.0001 to 1, got '2'"},
      {"--seed -1", "--seed: expected a whole number from 0 to 18446744073709551615, got '-1'"},
      {"--seed 18446744073709551616", "--seed: expected a whole number"},
      {"--seed 12abc", "--seed: expected a whole number"},
      {"--tv=5", "tv was given a disallowed flag override"},
      {"--headless=2", "headless was given a disallowed flag override"},
      {"--ads yes", "--ads: expected 'test' or 'none', got 'yes'"},
      {"--size 1280x720xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", "got '1280x720xxxxxxxxxxxxxxxx...'"},
      // An empty name would quietly mean "none".
      {"--scene-file ''", "--scene-file: expected a name, got an empty one"},
      {"--record ''", "--record: expected a name, got an empty one"},
      {"--frame-log ''", "--frame-log: expected a name, got an empty one"},
      {"--final-screenshot ''", "--final-screenshot: expected a name, got an empty one"},
      // A script that is a device is refused before it is read.
      {"--script /dev/zero", "/dev/zero: cannot open script '/dev/zero': not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const std::string out = dir.path() + "/out.txt";
    const int status = zw_test::RunBinary(std::string("--headless --frames 1 --data-dir '") + dir.path() + "/data' " + c.args, out);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    const std::string text = zw_test::ReadText(out);
    EXPECT_NE(text.find(c.message), std::string::npos) << text;
  }
  // The edges of the ranges are good.
  const int status = zw_test::RunBinary(std::string("--headless --frames 1 --tv --fixed-dt 1 --seed 18446744073709551615 --data-dir '") +
                                            dir.path() + "/data'",
                                        dir.path() + "/out.txt");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << zw_test::ReadText(dir.path() + "/out.txt");
}

TEST(CommandLine, ScriptScreenshotsCreateMissingFolders) {
  zw_test::TempDir dir;
  const std::string shot = dir.path() + "/new/folder/shot.png";
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before the run reads it.
  std::ofstream(dir.path() + "/shot.txt") << "frames 3\nscreenshot " << shot << "\n";
  const int status = zw_test::RunBinary("--headless --assets '" + zw_test::AssetsDir() + "' --data-dir '" + dir.path() +
                                            "/data' --script '" + dir.path() + "/shot.txt'",
                                        dir.path() + "/out.txt");
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << zw_test::ReadText(dir.path() + "/out.txt");
  // file_size throws when the file is missing, so a screenshot that was never written fails the
  // test too.
  EXPECT_GT(std::filesystem::file_size(shot), 0u);
}

}  // namespace

namespace {

// A user who is neither root nor has sudo learns what the set-up needs
// instead of "sudo: command not found".
TEST(SetUp, WithoutRootOrSudoTheInstallScriptSaysWhatItNeeds) {
  zw_test::TempDir dir;
  const std::string bin = dir.path() + "/bin";
  std::filesystem::create_directories(bin);
  // Every package missing, and no sudo on the PATH.
  std::ofstream(bin + "/dpkg-query") << "#!/bin/sh\nexit 1\n";
  // A newly written file is not executable, and the script runs it as another user.
  std::filesystem::permissions(bin + "/dpkg-query", std::filesystem::perms::all);
  // This folder is the whole PATH, so the script finds these three tools and the fake dpkg-query,
  // but no sudo even where one is installed.
  for (const char* tool : {"id", "grep", "dirname"}) std::filesystem::create_symlink(std::string("/usr/bin/") + tool, bin + "/" + tool);
  // The unprivileged user must be able to enter the folder and create out.txt in it.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
  const std::string script = zw_test::AssetsDir() + "/../scripts/install-deps.sh";
  const int status = zw_test::RunUnprivileged("PATH='" + bin + "' /bin/bash '" + script + "' > '" + dir.path() +
                                              "/out.txt' 2>&1");
  const std::string text = zw_test::ReadText(dir.path() + "/out.txt");
  ASSERT_TRUE(WIFEXITED(status)) << text;
  EXPECT_EQ(WEXITSTATUS(status), 1) << text;
  EXPECT_NE(text.find("needs root or a user with sudo"), std::string::npos) << text;
  // Also catches a script that starts to call a tool not linked into the folder above.
  EXPECT_EQ(text.find("command not found"), std::string::npos) << text;
}

// Without a sound card, ALSA's own messages go to the log file, not the
// terminal: the game's one line about the missing device is what shows.
TEST(CommandLine, AlsaMessagesStayOutOfTheTerminal) {
  zw_test::TempDir dir;
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  const int status = zw_test::RunBinary("--headless --frames 2 --data-dir '" + dir.path() + "/data'", dir.path() + "/out.txt");
  unsetenv("SDL_AUDIODRIVER");
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string text = zw_test::ReadText(dir.path() + "/out.txt");
  EXPECT_EQ(text.find("ALSA lib"), std::string::npos) << text;
  EXPECT_EQ(text.find("audio: ALSA:"), std::string::npos) << text;
}

}  // namespace
