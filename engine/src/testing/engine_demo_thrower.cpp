// The engine test scene's only behaviour: a swipe that starts on the object
// throws its rigid body with one force in the body's own axes, and entering
// a trigger volume is logged. It proves input, ray casts, forces and
// triggers together, without any game code.
#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform.h"
#include "engine/registry.h"
#include "engine/subscriptions.h"
#include "engine/render/camera.h"
#include "engine/world.h"

namespace {

class EngineDemoThrower : public zw::Component {
 public:
  float forcePerPixel = 0.5f;  // per pixel of swipe at a 720-pixel-high screen
  float minForce = 60;
  float maxForce = 260;

  static void Reflect(zw::FieldBuilder<EngineDemoThrower>& f) {
    f.Field("forcePerPixel", &EngineDemoThrower::forcePerPixel)
        .Field("minForce", &EngineDemoThrower::minForce)
        .Field("maxForce", &EngineDemoThrower::maxForce);
  }

  void OnEnable() override {
    if (auto* in = zw::Input::Current()) subscriptions_.Listen(in, in->swipes().onSwipe, this, &EngineDemoThrower::OnSwipe);
  }
  void OnDisable() override { subscriptions_.Clear(); }

  void OnSwipe(const zw::Swipe& swipe) {
    zw::GameObject* camObj = zw::World::Get().FindWithTag("MainCamera");
    auto* cam = camObj ? camObj->GetComponent<zw::Camera>() : nullptr;
    auto* body = gameObject().GetComponent<zw::Rigidbody>();
    if (!cam || !body || thrown_) return;
    zw::RaycastHit hit;
    if (!zw::Physics::Raycast(cam->ScreenPointToRay(swipe.startPixel), hit) || hit.gameObject() != &gameObject()) return;
    float length = glm::length(swipe.direction);
    if (length < 1 || swipe.direction.y <= 0) return;
    float scale = 720.0f / static_cast<float>(std::max(1, zw::Platform::Get().screenHeight()));
    float force = std::clamp(length * scale * forcePerPixel, minForce, maxForce);
    zw::Vec2 d = swipe.direction / length;
    body->isKinematic = false;
    body->AddRelativeForce(zw::Vec3(d.x * 0.75f, d.y, 0) * force);
    thrown_ = true;
    zw::log::Info("EngineDemoThrower::OnSwipe, force = " + std::to_string(force));
  }

  void OnTriggerEnter(zw::Collider& other) override {
    zw::log::Info("EngineDemoThrower::OnTriggerEnter, " + other.gameObject().Path());
  }

 private:
  bool thrown_ = false;
  zw::Subscriptions subscriptions_;
};
ZW_REGISTER_COMPONENT(EngineDemoThrower);

}  // namespace
