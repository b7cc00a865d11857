#pragma once
// Engine modules (physics, rendering, input, audio, interface, network) plug
// into the frame loop through these hooks. Each module registers a factory at
// static-initialisation time; the engine creates them in order of priority.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zw {

class Engine;
struct EngineDef;

class EngineModule {
 public:
  virtual ~EngineModule() = default;
  virtual const char* name() const = 0;
  // Frame hooks, in frame order (see engine.h).
  virtual void BeginFrame() {}            // 2: poll and dispatch input
  virtual void FixedStep(float dt) {}     // 3: after each FixedUpdate phase
  virtual void PreRender() {}             // 8: after LateUpdate and scene loads
  virtual void Render() {}                // 9
  virtual void EndFrame() {}              // 11: after destruction (present)
  // A scene is about to be replaced (its objects are still alive).
  virtual void OnSceneUnload() {}
};

struct ModuleFactory {
  std::string name;
  int priority;  // lower first
  std::function<std::unique_ptr<EngineModule>(Engine&, const EngineDef&)> create;
  // Created before the others, also for an engine without modules
  // (EngineDef::createModules false), and destroyed after the world and
  // the other modules: services every other part may use (the store).
  bool essential = false;
};

class ModuleRegistry {
 public:
  static ModuleRegistry& Get();
  static ModuleRegistry& Instance() { return Get(); }  // the older name
  bool Register(ModuleFactory factory);
  const std::vector<ModuleFactory>& factories() const { return factories_; }

 private:
  std::vector<ModuleFactory> factories_;
};

}  // namespace zw

#define ZW_REGISTER_MODULE(ID, NAME, PRIORITY, FACTORY)                                 \
  static const bool zw_module_##ID [[maybe_unused]] =                                 \
      ::zw::ModuleRegistry::Get().Register({NAME, PRIORITY, FACTORY})
#define ZW_REGISTER_ESSENTIAL_MODULE(ID, NAME, FACTORY)                                 \
  static const bool zw_module_##ID [[maybe_unused]] =                                 \
      ::zw::ModuleRegistry::Get().Register({NAME, 0, FACTORY, true})
