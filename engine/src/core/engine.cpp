/*
 * Builds the runtime's shared services, drives one frame at a time and takes everything down again
 * in order. The constructor installs its clock, random streams, platform and world as the current
 * ones; the destructor puts the previous engine's back, so engines can nest but must be destroyed
 * in reverse order of creation. RunFrame passes control between the modules and the world's phases
 * in a fixed sequence, and Run repeats it until a quit request or the frame limit.
 */
#include "engine/engine.h"

#include <algorithm>
#include <filesystem>

#include "engine/alloc_count.h"
#include "engine/log.h"

namespace zw {
namespace {
Engine* g_engine = nullptr;

PlatformDef MakePlatformDef(const EngineDef& c) {
  PlatformDef d;
  d.headless = c.headless;
  d.androidTV = c.androidTV;
  d.screenWidth = c.width;
  d.screenHeight = c.height;
  return d;
}
}  // namespace

Engine* Engine::Current() { return g_engine; }

Engine::Engine(const EngineDef& config)
    : config_(config), random_(config.seed), looks_(Random::LooksSeed(config.seed)), platform_(MakePlatformDef(config)), previous_(g_engine) {
  g_engine = this;
  alloc::SetMainThread();
  Time::SetCurrent(&time_);
  Random::SetCurrent(&random_);
  Random::SetLooksCurrent(&looks_);
  Platform::SetCurrent(&platform_);
  time_.Reset(config.fixedDt);
  log::SetName(config.logName);

  if (!config.dataDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(config.dataDir, ec);
    if (ec) log::Error("cannot create the data folder " + config.dataDir + ": " + ec.message());
    log::OpenFile(config.dataDir);
  }

  world_ = std::make_unique<World>();
  World::SetCurrent(world_.get());
  world_->SetAssetsDir(config.assetsDir);
  // ReplaceSceneWith calls this before it destroys the old scene's objects, so modules can still
  // reach them. The list is walked at call time, which includes modules added later.
  world_->onSceneUnload = [this] {
    for (auto& m : modules_) m->OnSceneUnload();
  };

  // The essential modules first, then (unless only the core is wanted) the rest.
  for (bool essential : {true, false}) {
    if (!essential && !config.createModules) break;
    for (auto& f : ModuleRegistry::Get().factories()) {
      if (f.essential != essential ||
          std::find(config.skipModules.begin(), config.skipModules.end(), f.name) != config.skipModules.end())
        continue;
      if (auto m = f.create(*this, config_)) modules_.push_back(std::move(m));
    }
    // Marks where the essential modules end. Whatever comes after, AddModule's included, is
    // destroyed before the world.
    if (essential) essentialModules_ = modules_.size();
  }
}

Engine::~Engine() {
  // Scene objects go first (their OnDestroy may still use modules), then the modules.
  world_->Clear();
  modules_.erase(modules_.begin() + static_cast<std::ptrdiff_t>(essentialModules_), modules_.end());
  World::SetCurrent(nullptr);
  world_.reset();
  modules_.clear();  // the essential modules (the store) go last
  if (!config_.dataDir.empty()) log::CloseFile();
  g_engine = previous_;
  if (previous_) {
    Time::SetCurrent(&previous_->time_);
    Random::SetCurrent(&previous_->random_);
    Random::SetLooksCurrent(&previous_->looks_);
    Platform::SetCurrent(&previous_->platform_);
    World::SetCurrent(previous_->world_.get());
  } else {
    Time::SetCurrent(nullptr);
    Random::SetCurrent(nullptr);
    Random::SetLooksCurrent(nullptr);
    Platform::SetCurrent(nullptr);
  }
}

void Engine::AddModule(std::unique_ptr<EngineModule> module) { modules_.push_back(std::move(module)); }

bool Engine::RunFrame() {
  // LoadScene reads this flag through inFrame and, while it is set, holds the swap back until
  // SceneLoadPhase, so a module hook cannot replace the scene under running code.
  inFrame_ = true;
  time_.BeginFrame();
  for (auto& m : modules_) m->BeginFrame();
  while (time_.TakeFixedStep()) {
    world_->FixedUpdatePhase();
    for (auto& m : modules_) m->FixedStep(time_.fixedDeltaTime());
  }
  world_->StartPhase();
  world_->UpdatePhase();
  world_->RoutinePhase(time_.deltaTime());
  world_->LateUpdatePhase();
  world_->SceneLoadPhase();
  for (auto& m : modules_) m->PreRender();
  for (auto& m : modules_) m->Render();
  world_->DestroyPhase(time_.time());
  for (auto& m : modules_) m->EndFrame();
  time_.EndFrame();
  inFrame_ = false;
  return !platform_.quitRequested();
}

// A limit of zero or less means no limit. The frame that asks to quit has already run and is
// counted: a quit during the third frame returns 3.
int Engine::Run(int maxFrames) {
  int frames = 0;
  while (maxFrames <= 0 || frames < maxFrames) {
    ++frames;
    if (!RunFrame()) break;
  }
  return frames;
}

}  // namespace zw
