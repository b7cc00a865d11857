#pragma once
// Command-line options of the zabberwick executable.
#include <cstdint>
#include <string>

namespace zw {
class Engine;
}

namespace zw_app {

struct Options {
  bool headless = false;
  int frames = 0;  // 0: no limit
  float fixedDt = 0;
  uint64_t seed = 1;
  std::string dataDir;
  std::string assetsDir;
  int scene = 0;
  std::string sceneFile;  // a scene file name instead of a scene number
  bool tv = false;
  bool testMode = false;
  int width = 1280;
  int height = 720;
  std::string scriptFile;
};

// Fills opt; returns -1 to go on, or the exit status (0 for --help/--version,
// 2 for a usage error).
int ParseOptions(int argc, char** argv, Options& opt);

// "Level_Main" for 0, otherwise "Level_0" followed by the number.
std::string SceneFileName(int scene);

// Waits out the rest of the frame when a frame rate is set and the run is real time.
void PaceFrame(zw::Engine& engine, uint64_t frameStartCounter);

}  // namespace zw_app
