/*
 * Owns the tree of game objects and drives their components through the frame: start, update,
 * routine and destroy phases, with hooks run from flat lists and queues. Destroy calls only mark
 * and queue, and DestroyPhase does the removal. Hooks can change the world while a list is being
 * walked, so the loops go by index, queues hold handles that are checked on use, and list slots
 * are nulled first and compacted later. Clones are built under a hidden inactive parent and then
 * moved to their real one.
 */
#include "engine/world.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/registry.h"
#include "engine/time.h"

namespace zw {
namespace {
World* g_world = nullptr;
}

World& World::Get() {
  ZW_ASSERT(g_world != nullptr, "no world: create an Engine first");
  return *g_world;
}
World* World::Current() { return g_world; }
void World::SetCurrent(World* w) { g_world = w; }

World::World() {
  // Clones are assembled under this inactive parent, which is not in roots_, so they have their
  // fields and references before SetParent moves them into the live tree.
  staging_.reset(new GameObject(*this, "<staging>"));
  staging_->activeSelf_ = false;
  // Room for a busy frame's destroys, so the first items that land and go
  // away in play do not grow the queues.
  destroyQueue_.reserve(64);
  componentDestroyQueue_.reserve(16);
  timedDestroys_.reserve(64);
}

World::~World() { Clear(); }

void World::Clear() {
  // Marking all the roots first makes a Destroy call from one object's hooks return early for any
  // other object that is going away too.
  for (auto& r : roots_) MarkPendingDestroy(*r);
  while (!roots_.empty()) DestroyNow(roots_.back().get());
  while (!staging_->children_.empty()) DestroyNow(staging_->children_.back().get());
  // The queues are emptied after the objects are gone, because OnDisable and OnDestroy hooks may
  // still have added to them.
  routines_.clear();
  newRoutines_.clear();
  destroyQueue_.clear();
  componentDestroyQueue_.clear();
  timedDestroys_.clear();
  startQueue_.clear();
  components_.clear();
  pendingLoad_.reset();
  hasPendingReplace_ = false;
}

int World::objectCount() const {
  int n = 0;
  std::function<void(const GameObject&)> count = [&](const GameObject& o) {
    ++n;
    for (auto& c : o.children()) count(*c);
  };
  for (auto& r : roots_) count(*r);
  return n;
}

// ---- structure

GameObject* World::CreateObject(const ObjectDef& def) {
  std::unique_ptr<GameObject> o(new GameObject(*this, def.name));
  GameObject* raw = o.get();
  raw->tag_ = def.tag;
  raw->layer_ = def.layer;
  raw->activeSelf_ = def.active;
  raw->transform_.SetLocalPosition(def.localPosition);
  raw->transform_.SetLocalRotation(def.localRotation);
  raw->transform_.SetLocalScale(def.localScale);
  // Attaching comes first, so the object already has its place in the tree when the activity
  // update follows. A root counts as having an active parent.
  Attach(std::move(o), def.parent);
  raw->UpdateActiveInHierarchy(def.parent ? def.parent->activeInHierarchy_ : true);
  return raw;
}

// Takes the object out of its parent's list, or out of roots_, and hands ownership to the caller.
// Dropping the result frees the object.
std::unique_ptr<GameObject> World::Detach(GameObject& o) {
  auto& list = o.parent_ ? o.parent_->children_ : roots_;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == &o) {
      std::unique_ptr<GameObject> owned = std::move(*it);
      list.erase(it);
      o.parent_ = nullptr;
      return owned;
    }
  }
  ZW_ASSERT(false, "object not found under its parent");
  return nullptr;
}

void World::Attach(std::unique_ptr<GameObject> o, GameObject* parent) {
  o->parent_ = parent;
  // The flag is kept for roots only, so gaining a parent clears it.
  o->dontDestroyOnLoad_ = parent ? false : o->dontDestroyOnLoad_;
  (parent ? parent->children_ : roots_).push_back(std::move(o));
}

