/*
 * Follows a toss item from its release to its removal. The speed sampled at each fixed step
 * decides whether a contact counts as a landing and how loudly it thuds, and time spent nearly
 * still leads an unscored item into a fade that ends in its destruction. Contacts and rest count
 * only after MarkThrown. Scoring takes the item out of the rest check and can start a countdown
 * that makes its body kinematic instead.
 */
#include "gameplay/toss_projectile.h"

#include "engine/game_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/time.h"
#include "engine/world.h"
#include "gameplay/sound_cue.h"

#include <algorithm>

void TossProjectile::SetAlreadyScored(bool scored) {
  alreadyScored = scored;
  if (scored && freezeOnScoreDelay > 0) freezeDelay_ = freezeOnScoreDelay;
}

void TossProjectile::Awake() { sound_cue::SourceOn(gameObject()); }

void TossProjectile::Start() {
  zw::Rigidbody* rb = gameObject().GetComponent<zw::Rigidbody>();
  if (!rb && gameObject().parent()) rb = gameObject().parent()->GetComponent<zw::Rigidbody>();
  projectileRigidbody_ = rb;
}

void TossProjectile::FixedUpdate() {
  zw::Rigidbody* rb = projectileRigidbody_.Get();
  if (!rb || rb->isKinematic || !thrown_) return;
  // Kept for OnCollisionEnter, where the impact may already have changed the body's velocity.
  lastSpeed_ = glm::length(rb->velocity());
}

void TossProjectile::OnCollisionEnter(zw::Collider& other) {
  if (!thrown_ || fading_ || other.isTrigger) return;
  if (lastSpeed_ >= kLandingSpeed) landed_ = true;
  if (thuds_ >= kMaxThuds || lastSpeed_ < kThudSpeed) return;
  // At 3 m/s a first thud plays at 0.5 and a second one at 0.25.
  ++thuds_;
  // Later bounces are softer; a hard landing is loudest.
  const float volume = std::clamp(lastSpeed_ / 6.0f, 0.25f, 1.0f) / static_cast<float>(thuds_);
  sound_cue::Play(gameObject(), "thud", volume);
}

void TossProjectile::FadeOut() {
  if (fading_) return;
  fading_ = true;
  fadeTime_ = 0;
  fadeScale_ = gameObject().transform().localScale();
}

void TossProjectile::Update() {
  const float dt = zw::Time::Get().deltaTime();
  lifetime += dt;
  if (fading_) {
    // Shrinks away where it lies, then goes.
    fadeTime_ += dt;
    const float k = std::clamp(1.0f - fadeTime_ / kFadeSeconds, 0.0f, 1.0f);
    // The scale only goes down to half; the alpha does the rest of the vanishing.
    gameObject().transform().SetLocalScale(fadeScale_ * (0.5f + 0.5f * k));
    if (auto* renderer = gameObject().GetComponent<zw::MeshRenderer>()) {
      // Read once, as the next line overwrites the renderer's alpha each frame; -1 means not read
      // yet.
      if (fadeAlpha_ < 0) fadeAlpha_ = renderer->color.a;
      renderer->color.a = fadeAlpha_ * k;
    }
    if (k <= 0) zw::World::Get().Destroy(&gameObject());
    return;
  }
  if (thrown_ && !alreadyScored) {
    zw::Rigidbody* rb = projectileRigidbody_.Get();
    const bool still = rb && (rb->isKinematic || glm::length(rb->velocity()) < kRestSpeed);
    // One frame of movement starts the rest time over.
    restTime_ = still ? restTime_ + dt : 0;
    if (atRest()) FadeOut();
  }
  if (freezeDelay_ > 0) {
    freezeDelay_ -= dt;
    if (freezeDelay_ <= 0) {
      if (zw::Rigidbody* rb = projectileRigidbody_.Get()) rb->isKinematic = true;
      frozen_ = true;
    }
  }
}

ZW_REGISTER_COMPONENT(TossProjectile);
