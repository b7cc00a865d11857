/*
 * Turns a hit target's pose into a camera position and a point to look at, then moves the camera
 * there in LateUpdate. The viewpoint is computed once per request, not tracked, so a target that
 * moves later needs another call. The field of view is adapted to the screen even before a
 * viewpoint exists.
 */
#include "gameplay/third_person_camera.h"

#include <algorithm>
#include <cmath>

#include "core/player_scene.h"
#include "engine/game_object.h"
#include "engine/render/camera.h"
#include "engine/time.h"
#include "engine/world.h"

void ThirdPersonCamera::Start() {
  playerScene_.Get();
  if (zw::Camera* camera = gameObject().GetComponent<zw::Camera>()) {
    camera_ = camera;
    // Kept apart because LateUpdate overwrites the camera's own value; computing from that one
    // would never let the view narrow again.
    baseFieldOfView_ = camera->fieldOfView;
  }
  if (zw::World* world = zw::World::Current()) SetCameraPositionAndLookAt(world->FindWithTag("HitTarget"));
}

void ThirdPersonCamera::SetCameraPositionAndLookAt(zw::GameObject* hitTarget) {
  if (!hitTarget) return;
  const zw::Transform& t = hitTarget->transform();
  const zw::Vec3 position = t.position();
  const zw::Vec3 forward = t.forward();
  // With the default distances the camera sits 1.4 above and 1.6 behind the target, looking at a
  // point 0.9 above and 0.3 behind it.
  cameraPosition_ = position + zw::kUp * distanceUp - forward * distanceBehind;
  lookAt_ = position + zw::kUp * lookAtAbove - forward * lookAtBehind;
  hasViewpoint_ = true;
}

float ThirdPersonCamera::FieldOfViewFor(float baseVertical, float minHorizontal, float aspect) {
  if (minHorizontal <= 0 || aspect <= 0) return baseVertical;
  // Converts a horizontal angle to the vertical one at this aspect. For 60 degrees across at
  // aspect 0.5: tan 30 is 0.577, divided by 0.5 is 1.155, whose arctangent doubled is about 98
  // degrees.
  const float needed = 2 * glm::degrees(std::atan(std::tan(glm::radians(minHorizontal) * 0.5f) / aspect));
  return std::max(baseVertical, needed);
}

void ThirdPersonCamera::LateUpdate() {
  // On a narrow (portrait) screen the view widens, so that the level's
  // volumes and their points stay on screen.
  if (zw::Camera* camera = camera_.Get()) camera->fieldOfView = FieldOfViewFor(baseFieldOfView_, minHorizontalFov, camera->aspect());
  if (!hasViewpoint_) return;
  zw::Transform& t = transform();
  const zw::Vec3 current = t.position();
  if (current == cameraPosition_) return;

  const PlayerScene* scene = playerScene_.Get();
  if (scene && scene->GetScene() == PlayerScene::kMainScene) {
    t.SetPosition(cameraPosition_);
  } else {
    // Covers a share of the remaining distance: at smooth 3 and 60 frames per second, 0.05 per
    // frame. The clamp stops a long frame from overshooting.
    const float factor = std::clamp(zw::Time::Get().deltaTime() * smooth, 0.0f, 1.0f);
    zw::Vec3 next = glm::mix(current, cameraPosition_, factor);
    // Shrinking steps may never land exactly, so the last bit is snapped; the equality test above
    // then ends the movement.
    if (glm::distance(next, cameraPosition_) < kSnapDistance) next = cameraPosition_;
    t.SetPosition(next);
  }
  t.LookAt(lookAt_);
}

ZW_REGISTER_COMPONENT(ThirdPersonCamera);
