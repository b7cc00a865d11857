#pragma once
// Command-line options of the zabberwick executable.
#include <cstdint>
#include <string>

#include "engine/engine.h"

namespace zw {
class Engine;
}

namespace zw_app {

struct Options {
  bool headless = false;
  int frames = 0;  // 0: no limit
  float fixedDt = 0;
  uint64_t seed = 1;
  bool seedGiven = false;  // --seed was on the command line
  std::string dataDir;
  std::string assetsDir;
  int scene = 0;
  std::string sceneFile;  // a scene file name instead of a scene number
  bool tv = false;
  bool testMode = false;
  std::string ads;  // --ads: "test" or "none"; "" leaves it to the ads.testNetwork setting
  int width = 1280;
  int height = 720;
  std::string scriptFile;
  std::string frameLog;  // --frame-log FILE
  std::string recordFile;         // --record: write the run's input as a script
  std::string finalScreenshot;    // --final-screenshot: the last frame drawn, at exit
  float renderScale = 0;   // --render-scale: 0 chosen by the renderer in a window, 1 headless
  zw::AntiAlias antiAlias = zw::AntiAlias::Fxaa;  // --anti-alias on|off|fxaa|msaa
  bool softShadows = true; // --soft-shadows on|off
};

// Fills opt; returns -1 to go on, or the exit status (0 for --help/--version,
// 2 for a usage error).
int ParseOptions(int argc, char** argv, Options& opt);

// "Level_Main" for 0, otherwise "Level_0" followed by the number.
std::string SceneFileName(int scene);

// Waits out the rest of the frame when the run is real time: sleeps until
// shortly before the frame's end, then waits the last stretch precisely.
void PaceFrame(zw::Engine& engine, uint64_t frameStartCounter);

}  // namespace zw_app