void World::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  if (object->parent_ && object->parent_ != staging_.get()) {
    // Only roots survive loads: move the object up, keeping its pose.
    object->SetParent(nullptr, true);
  }
  object->dontDestroyOnLoad_ = true;
}

void World::RegisterComponent(Component& c) {
  // The index lets UnregisterComponent find the slot without a search. It has to be updated
  // whenever an entry moves, as CompactLists does.
  c.worldIndex_ = static_cast<int>(components_.size());
  components_.push_back(&c);
}

void World::UnregisterComponent(Component& c) {
  if (c.worldIndex_ >= 0 && static_cast<size_t>(c.worldIndex_) < components_.size() &&
      components_[static_cast<size_t>(c.worldIndex_)] == &c) {
    // The slot is nulled and not erased, so a phase that is walking the list by index neither
    // skips nor repeats a component.
    components_[static_cast<size_t>(c.worldIndex_)] = nullptr;
    listsDirty_ = true;
  }
  c.worldIndex_ = -1;
}

void World::CompactLists() {
  // Waits until no phase is running, since moving entries would upset a loop in progress.
  if (!listsDirty_ || phaseDepth_ > 0) return;
  size_t w = 0;
  // Closes the gaps but keeps the order: [A, null, B] becomes [A, B], and B's index goes from 2 to
  // 1.
  for (size_t r = 0; r < components_.size(); ++r) {
    if (!components_[r]) continue;
    components_[w] = components_[r];
    components_[w]->worldIndex_ = static_cast<int>(w);
    ++w;
  }
  components_.resize(w);
  listsDirty_ = false;
}

// ---- lifecycle

void World::ActivateComponent(Component& c) {
  GameObject& o = *c.owner_;
  if (!c.awoken_) {
    // Set before the call, so that an Awake which leads back here does not run a second time.
    c.awoken_ = true;
    c.Awake();
  }
  // Checked after Awake, because that hook may have disabled the component or destroyed its
  // object. A disabled component thus gets Awake but not OnEnable.
  if (o.pendingDestroy_ || !o.activeInHierarchy_ || !c.enabled_ || c.enabledCalled_) return;
  c.enabledCalled_ = true;
  c.OnEnable();
  // A component switched off and on before its Start can be queued twice; the started_ test in
  // StartPhase makes the second entry harmless.
  if (!c.started_) startQueue_.emplace_back(&c);
}

void World::DeactivateComponent(Component& c) {
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  c.OnDisable();
  // Disabling just the component leaves its routines running; they stop here only when the whole
  // object has become inactive.
  if (!c.owner_->activeInHierarchy_) StopRoutines(c);
}

// Sets the flags of a whole subtree without running any hooks, so that hooks run afterwards see a
// consistent tree.
void World::MarkActiveTree(GameObject& o, bool parentActive) {
  o.activeInHierarchy_ = parentActive && o.activeSelf_;
  for (auto& c : o.children_) MarkActiveTree(*c, o.activeInHierarchy_);
}

void World::WakeTree(GameObject& o) {
  Handle<GameObject> self(&o);
  // The size is read again on each pass, so components added by a hook are woken too, and the test
  // below stops the walk if a hook switches the object off.
  for (size_t i = 0; i < o.components_.size(); ++i) {
    if (o.pendingDestroy_ || !o.activeInHierarchy_) return;
    ActivateComponent(*o.components_[i]);
  }
  // The children are noted as handles first, since a hook may remove, move or add some. Those that
  // are gone or have another parent by their turn are skipped.
  std::vector<Handle<GameObject>> kids;
  for (auto& c : o.children_) kids.emplace_back(c.get());
  for (auto& h : kids) {
    if (!self.Get() || o.pendingDestroy_) return;
    if (GameObject* k = h.Get(); k && k->parent_ == &o) WakeTree(*k);
  }
}

// ---- destruction

void World::MarkPendingDestroy(GameObject& o) {
  o.pendingDestroy_ = true;
  for (auto& c : o.children_) MarkPendingDestroy(*c);
}

