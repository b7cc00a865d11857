#pragma once
// A headless engine with only the physics module, stepping once per frame
// (frames of 0.02 s), and helpers to build bodies and colliders.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace zw_test {

// Records the physics callbacks it receives (by the other collider's object name).
class ContactRecorder : public zw::Component {
 public:
  std::vector<std::string> enters, exits, collisions;
  std::vector<zw::Collider*> enterColliders;
  std::function<void(zw::Collider&)> onEnter;
  void OnTriggerEnter(zw::Collider& other) override {
    enters.push_back(other.gameObject().name());
    enterColliders.push_back(&other);
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit(zw::Collider& other) override { exits.push_back(other.gameObject().name()); }
  void OnCollisionEnter(zw::Collider& other) override { collisions.push_back(other.gameObject().name()); }
};

class PhysicsTest : public ::testing::Test {
 protected:
  explicit PhysicsTest(float frameTime = zw::Time::kFixedDeltaTime) {
    zw::EngineDef cfg;
    cfg.headless = true;
    cfg.createModules = false;
    cfg.fixedDt = frameTime;
    engine_ = std::make_unique<zw::Engine>(cfg);
    auto module = std::make_unique<zw::Physics>();
    physics_ = module.get();
    engine_->AddModule(std::move(module));
    engine_->RunFrame();  // the first frame has no elapsed time
  }

  zw::World& world() { return engine_->world(); }
  zw::Physics& physics() { return *physics_; }

  zw::GameObject* Object(const std::string& name, zw::Vec3 position = {0, 0, 0}, zw::GameObject* parent = nullptr) {
    zw::ObjectDef def;
    def.name = name;
    def.localPosition = position;
    def.parent = parent;
    return world().CreateObject(def);
  }
  // A dynamic ball of radius 0.5.
  zw::Rigidbody* Ball(const std::string& name, zw::Vec3 position, bool gravity = true) {
    zw::GameObject* o = Object(name, position);
    o->AddComponent<zw::SphereCollider>();
    auto* rb = o->AddComponent<zw::Rigidbody>();
    rb->useGravity = gravity;
    return rb;
  }
  zw::BoxCollider* Box(const std::string& name, zw::Vec3 position, zw::Vec3 size, bool trigger = false) {
    zw::GameObject* o = Object(name, position);
    auto* box = o->AddComponent<zw::BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    return box;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->RunFrame();
  }
  // Runs one frame and checks that it took exactly one physics step.
  void OneStep() {
    int before = physics_->stepCount();
    engine_->RunFrame();
    ASSERT_EQ(physics_->stepCount(), before + 1);
  }

  std::unique_ptr<zw::Engine> engine_;
  zw::Physics* physics_ = nullptr;
};

}  // namespace zw_test
