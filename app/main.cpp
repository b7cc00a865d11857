// The zabberwick executable: parses the command line, starts the engine on the
// main scene (or the scene asked for) and runs the frame loop.
#include <CLI/CLI.hpp>
#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "frame_loop.h"
#include "options.h"
#include "ads/player_ads.h"
#include "core/player_scene.h"
#include "core/scene_frame_rate.h"
#include "engine/engine.h"
#include "engine/frame_log.h"
#include "engine/log.h"
#include "engine/render/renderer.h"

#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/script/script.h"
#include "engine/script/script_record.h"

namespace {
const uint64_t g_startCounter = SDL_GetPerformanceCounter();
const auto g_startSteady = std::chrono::steady_clock::now();

// Ticks are turned into milliseconds by the counter's own frequency: at 1,000,000,000 ticks a
// second, 250,000,000 ticks give 250.
double MsSinceStart() {
  return static_cast<double>(SDL_GetPerformanceCounter() - g_startCounter) * 1000.0 /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

std::string Ms(double ms) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f ms", ms);
  return buf;
}

// The run's state outlives main() in the browser, whose frame callback
// calls the frames after main() has returned. The engine is declared last,
// so it goes first, before the script, recorder and frame log that watch it.
struct Run {
  zw::FrameLog frameLog;
  std::unique_ptr<zw::ScriptRunner> script;
  std::unique_ptr<zw::ScriptRecorder> recorder;
  zw::Renderer* renderer = nullptr;
  zw_app::Options opt;
  int frames = 0;
  int exitCode = 0;
  bool firstShown = false;
  uint64_t frameStart = 0;
  std::unique_ptr<zw::Engine> engine;
};

}  // namespace

