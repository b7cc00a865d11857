#include "gameplay/key_toss.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/player_state.h"
#include "engine/game_object.h"
#include "engine/input/input.h"
#include "engine/mesh_filter.h"
#include "engine/physics/physics.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/time.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"
#include "gameplay/toss.h"

namespace {

using zw::ControllerButton;
using zw::Key;

bool Held(const zw::Input& in, Key key, ControllerButton button) { return in.GetKey(key) || in.GetControllerButton(button); }

bool ChargeDown(const zw::Input& in) {
  return in.GetKeyDown(Key::Return) || in.GetKeyDown(Key::Space) || in.GetControllerButtonDown(ControllerButton::A);
}
bool ChargeHeld(const zw::Input& in) {
  return in.GetKey(Key::Return) || in.GetKey(Key::Space) || in.GetControllerButton(ControllerButton::A);
}
bool AimKeyDown(const zw::Input& in) {
  return in.GetKeyDown(Key::Left) || in.GetKeyDown(Key::Right) || in.GetControllerButtonDown(ControllerButton::DPadLeft) ||
         in.GetControllerButtonDown(ControllerButton::DPadRight);
}

zw::Rigidbody* BodyOf(zw::GameObject* item) {
  if (!item) return nullptr;
  // A body on the item itself wins over one on a child.
  if (auto* rb = item->GetComponent<zw::Rigidbody>()) return rb;
  return item->GetComponentInChildren<zw::Rigidbody>(true);
}

zw::GameObject* MakePiece(zw::GameObject& parent, const char* name, zw::MeshShape shape, zw::Vec3 size, zw::Color color) {
  zw::ObjectDef def;
  def.name = name;
  def.parent = &parent;
  // Pieces start hidden, matching showing_ = false; ShowVisuals switches them on.
  def.active = false;
  zw::GameObject* o = zw::World::Get().CreateObject(def);
  auto* mesh = o->AddComponent<zw::MeshFilter>();
  mesh->shape = shape;
  mesh->size = size;
  mesh->radius = size.x;
  mesh->segments = 10;
  auto* renderer = o->AddComponent<zw::MeshRenderer>();
  renderer->color = color;
  renderer->lit = false;
  renderer->castShadows = false;
  renderer->receiveShadows = false;
  return o;
}

constexpr float kMeterHeight = 0.5f;
constexpr float kMeterSide = 0.34f;  // metres to the right of the item

}  // namespace

void KeyToss::Reflect(zw::FieldBuilder<KeyToss>& f) {
  f.Field("aimLimit", &KeyToss::aimLimit)
      .Field("aimSpeed", &KeyToss::aimSpeed)
      .Field("meterPeriod", &KeyToss::meterPeriod)
      .Field("arcDots", &KeyToss::arcDots);
}

float KeyToss::MeterPower(float seconds, float period) {
  // Written as negated comparisons so that NaN also gives 0. With a period of 1.6, 0.4 seconds
  // gives 0.5, 0.8 gives 1, 1.2 gives 0.5 again, and 2.0 repeats the value at 0.4.
  if (!(period > 0) || !(seconds > 0)) return 0;
  const float phase = std::fmod(seconds, period) / period;  // 0..1
  return phase < 0.5f ? phase * 2.0f : 2.0f - phase * 2.0f;
}

zw::Swipe KeyToss::SwipeFor(float aimDegrees, float power) const {
  zw::Swipe s;
  const float a = glm::radians(aimDegrees);
  const zw::Vec2 dir{std::sin(a), std::cos(a)};  // y up: straight ahead is an upward swipe
  s.duration = 0.25f;
  const Toss* t = toss_.Get();
  if (!t) {
    s.direction = dir;
    return s;
  }
  // The swipe whose force rule gives the force the meter stands for.
  const float force = t->forceMin + std::clamp(power, 0.0f, 1.0f) * (t->forceMax - t->forceMin);
  float length = 0;
  // Runs the force rule backwards. With limits 2 and 10, power 0.25 means force 4. By speed, a
  // modifier of 0.5 gives speed 8 and length 8 * 0.25 = 2; by distance, the same modifier gives
  // length 8 and speed 32. A modifier of zero or less gives 0 instead of dividing.
  if (t->useSpeedForForce) {
    s.speed = t->forceModifierSpeed > 0 ? force / t->forceModifierSpeed : 0;
    length = s.speed * s.duration;
  } else {
    length = t->forceModifierDistance > 0 ? force / t->forceModifierDistance : 0;
    s.speed = length / s.duration;
  }
  s.direction = dir * std::max(length, 1.0f);  // never zero, so its direction stays
  return s;
}

Toss* KeyToss::toss() {
  // Looked up again whenever the handle is empty, so a Toss added after Start is still found.
  if (!toss_.Get()) toss_ = gameObject().GetComponent<Toss>();
  return toss_.Get();
}