void World::Destroy(GameObject* object, float delaySeconds) {
  if (!object || object == staging_.get()) return;
  // With game time 10 and a delay of 2, the object goes in the first DestroyPhase whose time is at
  // least 12. Until then it is not marked as pending.
  if (delaySeconds > 0) {
    // Counted from this frame's game time (the destroy phase's copy is a frame old here).
    timedDestroys_.push_back({Handle<GameObject>(object), Time::Get().time() + delaySeconds});
    return;
  }
  // An object already marked, itself or through an ancestor, is not queued again.
  if (object->pendingDestroy_) return;
  MarkPendingDestroy(*object);
  destroyQueue_.emplace_back(object);
}

void World::Destroy(Component* component) {
  if (!component) return;
  componentDestroyQueue_.emplace_back(component);
}

void World::DestroyNow(GameObject* object) {
  Handle<GameObject> h(object);
  MarkPendingDestroy(*object);
  // OnDisable for everything that was enabled, parent first.
  if (object->activeInHierarchy_) {
    // UpdateActiveInHierarchy has to see the object as switched off. An object active in the
    // hierarchy had activeSelf_ true, so setting true afterwards restores the old value.
    object->activeSelf_ = false;
    object->UpdateActiveInHierarchy(false);
    object->activeSelf_ = true;
  }
  // The hooks just run may have removed the object, so the handle is asked before the pointer is
  // used again.
  if (!h.Get()) return;
  // OnDestroy for every component that woke up, parent first.
  std::function<void(GameObject&)> destroyHooks = [&](GameObject& o) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
      Component& c = *o.components_[i];
      // Routines stop before OnDestroy, so none resumes on a component that has been torn down.
      StopRoutines(c);
      if (c.awoken_) {
        // Cleared before the hook, so OnDestroy runs once at most, and not at all for a component
        // that did not wake.
        c.awoken_ = false;
        c.OnDestroy();
      }
      UnregisterComponent(c);
    }
    for (size_t i = 0; i < o.children_.size(); ++i) destroyHooks(*o.children_[i]);
  };
  destroyHooks(*object);
  if (!h.Get()) return;
  // Ownership moves out of the tree before the object is freed, so the parent's list no longer
  // holds it while its destructor and those of its children run.
  auto owned = Detach(*object);
  owned.reset();
}

void World::DestroyComponentNow(Component* c) {
  DeactivateComponent(*c);
  // Needed besides DeactivateComponent, which leaves the routines alone while the object is still
  // active.
  StopRoutines(*c);
  if (c->awoken_) {
    c->awoken_ = false;
    c->OnDestroy();
  }
  UnregisterComponent(*c);
  auto& list = c->owner_->components_;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == c) {
      // Erasing the owning pointer frees the component, so c must not be used after this.
      list.erase(it);
      break;
    }
  }
}

void World::DestroyPhase(float gameTime) {
  PhaseScope scope(*this);
  gameTime_ = gameTime;
  // Erasing moves the next entry into slot i, so i advances only when an entry is kept.
  for (size_t i = 0; i < timedDestroys_.size();) {
    if (!timedDestroys_[i].object.Get()) {
      timedDestroys_.erase(timedDestroys_.begin() + static_cast<long>(i));
    } else if (timedDestroys_[i].at <= gameTime_) {
      // The handle is copied out before its entry is erased. Destroy then puts the object in
      // destroyQueue_, which is emptied further down in this same phase.
      Handle<GameObject> h = timedDestroys_[i].object;
      timedDestroys_.erase(timedDestroys_.begin() + static_cast<long>(i));
      Destroy(h.Get());
    } else {
      ++i;
    }
  }
  // OnDestroy may queue further components; reading the size on each pass handles them in this
  // loop.
  for (size_t i = 0; i < componentDestroyQueue_.size(); ++i)
    if (Component* c = componentDestroyQueue_[i].Get()) DestroyComponentNow(c);
  componentDestroyQueue_.clear();
  // OnDestroy handlers may destroy more objects: they are handled in this pass.
  for (size_t i = 0; i < destroyQueue_.size(); ++i)
    if (GameObject* o = destroyQueue_[i].Get()) DestroyNow(o);
  destroyQueue_.clear();
  // The scope still counts this phase, and CompactLists does nothing at a depth above zero, so the
  // depth is lowered for the call and then restored. Inside an outer phase it stays above zero and
  // the list is left alone.
  --phaseDepth_;
  CompactLists();
  ++phaseDepth_;
}

