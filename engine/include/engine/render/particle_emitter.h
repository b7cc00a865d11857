#pragma once
// ParticleEmitter: camera-facing soft round particles that start at the
// object, fly with a start velocity (in the object's axes) plus a random
// spread, fade from startColor to endColor and grow from startSize to endSize
// over their lifetime. Simulated with the scaled frame time, so a paused game
// freezes them. Particles live in world space once emitted. The pool holds
// maxParticles and is made once; emitting never allocates.
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace zw {

struct Particle {
  Vec3 position{0, 0, 0};
  Vec3 velocity{0, 0, 0};
  float age = 0;
  float lifetime = 1;
};

class ParticleEmitter : public Component {
 public:
  bool emitting = true;
  float rate = 10;                 // particles per second while emitting
  int maxParticles = 100;
  float lifetime = 1;              // seconds
  float lifetimeSpread = 0;        // +- seconds, random
  Vec3 startVelocity{0, 1, 0};     // object axes
  Vec3 velocitySpread{0.2f, 0.2f, 0.2f};  // +- per axis, random, object axes
  Vec3 positionSpread{0, 0, 0};    // +- per axis around the object, object axes
  float gravity = 0;               // times 9.81 m/s^2 downwards
  float drag = 0;                  // velocity lost per second (fraction)
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 0};
  float startSize = 0.2f;          // world units
  float endSize = 0.2f;
  bool additive = false;           // glow: colours add up

  // Emits count particles at once (as many as the pool has room for).
  void Emit(int count);
  void Clear();
  int particleCount() const { return alive_; }
  // The living particles are the first particleCount() entries.
  const std::vector<Particle>& particles() const { return pool_; }

  static const std::vector<ParticleEmitter*>& AllEnabled();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  ~ParticleEmitter() override;

  static void Reflect(FieldBuilder<ParticleEmitter>& f);

  // Advances the simulation by dt seconds (Update calls it with the frame time).
  void Simulate(float dt);

 private:
  void EnsurePool();
  std::vector<Particle> pool_;
  int alive_ = 0;
  float emitDebt_ = 0;
};

}  // namespace zw
