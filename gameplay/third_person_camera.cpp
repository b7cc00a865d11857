#include "gameplay/third_person_camera.h"

#include <algorithm>

#include "core/player_scene.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/world.h"

void ThirdPersonCamera::Start() {
  playerScene_.Get();
  if (zw::World* world = zw::World::Current()) SetCameraPositionAndLookAt(world->FindWithTag("HitTarget"));
}

void ThirdPersonCamera::SetCameraPositionAndLookAt(zw::GameObject* hitTarget) {
  if (!hitTarget) return;
  const zw::Transform& t = hitTarget->transform();
  const zw::Vec3 position = t.position();
  const zw::Vec3 forward = t.forward();
  cameraPosition_ = position + zw::kUp * distanceUp - forward * distanceBehind;
  lookAt_ = position + zw::kUp * lookAtAbove - forward * lookAtBehind;
  hasViewpoint_ = true;
}

void ThirdPersonCamera::LateUpdate() {
  if (!hasViewpoint_) return;
  zw::Transform& t = transform();
  const zw::Vec3 current = t.position();
  if (current == cameraPosition_) return;

  const PlayerScene* scene = playerScene_.Get();
  if (scene && scene->GetScene() == PlayerScene::kMainScene) {
    t.SetPosition(cameraPosition_);
  } else {
    const float factor = std::clamp(zw::Time::Get().deltaTime() * smooth, 0.0f, 1.0f);
    zw::Vec3 next = glm::mix(current, cameraPosition_, factor);
    if (glm::distance(next, cameraPosition_) < kSnapDistance) next = cameraPosition_;
    t.SetPosition(next);
  }
  t.LookAt(lookAt_);
}

ZW_REGISTER_COMPONENT(ThirdPersonCamera);
