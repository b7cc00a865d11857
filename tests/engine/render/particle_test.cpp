// Particles: emission rate, the pool limit and freezing while paused.
#include <gtest/gtest.h>

#include <limits>

#include "engine/engine.h"
#include "engine/render/particle_emitter.h"
#include "engine/world.h"

namespace zw::test {
namespace {

// A frame lasts 0.1 s, so a rate of 10 makes about one particle per frame. The lifetime of 10 s
// outlasts the longest run here, which leaves the pool of 25 as the limit unless a test shortens
// the lifetime.
class Particles : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineDef cfg;
    cfg.headless = true;
    cfg.createModules = false;
    cfg.fixedDt = 0.1f;
    engine = std::make_unique<Engine>(cfg);
    ObjectDef def;
    def.name = "Sparks";
    def.localPosition = {0, 1, 0};
    GameObject* o = engine->world().CreateObject(def);
    emitter = o->AddComponent<ParticleEmitter>();
    emitter->rate = 10;
    emitter->lifetime = 10;
    emitter->maxParticles = 25;
    emitter->startVelocity = {0, 1, 0};
    emitter->velocitySpread = {0, 0, 0};
  }
  std::unique_ptr<Engine> engine;
  ParticleEmitter* emitter = nullptr;
};

TEST_F(Particles, EmitAtTheRateUpToThePool) {
  for (int i = 0; i < 10; ++i) engine->RunFrame();  // about one second
  EXPECT_NEAR(emitter->particleCount(), 10, 1);
  const Particle& first = emitter->particles()[0];
  EXPECT_GT(first.position.y, 1.5f);  // flew up from the object
  // 40 frames in all would make about 40 particles, so the pool is what stops them at 25.
  for (int i = 0; i < 30; ++i) engine->RunFrame();
  EXPECT_EQ(emitter->particleCount(), 25);
  // A burst by hand obeys the same limit.
  emitter->Emit(100);
  EXPECT_EQ(emitter->particleCount(), 25);
  emitter->Clear();
  EXPECT_EQ(emitter->particleCount(), 0);
}

TEST_F(Particles, AnEnormousRateFillsThePool) {
  // From a scene file: more particles a frame than an int holds.
  for (float rate : {1e12f, std::numeric_limits<float>::infinity()}) {
    // Emptied first, so the second rate cannot pass on the particles of the first.
    emitter->Clear();
    emitter->rate = rate;
    // 1e12 * 0.1 asks for 1e11 particles, and infinity stays infinite; converting either to int
    // would be undefined, so the amount has to be limited before that.
    emitter->Simulate(0.1f);
    EXPECT_EQ(emitter->particleCount(), 25) << rate;
  }
}

TEST_F(Particles, DieAfterTheirLifetimeAndStopWhenNotEmitting) {
  emitter->lifetime = 0.5f;
  for (int i = 0; i < 20; ++i) engine->RunFrame();
  // 0.5 s at 10 per second keeps about 5 alive; the sixth allows for one on the frame boundary.
  EXPECT_LE(emitter->particleCount(), 6);
  emitter->emitting = false;
  // One second is twice the lifetime, enough for the last particle to die.
  for (int i = 0; i < 10; ++i) engine->RunFrame();
  EXPECT_EQ(emitter->particleCount(), 0);
}

TEST_F(Particles, PauseFreezesThem) {
  for (int i = 0; i < 5; ++i) engine->RunFrame();
  const int count = emitter->particleCount();
  // With no particle alive, reading the first one below would mean nothing.
  ASSERT_GT(count, 0);
  const Vec3 pos = emitter->particles()[0].position;
  engine->time().SetTimeScale(0);
  for (int i = 0; i < 10; ++i) engine->RunFrame();
  EXPECT_EQ(emitter->particleCount(), count);
  EXPECT_EQ(emitter->particles()[0].position, pos);
}

TEST_F(Particles, SameSeedSameParticles) {
  emitter->velocitySpread = {1, 1, 1};
  for (int i = 0; i < 5; ++i) engine->RunFrame();
  // Copied because the emitter goes away with its engine; the living particles are the first
  // particleCount() entries.
  const std::vector<Particle> first(emitter->particles().begin(),
                                    emitter->particles().begin() + emitter->particleCount());
  engine.reset();
  // Builds a fresh engine and emitter and sets the spread back to zero, so it must be set again
  // before any frame runs.
  SetUp();
  emitter->velocitySpread = {1, 1, 1};
  for (int i = 0; i < 5; ++i) engine->RunFrame();
  ASSERT_EQ(emitter->particleCount(), static_cast<int>(first.size()));
  // Compared exactly, since the same seed must repeat the same random draws in the same order.
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(emitter->particles()[i].velocity, first[i].velocity);
}

}  // namespace
}  // namespace zw::test
