#include "gameplay/toss_projectile.h"

#include "engine/game_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/time.h"

void TossProjectile::SetAlreadyScored(bool scored) {
  alreadyScored = scored;
  if (scored && freezeOnScoreDelay > 0) freezeDelay_ = freezeOnScoreDelay;
}

void TossProjectile::Start() {
  zw::Rigidbody* rb = gameObject().GetComponent<zw::Rigidbody>();
  if (!rb && gameObject().parent()) rb = gameObject().parent()->GetComponent<zw::Rigidbody>();
  projectileRigidbody_ = rb;
}

void TossProjectile::Update() {
  const float dt = zw::Time::Get().deltaTime();
  lifetime += dt;
  if (freezeDelay_ > 0) {
    freezeDelay_ -= dt;
    if (freezeDelay_ <= 0) {
      if (zw::Rigidbody* rb = projectileRigidbody_.Get()) rb->isKinematic = true;
      frozen_ = true;
    }
  }
}

ZW_REGISTER_COMPONENT(TossProjectile);