int main(int argc, char** argv) {
  zw_app::Options opt;
  int parsed = zw_app::ParseOptions(argc, argv, opt);
  if (parsed >= 0) return parsed;

  // A recording starts with the seed it was made with; the whole run uses it.
  if (!opt.scriptFile.empty() && !opt.seedGiven)
    if (auto seed = zw::ScriptRunner::ReadSeed(opt.scriptFile)) opt.seed = *seed;

  zw::EngineDef cfg;
  cfg.headless = opt.headless;
  cfg.width = opt.width;
  cfg.height = opt.height;
  cfg.fixedDt = opt.fixedDt;
  cfg.seed = opt.seed;
  cfg.dataDir = opt.dataDir;
  cfg.assetsDir = opt.assetsDir;
  cfg.androidTV = opt.tv;
  cfg.renderScale = opt.renderScale;
  cfg.antiAlias = opt.antiAlias;
  cfg.softShadows = opt.softShadows;
  cfg.title = "Zabberwick";
  cfg.logName = "zabberwick";

  auto run = std::make_shared<Run>();
  if (!opt.frameLog.empty()) {
    std::string error;
    if (!run->frameLog.Open(opt.frameLog, error)) {
      std::fprintf(stderr, "zabberwick: --frame-log: %s\n", error.c_str());
      return 2;
    }
  }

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

  std::unique_ptr<zw::ScriptRecorder> recorder;
  if (!opt.recordFile.empty()) {
    recorder = std::make_unique<zw::ScriptRecorder>();
    std::string err = recorder->Open(opt.recordFile, opt.seed, engine->platform().screenWidth(),
                                     engine->platform().screenHeight(), engine->time().fixedFrameTime(),
                                     opt.tv || engine->platform().IsAndroidTV());
    if (!err.empty()) {
      std::fprintf(stderr, "zabberwick: --record: %s\n", err.c_str());
      return 2;
    }
    recorder->Attach(engine->GetModule<zw::Input>());
    if (script) script->SetRecorder(recorder.get());
  }

  if (opt.testMode) PlayerScene::SetTestModeOverride(true);
  if (!opt.ads.empty()) PlayerAds::SetTestNetworkOverride(opt.ads == "test");
  // The last frame of the run is saved: whichever it is, its scene must be drawn afresh.
  if (!opt.finalScreenshot.empty()) scene_frame_rate::SetRestingEnabled(false);

  std::string sceneName = opt.sceneFile.empty() ? zw_app::SceneFileName(opt.scene) : opt.sceneFile;
  const double loadStart = MsSinceStart();
  zw::SceneLoadResult loaded = engine->world().LoadScene(sceneName);
  if (!loaded.ok) {
    std::fprintf(stderr, "zabberwick: cannot start: %s\n", loaded.error.c_str());
    return 1;
  }
  const double loadEnd = MsSinceStart();
  zw::log::Info("scene loaded: " + sceneName + " in " + Ms(loadEnd - loadStart) + ", " + Ms(loadEnd) +
                " since start");
  zw::Renderer* renderer = engine->GetModule<zw::Renderer>();
  // Nobody watches a headless scripted run: only the frames its screenshots
  // keep are drawn. A final screenshot needs whatever frame turns out to be
  // the last, so such a run draws them all.
  if (renderer && script && opt.headless && opt.finalScreenshot.empty()) renderer->SetDrawOnDemand(true);

  run->engine = std::move(engine);
  run->script = std::move(script);
  run->recorder = std::move(recorder);
  run->renderer = renderer;
  run->opt = opt;

  zw_app::FrameLoop loop;
  loop.engine = run->engine.get();
  loop.frame = [run] {
    Run& r = *run;
    if (r.opt.frames > 0 && r.frames >= r.opt.frames) return false;
    if (r.script) {
      if (r.script->finished()) return false;
      r.script->Step(*r.engine);
      if (r.script->failed()) {
        std::fprintf(stderr, "zabberwick: %s: %s\n", r.opt.scriptFile.c_str(), r.script->error().c_str());
        r.exitCode = 2;
        return false;
      }
    }
    r.frameStart = SDL_GetPerformanceCounter();
    r.frameLog.BeginFrame();
    bool running = r.engine->RunFrame();
    if (r.renderer) {
      const zw::Renderer::FrameStats& st = r.renderer->stats();
      r.frameLog.EndFrame(*r.engine, st.sceneDrawn,
                          {st.renderScale, st.presentIntervalMs, st.presentMs, st.shadowMs, st.opaqueMs, st.skyMs,
                           st.overlayMs, st.postMs});
    } else {
      r.frameLog.EndFrame(*r.engine, false);
    }
    ++r.frames;
    if (r.frames == 1) zw::log::Info("first frame: " + Ms(MsSinceStart()) + " since start");
    if (!r.firstShown && r.renderer && r.renderer->stats().presentedAt > 0) {
      // The picture is shown at the start of the frame after the one that drew it.
      r.firstShown = true;
      const double startSeconds = std::chrono::duration<double>(g_startSteady.time_since_epoch()).count();
      zw::log::Info("first picture on screen: " + Ms((r.renderer->stats().presentedAt - startSeconds) * 1000.0) +
                    " since start");
    }
    return running;
  };
  loop.pace = [run] { zw_app::PaceFrame(*run->engine, run->frameStart); };
  loop.done = [run] {
    Run& r = *run;
    zw::Engine& engine = *r.engine;
    if (r.recorder) r.recorder->Finish(engine.time().frameCount());
    if (!r.opt.finalScreenshot.empty()) {
      zw::Renderer* renderer = zw::Renderer::Get();
      if (!renderer || !renderer->ready() || !renderer->SaveScreenshot(r.opt.finalScreenshot)) {
        std::fprintf(stderr, "zabberwick: --final-screenshot: cannot save '%s'\n", r.opt.finalScreenshot.c_str());
        if (r.exitCode == 0) r.exitCode = 1;
      }
    }
    std::printf("zabberwick: %d frames, scene %s, %.2f s of game time%s\n", r.frames,
                engine.world().currentSceneName().c_str(), engine.time().time(),
                engine.platform().quitRequested() ? ", quit" : "");
    return r.exitCode;
  };
  return zw_app::RunFrameLoop(std::move(loop));
}
