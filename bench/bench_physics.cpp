// The physics module's frame cost against a bare Bullet world doing the same
// work in the same run: 10 bodies in flight among 50 static colliders, thrown
// again every two seconds. Counters:
//   ratio               engine time / bare Bullet time (target <= 1.3)
//   engine_us, bare_us  time per frame of each
//   allocs_per_frame    operator new calls per steady-state engine frame
//   bullet_allocs_per_frame  Bullet's own allocator calls in those frames
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "support/alloc_counter.h"

namespace {

using zw::Vec3;

// Builds the same scene twice, once through the engine's components and once directly in Bullet,
// and steps both side by side. Statics and LaunchOf are the single source of colliders and throws,
// so the two worlds start each round from equal states. Compare drives them: it relaunches both on
// the same frame, times one step of each, and counts allocations around the engine's step only. A
// change to a shape, mass or damping on one side has to be made on the other, or the ratio
// compares different work.
constexpr int kBodies = 10;
constexpr int kRelaunchFrames = 100;
constexpr float kDt = zw::Time::kFixedDeltaTime;

// Bullet allocates through its own hooks, which operator new does not see.
std::atomic<uint64_t> g_bulletAllocs{0};
void* CountedAlloc(size_t n) {
  g_bulletAllocs.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n);
}
void CountedFree(void* p) { std::free(p); }
// Runs during static initialisation, before main builds a Bullet object. Installed later, the
// hooks could be asked to free memory that another allocator handed out.
const bool g_hooked = [] {
  btAlignedAllocSetCustom(CountedAlloc, CountedFree);
  return true;
}();

// The scene both worlds hold.
struct StaticDef {
  Vec3 position;
  Vec3 size;     // box when radius is 0
  float radius;
};
// The ground's top lies at y = 0 (centre -0.5, height 1). On it stands a 7 by 7 grid, 4 units
// apart from -12 to 12: boxes 3 high where i + j is odd, spheres of radius 0.6 elsewhere, each
// raised by half its height. That makes 1 + 49 = 50.
std::vector<StaticDef> Statics() {
  std::vector<StaticDef> out;
  out.push_back({{0, -0.5f, 0}, {40, 1, 40}, 0});  // ground
  for (int i = 0; i < 7; ++i) {
    for (int j = 0; j < 7; ++j) {
      Vec3 p{-12.0f + 4.0f * i, 0, -12.0f + 4.0f * j};
      if ((i + j) % 2) out.push_back({p + Vec3(0, 1.5f, 0), {1, 3, 1}, 0});
      else out.push_back({p + Vec3(0, 0.6f, 0), {0, 0, 0}, 0.6f});
    }
  }
  return out;  // 50
}
bool IsSphere(int body) { return body % 2 == 0; }
// Depends on nothing but body and round, so both worlds get identical throws. Bodies start on a
// circle of radius 8 and fly inward at horizontal speed 6, turned 0.3 rad off the centre. Body 5
// starts at height 4 + 0.5 * 2 = 5 with upward speed 5 + 1 = 6.
void LaunchOf(int body, int round, Vec3& position, Vec3& velocity) {
  float a = 0.63f * body + 1.7f * round;
  position = {8 * std::cos(a), 4.0f + 0.5f * (body % 3), 8 * std::sin(a)};
  velocity = {-6 * std::cos(a + 0.3f), 5.0f + body % 4, -6 * std::sin(a + 0.3f)};
}

class BareWorld {
 public:
  BareWorld() : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
    world_.setGravity(btVector3(0, -9.81f, 0));
    // Bullet then refreshes the bounds of active objects only, which spares the 50 statics on
    // every step.
    world_.setForceUpdateAllAabbs(false);
    for (const StaticDef& s : Statics()) {
      // StaticDef holds full edge lengths while btBoxShape takes half extents, hence the 0.5.
      shapes_.push_back(s.radius > 0 ? std::unique_ptr<btCollisionShape>(new btSphereShape(s.radius))
                                     : std::make_unique<btBoxShape>(btVector3(s.size.x, s.size.y, s.size.z) * 0.5f));
      btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shapes_.back().get());
      info.m_startWorldTransform.setOrigin(btVector3(s.position.x, s.position.y, s.position.z));
      bodies_.push_back(std::make_unique<btRigidBody>(info));
      world_.addRigidBody(bodies_.back().get());
    }
    // The bodies are all created at the origin, overlapping, so Launch has to run before the first
    // Step.
    for (int i = 0; i < kBodies; ++i) {
      shapes_.push_back(IsSphere(i) ? std::unique_ptr<btCollisionShape>(new btSphereShape(0.3f))
                                    : std::make_unique<btBoxShape>(btVector3(0.25f, 0.25f, 0.25f)));
      btVector3 inertia;
      shapes_.back()->calculateLocalInertia(1, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shapes_.back().get(), inertia);
      bodies_.push_back(std::make_unique<btRigidBody>(info));
      dynamic_.push_back(bodies_.back().get());
      world_.addRigidBody(bodies_.back().get());
    }
  }
  ~BareWorld() {
    // The bodies are declared after world_ and so destroyed before it; they must leave the world
    // while they still exist.
    for (auto& b : bodies_) world_.removeRigidBody(b.get());
  }
  void Launch(int round) {
    for (int i = 0; i < kBodies; ++i) {
      Vec3 p, v;
      LaunchOf(i, round, p, v);
      btTransform xf(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
      dynamic_[i]->setWorldTransform(xf);
      dynamic_[i]->setInterpolationWorldTransform(xf);
      dynamic_[i]->setLinearVelocity(btVector3(v.x, v.y, v.z));
      dynamic_[i]->setAngularVelocity(btVector3(0, 0, 0));
      // Moving a body does not wake it, and one that fell asleep after its last throw would
      // otherwise stay where it was put.
      dynamic_[i]->activate(true);
      world_.updateSingleAabb(dynamic_[i]);
    }
  }
  // With 0 substeps Bullet advances by exactly kDt in one step, with no accumulator or
  // interpolation.
  void Step() { world_.stepSimulation(kDt, 0); }

 private:
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  std::vector<btRigidBody*> dynamic_;
};

