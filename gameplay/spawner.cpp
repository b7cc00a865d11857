#include "gameplay/spawner.h"

#include "engine/game_object.h"
#include "engine/physics/rigidbody.h"

void Spawner::Start() { Respawn(); }

void Spawner::Update() {
  if (transform().position().y < underY) Respawn();
}

void Spawner::Respawn() {
  transform().SetPosition(startPosition);
  // A falling body would keep its speed and plunge on from the start position.
  if (zw::Rigidbody* rb = gameObject().GetComponent<zw::Rigidbody>(); rb && !rb->isKinematic) {
    rb->SetVelocity(zw::Vec3(0));
    rb->SetAngularVelocity(zw::Vec3(0));
  }
}

ZW_REGISTER_COMPONENT(Spawner);
