// The engine test scene played through the executable: a scripted swipe
// throws the ball into the box, the trigger reports it, and a windowed run
// (under Xvfb, when installed) draws exactly the same picture as a headless one.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/test_env.h"

namespace {

struct CommandRun {
  int status = -1;
  std::string output;
};

CommandRun RunCommand(const std::string& command) {
  CommandRun r;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string WriteScript(const zw_test::TempDir& dir, const std::string& shot) {
  std::string path = dir.path() + "/throw.txt";
  std::ofstream(path) << "frames 10\nswipe-from Ball 0 -300 0.25\nframes 100\nscreenshot " << shot << "\n";
  return path;
}

TEST(EngineDemo, ScriptedThrowLandsInTheBoxAndWindowedMatchesHeadless) {
  zw_test::TempDir dir;
  std::string bin = ZW_BINARY;
  std::string common = " --scene-file EngineTest --assets " + zw_test::AssetsDir() + " --data-dir " + dir.path();
  std::string headlessShot = dir.path() + "/headless.png";
  CommandRun headless = RunCommand(bin + " --headless" + common + " --script " + WriteScript(dir, headlessShot));
  ASSERT_EQ(headless.status, 0) << headless.output;
  EXPECT_NE(headless.output.find("EngineDemoThrower::OnTriggerEnter, Box/Goal"), std::string::npos) << headless.output;
  ASSERT_TRUE(std::filesystem::exists(headlessShot));

  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  std::string windowShot = dir.path() + "/window.png";
  // A window chooses its render scale from the machine's speed; at the
  // headless run's full scale both draw the same picture.
  // The windowed run keeps the address checks but not the leak check at exit:
  // the leak checker's tracer crashes now and then in a process holding the X
  // connection and the software GL driver's threads ("Tracer caught signal
  // 11"). The headless run above is leak-checked.
  CommandRun windowed = RunCommand("env -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x720x24' " + bin + common +
                            " --render-scale 1 --script " + WriteScript(dir, windowShot));
  ASSERT_EQ(windowed.status, 0) << windowed.output;
  EXPECT_NE(windowed.output.find("Box/Goal"), std::string::npos) << windowed.output;
  EXPECT_EQ(ReadAll(headlessShot), ReadAll(windowShot)) << "windowed and headless pictures differ";
}

}  // namespace
