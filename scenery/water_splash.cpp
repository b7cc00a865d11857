/*
 * Start gathers the emitters below this object and switches them off. A thrown item entering the
 * trigger moves them to where it fell, switches them on and sets splashTimer_, which Update counts
 * down until EndSplash stops them again. A second item during a splash restarts the timer and
 * moves the same emitters.
 */
#include "scenery/water_splash.h"

#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_emitter.h"
#include "engine/routine.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "gameplay/toss_projectile.h"

namespace {

void CollectEmitters(zw::GameObject& o, std::vector<zw::Handle<zw::ParticleEmitter>>& out) {
  for (auto& child : o.children()) {
    for (auto* e : child->GetComponents<zw::ParticleEmitter>()) out.emplace_back(e);
    CollectEmitters(*child, out);
  }
}

zw::Routine RemoveLater(zw::Handle<zw::Collider> collider, float seconds) {
  co_await zw::WaitSeconds{seconds};
  // The handle is read only after the wait, because the collider may be destroyed meanwhile. Only
  // the collider goes; its object stays.
  if (zw::Collider* c = collider.Get()) c->gameObject().world().Destroy(c);
}

}  // namespace

void WaterSplash::Start() {
  emitters_.clear();
  CollectEmitters(gameObject(), emitters_);
  EndSplash();
}

void WaterSplash::EndSplash() {
  splashTimer_ = 0;
  for (auto& h : emitters_)
    if (zw::ParticleEmitter* e = h.Get()) e->emitting = false;
}

void WaterSplash::Update() {
  if (splashTimer_ <= 0) return;
  splashTimer_ -= zw::Time::Get().deltaTime();
  if (splashTimer_ <= 0) EndSplash();
}

void WaterSplash::OnTriggerEnter(zw::Collider& other) {
  auto* item = other.gameObject().GetComponent<TossProjectile>();
  if (!item) return;
  const bool scored = item->AlreadyScored();
  splashTimer_ = splashDuration;
  const zw::Vec3 at = item->transform().position();
  // The splash takes x and z from the item but its height from the water, however deep the item
  // already is.
  const float waterY = transform().position().y;
  for (auto& h : emitters_) {
    zw::ParticleEmitter* e = h.Get();
    if (!e) continue;
    // Emitters that do not point upwards keep their own velocity.
    if (e->startVelocity.y > 0) e->startVelocity = {0, scored ? kLowSplashSpeed : kHighSplashSpeed, 0};
    e->transform().SetPosition({at.x, waterY, at.z});
    e->emitting = true;
  }
  if (!scored) StartRoutine(RemoveLater(zw::Handle<zw::Collider>(&other), kColliderRemovalDelay));
}

ZW_REGISTER_COMPONENT(WaterSplash);