class EngineScene {
 public:
  EngineScene() {
    zw::EngineDef cfg;
    cfg.headless = true;
    cfg.createModules = false;
    cfg.fixedDt = kDt;  // one physics step per frame
    engine_ = std::make_unique<zw::Engine>(cfg);
    auto module = std::make_unique<zw::Physics>();
    // Borrowed pointer, taken before ownership moves to the engine; it is valid as long as engine_
    // is.
    physics_ = module.get();
    engine_->AddModule(std::move(module));
    zw::World& w = engine_->world();
    for (const StaticDef& s : Statics()) {
      zw::ObjectDef def;
      def.name = "Static";
      def.localPosition = s.position;
      zw::GameObject* o = w.CreateObject(def);
      if (s.radius > 0) o->AddComponent<zw::SphereCollider>()->radius = s.radius;
      else o->AddComponent<zw::BoxCollider>()->size = s.size;
    }
    for (int i = 0; i < kBodies; ++i) {
      zw::ObjectDef def;
      def.name = "Body";
      zw::GameObject* o = w.CreateObject(def);
      if (IsSphere(i)) o->AddComponent<zw::SphereCollider>()->radius = 0.3f;
      else o->AddComponent<zw::BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
      auto* rb = o->AddComponent<zw::Rigidbody>();
      rb->angularDrag = 0;  // as the bare world
      bodies_.push_back(rb);
    }
  }
  void Launch(int round) {
    for (int i = 0; i < kBodies; ++i) {
      Vec3 p, v;
      LaunchOf(i, round, p, v);
      bodies_[i]->transform().SetPosition(p);
      bodies_[i]->transform().SetRotation(zw::Quat(1, 0, 0, 0));
      bodies_[i]->SetVelocity(v);
      bodies_[i]->SetAngularVelocity({0, 0, 0});
    }
  }
  void Frame() { engine_->RunFrame(); }
  // Calls the module directly, leaving out the rest of RunFrame, so the core's own phases are not
  // in the time.
  void Hooks() {
    physics_->FixedStep(kDt);
    physics_->PreRender();
  }

 private:
  std::unique_ptr<zw::Engine> engine_;
  zw::Physics* physics_ = nullptr;
  std::vector<zw::Rigidbody*> bodies_;
};

template <class F>
double Timed(F&& work) {
  auto t0 = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
}

// kWholeFrame picks what the engine side runs, a full frame or the module's hooks alone; the bare
// side is the same in both cases.
template <bool kWholeFrame>
void Compare(benchmark::State& state) {
  EngineScene scene;
  BareWorld bare;
  int frame = 0, round = 0;
  auto advance = [&] {
    // Warm-up launches rounds 0, 1 and 2 at frames 0, 100 and 200. The counter carries on, so the
    // first measured frame is number 300 and begins round 3. Launching happens outside the timed
    // and counted sections.
    if (frame++ % kRelaunchFrames == 0) {
      scene.Launch(round);
      bare.Launch(round);
      ++round;
    }
  };
  for (int i = 0; i < 3 * kRelaunchFrames; ++i) {  // warm up pools and caches
    advance();
    if (kWholeFrame) scene.Frame();
    else scene.Hooks();
    bare.Step();
  }
  double engineNs = 0, bareNs = 0;
  uint64_t allocs = 0, bulletAllocs = 0, frames = 0;
  for (auto _ : state) {
    advance();
    // Which side runs first alternates, so neither always finds the caches
    // warmed (or cooled) by the other.
    const bool engineFirst = frames % 2 == 0;
    if (!engineFirst) bareNs += Timed([&] { bare.Step(); });
    // Both worlds share Bullet's counter, so it is read right around the engine's work to keep the
    // bare step's allocations out.
    uint64_t a0 = zw_bench::AllocCount(), b0 = g_bulletAllocs.load();
    engineNs += Timed([&] {
      if (kWholeFrame) scene.Frame();
      else scene.Hooks();
    });
    allocs += zw_bench::AllocCount() - a0;
    bulletAllocs += g_bulletAllocs.load() - b0;
    if (engineFirst) bareNs += Timed([&] { bare.Step(); });
    ++frames;
  }
  if (!frames) return;
  // A ratio of summed times, not a mean of per-frame ratios: 26 us against 20 us per frame gives
  // 1.3.
  state.counters["ratio"] = bareNs > 0 ? engineNs / bareNs : 0;
  state.counters["engine_us"] = engineNs / 1000.0 / static_cast<double>(frames);
  state.counters["bare_us"] = bareNs / 1000.0 / static_cast<double>(frames);
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
  state.counters["bullet_allocs_per_frame"] = static_cast<double>(bulletAllocs) / static_cast<double>(frames);
}

// A whole engine frame (physics module and its components, plus the core's
// phases over the 60 objects) against one bare Bullet step.
void BM_PhysicsFrameVsBareBullet(benchmark::State& state) { Compare<true>(state); }
// The physics module's own hooks (FixedStep and PreRender) against one bare step.
void BM_PhysicsHooksVsBareBullet(benchmark::State& state) { Compare<false>(state); }

// The time the library itself reports per iteration covers both worlds and the launches; the
// counters hold the separate figures.
BENCHMARK(BM_PhysicsFrameVsBareBullet)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsHooksVsBareBullet)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