// ---- cloning

GameObject* World::CloneTree(const GameObject& src, GameObject* parent, CloneMap& map,
                             std::vector<std::pair<Component*, const Component*>>& pairs) {
  // Builds the copy of one object and then its children, recording original and copy in the map.
  // Field values wait for CloneStaged, because a reference may point to a part of the tree that
  // has no copy yet.
  std::unique_ptr<GameObject> o(new GameObject(*this, src.name_));
  GameObject* raw = o.get();
  raw->tag_ = src.tag_;
  raw->layer_ = src.layer_;
  raw->activeSelf_ = src.activeSelf_;
  raw->transform_.SetLocalPosition(src.transform_.localPosition());
  raw->transform_.SetLocalRotation(src.transform_.localRotation());
  raw->transform_.SetLocalScale(src.transform_.localScale());
  Attach(std::move(o), parent);
  map.map[&src] = raw;
  for (auto& c : src.components_) {
    const TypeInfo* info = c->typeInfo_;
    // Without type information there is neither a way to create the copy nor a list of fields to
    // fill it from.
    if (!info) {
      log::Warning("World::Instantiate, component of '" + src.name_ + "' is not registered and was not cloned");
      continue;
    }
    auto copy = info->create();
    copy->enabled_ = c->enabled_;
    Component* cc = raw->AddComponent(std::move(copy));
    map.map[c.get()] = cc;
    pairs.emplace_back(cc, c.get());
  }
  for (auto& ch : src.children_) CloneTree(*ch, raw, map, pairs);
  return raw;
}

GameObject* World::CloneStaged(const GameObject& original) {
  CloneMap map;
  std::vector<std::pair<Component*, const Component*>> pairs;
  GameObject* clone = CloneTree(original, staging_.get(), map, pairs);
  // Fields are copied once every copy exists, so inner references can be remapped.
  for (auto& [dst, src] : pairs)
    for (auto& f : src->typeInfo_->fields) f.copy(*dst, *src, map);
  return clone;
}

GameObject* World::Instantiate(const GameObject& original, GameObject* parent) {
  GameObject* clone = CloneStaged(original);
  // Without a parent the clone takes the original's world pose as its local one: a child at
  // (1,0,0) under an unrotated, unscaled parent at (5,0,0) gives a root at (6,0,0). With a parent,
  // the original's local values are kept.
  if (!parent) {
    clone->transform_.SetLocalPosition(original.transform_.position());
    clone->transform_.SetLocalRotation(original.transform_.rotation());
    clone->transform_.SetLocalScale(original.transform_.lossyScale());
  }
  clone->SetParent(parent, false);
  return clone;
}

GameObject* World::Instantiate(const GameObject& original, Vec3 position, Quat rotation, GameObject* parent) {
  GameObject* clone = CloneStaged(original);
  // The clone may be gone once SetParent returns, so it is reached through a handle and the result
  // can be null. The given pose is in world space and so can be set only after the parent is in
  // place.
  Handle<GameObject> h(clone);
  clone->SetParent(parent, false);
  if (GameObject* c = h.Get()) {
    c->transform_.SetPosition(position);
    c->transform_.SetRotation(rotation);
  }
  return h.Get();
}

// ---- look-ups

GameObject* World::FindWithTag(const std::string& tag) const {
  GameObject* found = nullptr;
  ForEachActive([&](GameObject& o) {
    if (o.tag_ == tag) found = &o;
    // Returning false ends the walk, so the first match in ForEachActive's order wins.
    return found == nullptr;
  });
  return found;
}

std::vector<GameObject*> World::FindAllWithTag(const std::string& tag) const {
  std::vector<GameObject*> out;
  ForEachActive([&](GameObject& o) {
    if (o.tag_ == tag) out.push_back(&o);
    return true;
  });
  return out;
}