void KeyToss::Start() {
  toss();
  BuildVisuals();
}

void KeyToss::OnDisable() {
  charging_ = false;
  ShowVisuals(false);
  ClaimKeys(false);
}

void KeyToss::OnDestroy() { ClaimKeys(false); }

void KeyToss::ClaimKeys(bool claim) {
  if (claim == claimed_) return;
  claimed_ = claim;
  zw::UiSystem* ui = zw::UiSystem::Get();
  if (!ui) return;
  ui->SetGameplayKeys(claim);
  // Up while throwing goes to the pause button, whatever else the panel holds.
  zw::World* world = zw::World::Current();
  zw::GameObject* pause = claim && world ? world->FindByName(kPauseButton) : nullptr;
  ui->SetGameplayUpTarget(pause ? pause->GetComponent<zw::Widget>() : nullptr);
}

void KeyToss::Update() {
  Toss* t = toss();
  zw::Input* in = zw::Input::Get();
  if (!t || !in) return;

  const bool ready = t->ReadyToThrow();
  // The keys belong to the thrower for the whole game (between items too, so
  // that a key held through the next spawn does not wander to the HUD).
  PlayerState* state = PlayerState::Instance();
  const bool inGame = state && state->State() == PlayerState::PlayerStates::Playing && t->tossedCount() < t->tossCount;
  ClaimKeys(inGame);
  zw::UiSystem* ui = zw::UiSystem::Get();
  const bool owned = claimed_ && (!ui || ui->gameplayKeysFree());

  const bool tv = ui && ui->tvMode();
  if (in->pointerPressed() && !tv) keysSeen_ = false;

  if (!owned || !ready) {
    // A charge that can no longer throw (paused, the HUD took the keys) is
    // dropped. A confirm key pressed while the next item is on its way
    // starts the charge once the item is there, if still held.
    if (charging_ && (!owned || !ChargeHeld(*in))) charging_ = false;
    if (owned && ownedLastFrame_ && ChargeDown(*in)) chargeWaiting_ = true;
    if (!owned || !ChargeHeld(*in)) chargeWaiting_ = false;
    ownedLastFrame_ = owned;
    ShowVisuals(false);
    return;
  }

  // Every item starts aimed straight ahead.
  if (zw::GameObject* item = t->restingItem(); item && item != aimedItem_.Get()) {
    aimedItem_ = item;
    aim_ = 0;
  }
  if (AimKeyDown(*in) || ChargeDown(*in)) keysSeen_ = true;
  const float dt = zw::Time::Get().unscaledDeltaTime();
  float turn = 0;
  if (Held(*in, Key::Left, ControllerButton::DPadLeft)) turn -= 1;
  if (Held(*in, Key::Right, ControllerButton::DPadRight)) turn += 1;
  aim_ = std::clamp(aim_ + turn * aimSpeed * dt, -aimLimit, aimLimit);

  // A charge starts only on a key that went down while the keys were already
  // the thrower's (not the confirm that resumed the game).
  if (!charging_ && ((ownedLastFrame_ && ChargeDown(*in)) || (chargeWaiting_ && ChargeHeld(*in)))) {
    chargeWaiting_ = false;
    charging_ = true;
    chargeTime_ = 0;
    power_ = 0;
  } else if (charging_) {
    chargeTime_ += dt;
    power_ = MeterPower(chargeTime_, meterPeriod);
    if (!ChargeHeld(*in)) {
      charging_ = false;
      t->ThrowAsSwiped(SwipeFor(aim_, power_));
    }
  }
  ownedLastFrame_ = owned;

  ShowVisuals((tv || keysSeen_) && t->restingItem() != nullptr);
  if (showing_) PlaceVisuals();
}

// ---- the arc and the meter

void KeyToss::BuildVisuals() {
  if (!dots_.empty()) return;
  const int n = std::clamp(arcDots, 0, 64);
  for (int i = 0; i < n; ++i) {
    const float fade = 1.0f - 0.5f * static_cast<float>(i) / static_cast<float>(std::max(n, 1));
    dots_.emplace_back(MakePiece(gameObject(), "Aim Dot", zw::MeshShape::Sphere, zw::Vec3(0.028f),
                                 zw::Color{1.0f, 0.95f * fade + 0.05f, 0.55f * fade, 1}));
  }
  meter_ = MakePiece(gameObject(), "Power Meter", zw::MeshShape::Box, zw::Vec3(0.075f, kMeterHeight, 0.02f),
                     zw::Color{0.08f, 0.1f, 0.16f, 1});
  landingRing_ = MakePiece(gameObject(), "Landing Ring", zw::MeshShape::Torus, zw::Vec3(kRingRadius),
                           zw::Color{1.0f, 0.95f, 0.55f, 1});
  if (zw::GameObject* ring = landingRing_.Get())
    if (auto* mesh = ring->GetComponent<zw::MeshFilter>()) {
      mesh->tubeRadius = 0.018f;
      mesh->segments = 28;
    }
  meterFill_ = MakePiece(gameObject(), "Power Fill", zw::MeshShape::Box, zw::Vec3(0.05f, kMeterHeight, 0.03f),
                         zw::Color{1.0f, 0.62f, 0.15f, 1});
}

