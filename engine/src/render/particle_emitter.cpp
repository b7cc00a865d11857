/*
 * Keeps a capped pool of particles, ages and moves them on each Update, and adds new ones at a
 * steady rate. The live ones fill the first alive_ slots of pool_ in no fixed order: births append
 * there, deaths pull the last one into the gap. Simulate emits last, so a newborn first moves in
 * the following step.
 */
#include "engine/render/particle_emitter.h"

#include <algorithm>

#include "engine/random.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "render/enabled_list.h"

namespace zw {
namespace {
constexpr int kMaxPool = 10000;
// Bounds of a scene file's values: a pool fills at most kMaxRate a second,
// a particle lives at most a minute and spans at most kMaxSize world units
// (each one is drawn over every pixel it covers).
constexpr float kMaxRate = 10000;
constexpr float kMaxLifetime = 60;
constexpr float kMaxSize = 20;
constexpr float kGravity = 9.81f;
}  // namespace

const std::vector<ParticleEmitter*>& ParticleEmitter::AllEnabled() {
  return EnabledList<ParticleEmitter>::Instance().items();
}
void ParticleEmitter::OnEnable() { EnabledList<ParticleEmitter>::Instance().Add(this); }
void ParticleEmitter::OnDisable() { EnabledList<ParticleEmitter>::Instance().Remove(this); }
// Removed here as well as in OnDisable, so the list cannot keep a pointer to a destroyed emitter.
ParticleEmitter::~ParticleEmitter() { EnabledList<ParticleEmitter>::Instance().Remove(this); }

void ParticleEmitter::Awake() { EnsurePool(); }

void ParticleEmitter::EnsurePool() {
  const size_t want = static_cast<size_t>(std::clamp(maxParticles, 0, kMaxPool));
  if (pool_.size() == want) return;
  // Shrinking cuts slots off the end, so alive_ is cut with them: 50 live particles in a pool
  // reduced to 30 leave the first 30.
  pool_.resize(want);
  alive_ = std::min(alive_, static_cast<int>(want));
}

void ParticleEmitter::Clear() {
  alive_ = 0;
  emitDebt_ = 0;
}

void ParticleEmitter::Emit(int count) {
  EnsurePool();
  const Transform& t = transform();
  // Particles are looks: their own source, so an emitter never moves what the
  // game plays.
  Random& rnd = Random::Looks();
  for (int i = 0; i < count && alive_ < static_cast<int>(pool_.size()); ++i) {
    Particle& p = pool_[static_cast<size_t>(alive_++)];
    const Vec3 offset(rnd.Range(-positionSpread.x, positionSpread.x), rnd.Range(-positionSpread.y, positionSpread.y),
                      rnd.Range(-positionSpread.z, positionSpread.z));
    const Vec3 v = startVelocity + Vec3(rnd.Range(-velocitySpread.x, velocitySpread.x),
                                        rnd.Range(-velocitySpread.y, velocitySpread.y),
                                        rnd.Range(-velocitySpread.z, velocitySpread.z));
    // The transform is applied once, at birth; moving the emitter afterwards does not change these
    // values.
    p.position = t.TransformPoint(offset);
    p.velocity = t.TransformDirection(v);
    p.age = 0;
    // The floor keeps a life above zero when the spread exceeds it: lifetime 0.2 with spread 0.5
    // can give -0.3, stored as 0.01.
    p.lifetime = std::max(0.01f, lifetime + rnd.Range(-lifetimeSpread, lifetimeSpread));
  }
}

void ParticleEmitter::Simulate(float dt) {
  if (dt <= 0) return;
  EnsurePool();
  const Vec3 accel(0, -gravity * kGravity, 0);
  // Drag 2 over 0.1 s keeps 0.8 of the velocity; without the floor at zero, drag 20 would give -1
  // and reverse it.
  const float keep = std::max(0.0f, 1.0f - drag * dt);
  for (int i = 0; i < alive_;) {
    Particle& p = pool_[static_cast<size_t>(i)];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last live particle takes this slot and has not been aged yet, so i stays put and the
      // slot is handled again.
      p = pool_[static_cast<size_t>(--alive_)];
      continue;
    }
    p.velocity = (p.velocity + accel * dt) * keep;
    p.position += p.velocity * dt;
    ++i;
  }
  if (emitting && rate > 0) {
    // A pool never takes more than kMaxPool at once, and capping the debt
    // keeps an enormous rate from overflowing the conversion below.
    emitDebt_ = std::min(emitDebt_ + rate * dt, static_cast<float>(kMaxPool));
    const int n = static_cast<int>(emitDebt_);
    // The fraction carries over: 50 a second at 0.016 s adds 0.8, so the first step emits none and
    // the second emits 1, keeping 0.6. Births that a full pool refuses are not owed later.
    emitDebt_ -= static_cast<float>(n);
    if (n > 0) Emit(n);
  }
}

void ParticleEmitter::Update() { Simulate(Time::Get().deltaTime()); }

void ParticleEmitter::Reflect(FieldBuilder<ParticleEmitter>& f) {
  f.Field("emitting", &ParticleEmitter::emitting)
      .Field("rate", &ParticleEmitter::rate)
      .Range(0, kMaxRate)
      .Field("maxParticles", &ParticleEmitter::maxParticles)
      .Range(0, kMaxPool)
      .Field("lifetime", &ParticleEmitter::lifetime)
      .Range(0, kMaxLifetime)
      .Field("lifetimeSpread", &ParticleEmitter::lifetimeSpread)
      .Range(0, kMaxLifetime)
      .Field("startVelocity", &ParticleEmitter::startVelocity)
      .Field("velocitySpread", &ParticleEmitter::velocitySpread)
      .Field("positionSpread", &ParticleEmitter::positionSpread)
      .Field("gravity", &ParticleEmitter::gravity)
      .Field("drag", &ParticleEmitter::drag)
      .Field("startColor", &ParticleEmitter::startColor)
      .Field("endColor", &ParticleEmitter::endColor)
      .Field("startSize", &ParticleEmitter::startSize)
      .Range(0, kMaxSize)
      .Field("endSize", &ParticleEmitter::endSize)
      .Range(0, kMaxSize)
      .Field("additive", &ParticleEmitter::additive);
}

ZW_REGISTER_COMPONENT(ParticleEmitter);

}  // namespace zw
