/*
 * Watches how far a prop has moved from its starting place, pushes it at each physics step once it
 * is flying, and ends the flight when it collides.
 */
#include "gameplay/wind_blown.h"

#include "engine/game_object.h"
#include "engine/physics/rigidbody.h"

void WindBlown::Start() {
  rigidbodySelf_ = gameObject().GetComponent<zw::Rigidbody>();
  originalPosition_ = transform().position();
  started_ = true;
}

void WindBlown::FixedUpdate() {
  // Fixed steps run before Start in the frame the prop appears.
  if (!started_) return;
  if (!flying) {
    // A landed prop may still be far from its start, so without this check the distance test below
    // would launch it again.
    if (hit) return;
    if (glm::distance(originalPosition_, transform().position()) <= kStartDistance) return;
    flying = true;
  }
  if (zw::Rigidbody* rb = rigidbodySelf_.Get()) {
    rb->AddForce(force);
    rb->AddRelativeTorque(torque);
  }
}

void WindBlown::OnCollisionEnter(zw::Collider& other) {
  if (flying) StopFlying();
}

void WindBlown::StopFlying() {
  if (zw::Rigidbody* rb = rigidbodySelf_.Get()) rb->collisionDetection = zw::CollisionDetection::Discrete;
  flying = false;
  hit = true;
}

ZW_REGISTER_COMPONENT(WindBlown);