void KeyToss::ShowVisuals(bool show) {
  if (show == showing_) return;
  showing_ = show;
  for (auto& d : dots_)
    if (zw::GameObject* o = d.Get()) o->SetActive(show);
  if (zw::GameObject* m = meter_.Get()) m->SetActive(show);
  if (zw::GameObject* r = landingRing_.Get()) r->SetActive(show);
  if (zw::GameObject* f = meterFill_.Get()) f->SetActive(show && charging_);
}

void KeyToss::PlaceVisuals() {
  Toss* t = toss();
  zw::GameObject* item = t ? t->restingItem() : nullptr;
  if (!item) return;
  const zw::Vec3 start = item->transform().position();
  const zw::Quat rotation = item->transform().rotation();

  // The flight the throw would start: the force acts for one fixed step.
  zw::Rigidbody* body = BodyOf(item);
  const float mass = body && body->mass > 0 ? body->mass : 1.0f;
  const zw::Vec3 force = rotation * t->ThrowVectorFor(SwipeFor(aim_, charging_ ? power_ : 0.5f));
  const zw::Vec3 v0 = force * (zw::Time::kFixedDeltaTime / mass);
  zw::Physics* physics = zw::Physics::Current();
  const zw::Vec3 g = physics ? physics->gravity() : zw::Vec3(0, -9.81f, 0);
  auto at = [&](float s) { return start + v0 * s + 0.5f * g * s * s; };

  // Where the flight first meets something (not the item or its pedestal):
  // the arc ends there, on the landing ring.
  float landTime = kLongestFlight;
  bool landed = false;
  zw::Vec3 landPoint = at(landTime), landNormal(0, 1, 0);
  zw::GameObject* hitTarget = t->hitTarget();
  for (float s = 0; s < kLongestFlight && physics; s += kLandingStep) {
    const zw::Vec3 a = at(s), b = at(s + kLandingStep);
    const float length = glm::length(b - a);
    zw::RaycastHit hit;
    if (length <= 1e-5f || !zw::Physics::Raycast(a, (b - a) / length, hit, length)) continue;
    const zw::GameObject* o = hit.gameObject();
    bool own = false;
    for (const zw::GameObject* p = o; p; p = p->parent())
      own = own || p == item || p == hitTarget;
    if (own) continue;
    landTime = s + kLandingStep * hit.distance / length;
    landPoint = hit.point;
    landNormal = hit.normal;
    landed = true;
    break;
  }
  const size_t n = dots_.size();
  for (size_t i = 0; i < n; ++i) {
    zw::GameObject* dot = dots_[i].Get();
    if (!dot) continue;
    // Evenly along the flight up to the landing, never further apart than kArcStep.
    const float s = std::min(kArcStep, landTime / static_cast<float>(n + 1)) * static_cast<float>(i + 1);
    const zw::Vec3 p = at(s);
    dot->SetActive(p.y > 0.02f);
    dot->transform().SetPosition(p);
  }
  if (zw::GameObject* ring = landingRing_.Get()) {
    ring->SetActive(landed);
    ring->transform().SetPosition(landPoint + landNormal * 0.02f);
    if (glm::length(landNormal) > 1e-3f) ring->transform().SetRotation(zw::Quat(zw::Vec3(0, 1, 0), glm::normalize(landNormal)));
  }

  zw::GameObject* hit = t->hitTarget();
  const zw::Quat facing = hit ? hit->transform().rotation() : rotation;
  const zw::Vec3 right = facing * zw::Vec3(1, 0, 0);
  const zw::Vec3 base = start + right * kMeterSide + zw::Vec3(0, -0.12f, 0);
  if (zw::GameObject* m = meter_.Get()) {
    m->transform().SetPosition(base + zw::Vec3(0, kMeterHeight * 0.5f, 0));
    m->transform().SetRotation(facing);
  }
  if (zw::GameObject* f = meterFill_.Get()) {
    f->SetActive(charging_);
    const float h = std::max(power_, 0.02f);
    f->transform().SetRotation(facing);
    f->transform().SetLocalScale(zw::Vec3(1, h, 1));
    // Filled from the bottom, a hair in front of the frame (towards the camera).
    f->transform().SetPosition(base + zw::Vec3(0, kMeterHeight * h * 0.5f, 0) - (facing * zw::Vec3(0, 0, 0.012f)));
  }
}

ZW_REGISTER_COMPONENT(KeyToss);
