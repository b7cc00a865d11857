#pragma once
// On every toss item: counts the item's age from when it became active (the
// time bonus of a hit depends on it) and remembers that a target booked it,
// optionally freezing the item in place a while after scoring.
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"

namespace zw {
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

  void Start() override;
  void Update() override;

  static void Reflect(zw::FieldBuilder<TossProjectile>& f) {
    f.Field("alreadyScored", &TossProjectile::alreadyScored)
        .Field("freezeOnScoreDelay", &TossProjectile::freezeOnScoreDelay)
        .Field("lifetime", &TossProjectile::lifetime);
  }

 private:
  float freezeDelay_ = 0;
  bool frozen_ = false;
  zw::Handle<zw::Rigidbody> projectileRigidbody_;
};
