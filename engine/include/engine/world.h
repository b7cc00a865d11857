#pragma once
// The world holds every scene object, runs the component phases of a frame,
// the timed routines and deferred destruction, and loads scene files.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/scene_load.h"

namespace zw {

struct CloneMap;

// Creation options for a scene object.
struct ObjectDef {
  std::string name = "GameObject";
  std::string tag;
  int layer = 0;
  bool active = true;
  GameObject* parent = nullptr;  // nullptr: a root
  Vec3 localPosition{0, 0, 0};
  Quat localRotation{1, 0, 0, 0};
  Vec3 localScale{1, 1, 1};
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Get();
  static World* Current();
  static void SetCurrent(World* w);

  // ---- objects
  GameObject* CreateObject(const ObjectDef& def = {});
  // Destroys an object (with its children and components) at the end of this
  // frame, or after delaySeconds of game time. Calling it again keeps the
  // earliest time.
  void Destroy(GameObject* object, float delaySeconds = 0);
  void Destroy(Component* component);
  // Clones an object with its children, components and field values; handles
  // that point inside the clone's subtree are remapped to the copies.
  GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
  GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation, GameObject* parent = nullptr);
  // Keeps a root object (and all below it) when a new scene is loaded.
  void DontDestroyOnLoad(GameObject* object);

  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

  // ---- look-ups (active objects only)
  GameObject* FindWithTag(const std::string& tag) const;
  std::vector<GameObject*> FindAllWithTag(const std::string& tag) const;
  // A path of names from the roots ("A/B/C"); the first active match.
  GameObject* FindByPath(const std::string& path) const;
  // First object (depth-first, roots in order) with this name.
  GameObject* FindByName(const std::string& name) const;
  template <class T>
  T* FindComponent() const {
    T* found = nullptr;
    ForEachActive([&](GameObject& o) {
      if (!found) found = o.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> FindComponents() const {
    std::vector<T*> out;
    ForEachActive([&](GameObject& o) {
      for (auto* c : o.GetComponents<T>()) out.push_back(c);
      return true;
    });
    return out;
  }
  // Visits active objects depth-first; the visitor returns false to stop.
  template <class F>
  void ForEachActive(F&& visit) const {
    for (auto& r : roots_)
      if (!VisitActive(*r, visit)) return;
  }

  // ---- scenes
  void SetAssetsDir(std::string dir) { assetsDir_ = std::move(dir); }
  const std::string& assetsDir() const { return assetsDir_; }
  // Replaces the current scene by assets/scenes/<name>.json: at once between
  // frames; while a frame runs, at this frame's scene-load phase (errors are
  // still reported at once).
  SceneLoadResult LoadScene(const std::string& name);
  // Starts an asynchronous load; it advances once per frame and replaces the
  // current scene when done. A load already running is superseded.
  std::shared_ptr<SceneLoadOp> LoadSceneAsync(const std::string& name);
  // Adds the objects of a scene file to the current scene (no replacement).
  SceneLoadResult AddScene(const std::string& name);
  const std::string& currentSceneName() const { return currentScene_; }
  // Where a scene file lives.
  std::string ScenePath(const std::string& name) const;

  // ---- frame phases (called by the engine in this order; see engine.h)
  void FixedUpdatePhase();
  void StartPhase();
  void UpdatePhase();
  void RoutinePhase(float deltaTime);
  void LateUpdatePhase();
  void SceneLoadPhase();
  void DestroyPhase(float gameTime);

  // ---- engine-side helpers
  void AddRoutine(Component& owner, Routine routine);
  void StopRoutines(Component& owner);
  int routineCount() const { return static_cast<int>(routines_.size()); }
  int objectCount() const;
  // Destroys everything now (used at shutdown and by tests).
  void Clear();

  // Called just before a scene replaces the current one (the engine hooks modules here).
  std::function<void()> onSceneUnload;
  // True while a frame phase runs (structural changes are then deferred).
  bool inPhase() const { return phaseDepth_ > 0; }

  // Internal (used by GameObject and the scene loader).
  GameObject* StagingRoot() { return staging_.get(); }
  void ReplaceSceneWith(const std::vector<Handle<GameObject>>& stagedRoots, const std::string& name);
  void DiscardStaged(const std::vector<Handle<GameObject>>& stagedRoots);

 private:
  template <class F>
  static bool VisitActive(GameObject& o, F& visit) {
    if (!o.activeInHierarchy()) return true;
    if (!visit(o)) return false;
    for (auto& c : o.children())
      if (!VisitActive(*c, visit)) return false;
    return true;
  }
  void DestroyNow(GameObject* object);
  void DestroyComponentNow(Component* component);
  void CompactLists();
  void ActivateComponent(Component& c);
  void DeactivateComponent(Component& c);
  void RegisterComponent(Component& c);
  void UnregisterComponent(Component& c);
  std::unique_ptr<GameObject> Detach(GameObject& o);
  void Attach(std::unique_ptr<GameObject> o, GameObject* parent);
  GameObject* CloneTree(const GameObject& src, GameObject* parent, CloneMap& map,
                        std::vector<std::pair<Component*, const Component*>>& pairs);
  void MarkPendingDestroy(GameObject& o);
  GameObject* CloneStaged(const GameObject& original);
  template <void (Component::*Hook)()>
  void RunComponentPhase();
  static void MarkActiveTree(GameObject& o, bool parentActive);
  void WakeTree(GameObject& o);
  void RunPendingReplace();
  struct PhaseScope {
    World& w;
    explicit PhaseScope(World& world) : w(world) { ++w.phaseDepth_; }
    ~PhaseScope() { --w.phaseDepth_; }
  };

  struct TimedDestroy {
    Handle<GameObject> object;
    float at;
  };
  struct RoutineEntry {
    Handle<Component> owner;
    Routine routine;
  };

  std::vector<std::unique_ptr<GameObject>> roots_;
  std::unique_ptr<GameObject> staging_;
  std::vector<Component*> components_;  // every component in creation order (nullptr when gone)
  std::vector<Handle<Component>> startQueue_;
  std::vector<Handle<GameObject>> destroyQueue_;
  std::vector<Handle<Component>> componentDestroyQueue_;
  std::vector<TimedDestroy> timedDestroys_;
  std::vector<RoutineEntry> routines_;
  std::vector<RoutineEntry> newRoutines_;
  bool runningRoutines_ = false;
  bool listsDirty_ = false;
  std::string assetsDir_ = "assets";
  std::string currentScene_;
  std::shared_ptr<SceneLoadOp> pendingLoad_;
  float gameTime_ = 0;
  int phaseDepth_ = 0;
  std::vector<Handle<GameObject>> pendingReplaceRoots_;
  std::string pendingReplaceName_;
  bool hasPendingReplace_ = false;

  friend class GameObject;
  friend class Component;
};

}  // namespace zw
