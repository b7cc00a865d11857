/*
 * Applies hitDirection to the Rigidbody on the entering collider's object or, failing that, on its
 * direct parent; without either, nothing happens.
 */
#include "gameplay/hit_object.h"

#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

void HitObject::OnTriggerEnter(zw::Collider& other) {
  zw::GameObject& o = other.gameObject();
  zw::Rigidbody* rb = o.GetComponent<zw::Rigidbody>();
  if (!rb && o.parent()) rb = o.parent()->GetComponent<zw::Rigidbody>();
  if (rb) rb->AddForce(hitDirection);
}

ZW_REGISTER_COMPONENT(HitObject);
