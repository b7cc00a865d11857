/*
 * Start records the rest position, Update compares against it to launch and to land, and
 * StopFlying, also reached from the trigger, sets hit so that Update cannot launch again.
 */
#include "gameplay/boomerang.h"

#include "engine/game_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/time.h"

void Boomerang::Start() {
  rigidbodySelf_ = gameObject().GetComponent<zw::Rigidbody>();
  originalPosition_ = transform().position();
}

void Boomerang::Update() {
  zw::Rigidbody* rb = rigidbodySelf_.Get();
  bool fly = flying;
  if (!flying && !hit && glm::distance(originalPosition_, transform().position()) > kStartDistance) {
    flying = true;
    detectionTimeout_ = kDetectionTimeout;
    // The first push comes in the launch frame itself; a prop knocked below its start height gets
    // that one push and then stops.
    fly = true;
  }
  if (fly) {
    if (rb) {
      rb->AddRelativeForce(force);
      rb->AddRelativeTorque(torque);
    }
    if (transform().position().y < originalPosition_.y) StopFlying();
  }
  if (detectionTimeout_ > 0) {
    detectionTimeout_ -= zw::Time::Get().deltaTime();
    // The scene's collision detection holds for the first seconds of the flight only.
    if (detectionTimeout_ <= 0 && rb) rb->collisionDetection = zw::CollisionDetection::Discrete;
  }
}

void Boomerang::OnTriggerEnter(zw::Collider& other) {
  if (flying) StopFlying();
}

void Boomerang::StopFlying() {
  flying = false;
  hit = true;
}

ZW_REGISTER_COMPONENT(Boomerang);
