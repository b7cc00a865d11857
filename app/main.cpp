// The zabberwick executable: parses the command line, starts the engine on the
// main scene (or the scene asked for) and runs the frame loop.
#include <CLI/CLI.hpp>
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "options.h"
#include "core/player_scene.h"
#include "engine/engine.h"
#include "engine/log.h"

#include "engine/script/script.h"

int main(int argc, char** argv) {
  zw_app::Options opt;
  int parsed = zw_app::ParseOptions(argc, argv, opt);
  if (parsed >= 0) return parsed;

  zw::EngineDef cfg;
  cfg.headless = opt.headless;
  cfg.width = opt.width;
  cfg.height = opt.height;
  cfg.fixedDt = opt.fixedDt;
  cfg.seed = opt.seed;
  cfg.dataDir = opt.dataDir;
  cfg.assetsDir = opt.assetsDir;
  cfg.androidTV = opt.tv;
  cfg.title = "Zabberwick";
  cfg.logName = "zabberwick";

  auto engine = std::make_unique<zw::Engine>(cfg);
  zw::log::Info("zabberwick " ZW_VERSION ", data folder " + opt.dataDir + (opt.headless ? ", headless" : ""));

  std::unique_ptr<zw::ScriptRunner> script;
  if (!opt.scriptFile.empty()) {
    script = std::make_unique<zw::ScriptRunner>();
    auto loaded = script->Load(opt.scriptFile);
    if (!loaded.ok) {
      std::fprintf(stderr, "zabberwick: %s: %s\n", opt.scriptFile.c_str(), loaded.error.c_str());
      return 2;
    }
  }

  if (opt.testMode) PlayerScene::SetTestModeOverride(true);

  std::string sceneName = opt.sceneFile.empty() ? zw_app::SceneFileName(opt.scene) : opt.sceneFile;
  zw::SceneLoadResult loaded = engine->world().LoadScene(sceneName);
  if (!loaded.ok) {
    std::fprintf(stderr, "zabberwick: cannot start: %s\n", loaded.error.c_str());
    return 1;
  }

  int frames = 0;
  int exitCode = 0;
  for (;;) {
    if (opt.frames > 0 && frames >= opt.frames) break;
    if (script) {
      if (script->finished()) break;
      script->Step(*engine);
      if (script->failed()) {
        std::fprintf(stderr, "zabberwick: %s: %s\n", opt.scriptFile.c_str(), script->error().c_str());
        exitCode = 2;
        break;
      }
    }
    uint64_t frameStart = SDL_GetPerformanceCounter();
    bool running = engine->RunFrame();
    ++frames;
    if (!running) break;
    zw_app::PaceFrame(*engine, frameStart);
  }

  std::printf("zabberwick: %d frames, scene %s, %.2f s of game time%s\n", frames,
              engine->world().currentSceneName().c_str(), engine->time().time(),
              engine->platform().quitRequested() ? ", quit" : "");
  engine.reset();
  return exitCode;
}
