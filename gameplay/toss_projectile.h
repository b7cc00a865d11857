#pragma once
// On every toss item: counts the item's age from when it became active (the
// time bonus of a hit depends on it) and remembers that a target booked it,
// optionally freezing the item in place a while after scoring. Once thrown,
// it thuds when it lands, and a miss that has come to rest fades out and goes,
// so the level is clear for the next game.
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace zw {
class Collider;
class Rigidbody;
}

class TossProjectile : public zw::Component {
 public:
  bool alreadyScored = false;
  float freezeOnScoreDelay = 0;  // above 0: frozen this long after scoring
  float lifetime = 0;            // age in seconds

  bool AlreadyScored() const { return alreadyScored; }
  // Marking the item as scored starts the freeze countdown when one is configured.
  void SetAlreadyScored(bool scored);
  bool frozen() const { return frozen_; }
  // Booked as the right item of the volume that took it (false: wrong, or not booked).
  bool scoredRight() const { return scoredRight_; }
  void SetScoredRight(bool right) { scoredRight_ = right; }

  // The toss controller released the item into the simulation.
  void MarkThrown() { thrown_ = true; }
  bool thrown() const { return thrown_; }
  // Thrown, unscored and lying still for kRestSeconds.
  bool atRest() const { return thrown_ && restTime_ >= kRestSeconds; }
  // Thrown and has since hit something (the ground, a wall, a prop) while moving.
  bool landed() const { return landed_; }
  // Starts the fade (once); the item is removed when it ends.
  void FadeOut();
  bool fading() const { return fading_; }
  int thudCount() const { return thuds_; }

  static constexpr float kRestSpeed = 0.15f;    // metres per second counted as still
  static constexpr float kLandingSpeed = 0.3f;  // slowest contact that counts as landing
  static constexpr float kRestSeconds = 0.75f;  // still this long: at rest
  static constexpr float kFadeSeconds = 0.6f;
  static constexpr float kThudSpeed = 1.0f;     // slowest landing that thuds
  static constexpr int kMaxThuds = 3;           // bounces that thud

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnCollisionEnter(zw::Collider& other) override;

  static void Reflect(zw::FieldBuilder<TossProjectile>& f) {
    f.Field("alreadyScored", &TossProjectile::alreadyScored)
        .Field("freezeOnScoreDelay", &TossProjectile::freezeOnScoreDelay)
        .Field("lifetime", &TossProjectile::lifetime);
  }

 private:
  float freezeDelay_ = 0;
  bool scoredRight_ = false;
  bool frozen_ = false;
  bool thrown_ = false;
  bool landed_ = false;
  float restTime_ = 0;
  float lastSpeed_ = 0;  // before the latest fixed step
  int thuds_ = 0;
  bool fading_ = false;
  float fadeTime_ = 0;
  zw::Vec3 fadeScale_{1, 1, 1};
  float fadeAlpha_ = -1;  // the colour's alpha when the fade began
  zw::Handle<zw::Rigidbody> projectileRigidbody_;
};
