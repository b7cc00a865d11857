#pragma once
// The engine: owns the world, time, random source, platform services and the
// modules (the store module holds the preferences and analytics), and runs
// the frame loop.
//
// Frame order (Engine::RunFrame):
//   1. Time: the frame's delta time (scaled), real time.
//   2. Modules' BeginFrame: input is polled and dispatched (swipes, clicks).
//   3. Fixed steps: for each 0.02 s of accumulated game time, FixedUpdate of
//      every component, then the modules' FixedStep (physics, trigger and
//      collision callbacks).
//   4. Start of components enabled since the last frame.
//   5. Update.
//   6. Timed routines.
//   7. LateUpdate (cameras follow here).
//   8. Scene loads advance, one step a frame: the file is read; its objects
//      are built and their components Preload; the new scene replaces the
//      current one. Then modules' PreRender.
//   9. Render.
//  10. Destruction: objects destroyed this frame, or whose delay ran out, get
//      OnDisable then OnDestroy and are removed. Handles to them read empty.
//  11. Modules' EndFrame (present), frame count + 1.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/module.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/time.h"
#include "engine/world.h"

namespace zw {

// How the renderer smooths the 3D picture's edges: not at all, a pass over
// the finished picture (fast approximate anti-aliasing), or four samples a
// pixel (multisampling).
enum class AntiAlias { Off, Fxaa, Msaa };

struct EngineDef {
  bool headless = true;
  int width = 1280;
  int height = 720;
  float fixedDt = 0;  // 0: real frame time
  uint64_t seed = 1;
  std::string dataDir;    // empty: no files (store in memory, no log or analytics file)
  std::string assetsDir = "assets";
  bool androidTV = false;
  bool createModules = true;  // false: core only (unit tests)
  std::vector<std::string> skipModules;  // module names not to create
  // The renderer's picture: the scale the 3D picture is drawn at (0.5 to 1
  // of the screen; 0 lets the renderer choose and adjust it to keep the
  // frame time), anti-aliasing of its edges, and soft shadow edges.
  float renderScale = 1;
  AntiAlias antiAlias = AntiAlias::Off;
  bool softShadows = true;
  // Given by the game: the window title, and the log's name (the log file
  // is <dataDir>/<logName>.log).
  std::string title;
  std::string logName = "engine";
};
using EngineConfig = EngineDef;  // the older name


class Engine {
 public:
  explicit Engine(const EngineDef& config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current();

  const EngineDef& config() const { return config_; }
  World& world() { return *world_; }
  Time& time() { return time_; }
  Random& random() { return random_; }
  Platform& platform() { return platform_; }

  template <class M>
  M* GetModule() const {
    for (auto& m : modules_)
      if (auto* t = dynamic_cast<M*>(m.get())) return t;
    return nullptr;
  }
  void AddModule(std::unique_ptr<EngineModule> module);

  // Runs one frame; false once quitting was requested.
  bool RunFrame();
  // True while RunFrame runs. A synchronous World::LoadScene made then (from
  // a component, or from a module hook such as an input callback) swaps the
  // scene at the scene-load phase, so no callback of the old scene is still
  // running when it goes.
  bool inFrame() const { return inFrame_; }
  // Runs frames until quit, or maxFrames (0: no limit). Returns frames run.
  int Run(int maxFrames = 0);
  // Runs frames until the condition holds or maxFrames pass; true if it held.
  template <class F>
  bool RunUntil(F&& condition, int maxFrames = 1000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (condition()) return true;
      RunFrame();
    }
    return condition();
  }

 private:
  EngineDef config_;
  Time time_;
  Random random_;
  Random looks_;  // Random::Looks() while this engine runs, seeded from the same seed
  Platform platform_;
  std::unique_ptr<World> world_;
  std::vector<std::unique_ptr<EngineModule>> modules_;  // the essential ones first
  size_t essentialModules_ = 0;
  Engine* previous_ = nullptr;
  bool inFrame_ = false;
};

}  // namespace zw