GameObject* World::FindByName(const std::string& name) const {
  GameObject* found = nullptr;
  ForEachActive([&](GameObject& o) {
    if (o.name_ == name) found = &o;
    return found == nullptr;
  });
  return found;
}

GameObject* World::FindByPath(const std::string& path) const {
  if (path.find('/') == std::string::npos) return FindByName(path);
  // "a/b/c" splits into "a" and "b/c". Each active object named "a" is tried until one has an
  // active object at "b/c", so a namesake without that path does not end the search.
  size_t slash = path.find('/');
  std::string head = path.substr(0, slash);
  std::string rest = path.substr(slash + 1);
  // Any active object named like the first part may start the path.
  GameObject* found = nullptr;
  ForEachActive([&](GameObject& o) {
    if (o.name_ == head) {
      GameObject* g = o.Find(rest);
      if (g && g->activeInHierarchy_) found = g;
    }
    return found == nullptr;
  });
  return found;
}

// ---- frame phases

// Runs one per-frame hook on every started, enabled component, in creation
// order. Components added meanwhile wait for their Start in the next frame.
template <void (Component::*Hook)()>
void World::RunComponentPhase() {
  PhaseScope scope(*this);
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    // Tested right before the call, since an earlier hook in this loop may have nulled the slot,
    // disabled the component or marked its object.
    if (c && c->enabledCalled_ && c->started_ && !c->owner_->pendingDestroy_) (c->*Hook)();
  }
}

void World::FixedUpdatePhase() { RunComponentPhase<&Component::FixedUpdate>(); }

void World::StartPhase() {
  PhaseScope scope(*this);
  // Components enabled by a Start call join the end of the queue and start in this same pass.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i].Get();
    if (c && c->enabledCalled_ && !c->started_ && !c->owner_->pendingDestroy_) {
      c->started_ = true;
      c->Start();
    }
  }
  // One that was disabled before its turn is dropped here without a Start; ActivateComponent
  // queues it again when it is next enabled.
  startQueue_.clear();
}

void World::UpdatePhase() { RunComponentPhase<&Component::Update>(); }

void World::LateUpdatePhase() { RunComponentPhase<&Component::LateUpdate>(); }

// ---- routines

void World::AddRoutine(Component& owner, Routine routine) {
  // Run at once up to the first wait, as the caller expects.
  routine.Resume();
  if (routine.done()) return;
  RoutineEntry e{Handle<Component>(&owner), std::move(routine)};
  // Adding to routines_ while one of its entries is running could reallocate the vector under that
  // routine, so new ones wait in a second list.
  if (runningRoutines_)
    newRoutines_.push_back(std::move(e));
  else
    routines_.push_back(std::move(e));
}

// Only clears the owner and leaves the entry in place, so a routine may stop its own component's
// routines while it runs. RoutinePhase erases the entries later.
void World::StopRoutines(Component& owner) {
  Handle<Component> h(&owner);
  for (auto& e : routines_)
    if (e.owner == h) e.owner.Reset();
  for (auto& e : newRoutines_)
    if (e.owner == h) e.owner.Reset();
}

void World::RoutinePhase(float deltaTime) {
  PhaseScope scope(*this);
  runningRoutines_ = true;
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineEntry& e = routines_[i];
    Component* owner = e.owner.Get();
    // A routine whose object is inactive at this point is dropped for good, not paused.
    if (!owner || !owner->owner_->activeInHierarchy_ || owner->owner_->pendingDestroy_) {
      e.owner.Reset();
      continue;
    }
    if (routines_[i].routine.Tick(deltaTime)) routines_[i].routine.Resume();
  }
  runningRoutines_ = false;
  std::erase_if(routines_, [](RoutineEntry& e) { return !e.owner.Get() || e.routine.done(); });
  // Routines begun during the loop join here and get their first Tick in the next phase.
  for (auto& e : newRoutines_) routines_.push_back(std::move(e));
  newRoutines_.clear();
}

}  // namespace zw
