#pragma once
// Components: behaviour attached to a scene object.
//
// Lifecycle (all on the main thread):
//   Awake      once, when the component first exists on an object that is active
//              in the hierarchy (at creation, or at the object's first activation).
//   OnEnable   when the component becomes enabled while its object is active in
//              the hierarchy (right after Awake the first time).
//   Start      once, before the component's first Update, in the Start phase of
//              the frame after it was enabled (see engine/engine.h for the order).
//   FixedUpdate, Update, LateUpdate: per fixed step and per frame while enabled.
//   OnDisable  when the component or its object stops being enabled/active,
//              and before OnDestroy.
//   OnDestroy  when the component or its object is destroyed (only if it awoke).
#include <coroutine>
#include <string>

#include "engine/handle.h"
#include "engine/object.h"

namespace zw {

class GameObject;
class Transform;
class Collider;
class Routine;
struct TypeInfo;


class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  // Starts a timed routine owned by this component: it runs at once up to its
  // first co_await, then resumes in later frames. A routine ends with its
  // object's deactivation or destruction (or StopAllRoutines).
  void StartRoutine(Routine routine);
  void StopAllRoutines();

  // Type name as registered (scene files use it), or "" if unregistered.
  const std::string& TypeName() const;
  const TypeInfo* typeInfo() const { return typeInfo_; }

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // An asynchronous scene load calls this on every component of the new
  // scene, active or not, once the scene is built and a frame before it
  // replaces the current one (nothing has woken yet): build here what the
  // first frame would otherwise build (a synthesized tune, a mesh), so that
  // frame stays short.
  virtual void Preload() {}
  // Physics callbacks (the other side's collider).
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerExit(Collider& other) {}
  virtual void OnCollisionEnter(Collider& other) {}

 private:
  friend class GameObject;
  friend class World;
  friend class ComponentRegistry;
  GameObject* owner_ = nullptr;
  const TypeInfo* typeInfo_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
  int worldIndex_ = -1;  // slot in the world's component list
};

}  // namespace zw
