/*
 * Keeps the camera behind and above a hit target, measured along the target's own forward axis.
 * SetCameraPositionAndLookAt only stores a viewpoint, and LateUpdate moves the transform there and
 * turns it. The stored pose is computed once per call, so a target that moves later is not
 * followed.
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
    baseFieldOfView_ = camera->fieldOfView;
  }
  if (zw::World* world = zw::World::Current()) SetCameraPositionAndLookAt(world->FindWithTag("HitTarget"));
}

ThirdPersonCamera::Pose ThirdPersonCamera::PoseFor(float aspect) const {
  if (aspect < 1 && portraitDistanceUp > 0)
    return {portraitDistanceBehind, portraitDistanceUp, portraitLookAtBehind, portraitLookAtAbove,
            portraitMinHorizontalFov > 0 ? portraitMinHorizontalFov : minHorizontalFov};
  return {distanceBehind, distanceUp, lookAtBehind, lookAtAbove, minHorizontalFov};
}

void ThirdPersonCamera::SetCameraPositionAndLookAt(zw::GameObject* hitTarget) {
  if (!hitTarget) return;
  hitTarget_ = hitTarget;
  const zw::Camera* camera = camera_.Get();
  const float aspect = camera ? camera->aspect() : 16.0f / 9.0f;
  // Remembered so that LateUpdate recomputes the pose only when the orientation flips. If the
  // target is gone by then, the old viewpoint stays.
  portrait_ = aspect < 1;
  const Pose pose = PoseFor(aspect);
  const zw::Transform& t = hitTarget->transform();
  const zw::Vec3 position = t.position();
  const zw::Vec3 forward = t.forward();
  cameraPosition_ = position + zw::kUp * pose.distanceUp - forward * pose.distanceBehind;
  lookAt_ = position + zw::kUp * pose.lookAtAbove - forward * pose.lookAtBehind;
  hasViewpoint_ = true;
}

float ThirdPersonCamera::FieldOfViewFor(float baseVertical, float minHorizontal, float aspect) {
  if (minHorizontal <= 0 || aspect <= 0) return baseVertical;
  // Half-angle tangents scale with the aspect: 60 degrees across at aspect 0.5 needs about 98
  // degrees vertically, at aspect 2 only about 32, where a base of 60 wins.
  const float needed = 2 * glm::degrees(std::atan(std::tan(glm::radians(minHorizontal) * 0.5f) / aspect));
  return std::max(baseVertical, needed);
}

void ThirdPersonCamera::LateUpdate() {
  // On a narrow (portrait) screen the view widens, so that the level's
  // volumes and their points stay on screen.
  if (zw::Camera* camera = camera_.Get()) {
    const float aspect = camera->aspect();
    // Starts from the field of view saved in Start, not the current one, so the view narrows again
    // when the screen widens.
    camera->fieldOfView = FieldOfViewFor(baseFieldOfView_, PoseFor(aspect).minHorizontalFov, aspect);
    // The screen turned: the pose of the other orientation.
    if (hasViewpoint_ && (aspect < 1) != portrait_) SetCameraPositionAndLookAt(hitTarget_.Get());
  }
  if (!hasViewpoint_) return;
  zw::Transform& t = transform();
  const zw::Vec3 current = t.position();
  if (current == cameraPosition_) return;

  const PlayerScene* scene = playerScene_.Get();
  if (scene && scene->GetScene() == PlayerScene::kMainScene) {
    t.SetPosition(cameraPosition_);
  } else {
    // With smooth at 3, a 0.1 s frame covers 0.3 of the remaining way; the clamp stops a long
    // frame from overshooting.
    const float factor = std::clamp(zw::Time::Get().deltaTime() * smooth, 0.0f, 1.0f);
    zw::Vec3 next = glm::mix(current, cameraPosition_, factor);
    // Blending only closes in on the viewpoint; the snap makes the exact comparison above succeed
    // and ends the glide.
    if (glm::distance(next, cameraPosition_) < kSnapDistance) next = cameraPosition_;
    t.SetPosition(next);
  }
  t.LookAt(lookAt_);
}

ZW_REGISTER_COMPONENT(ThirdPersonCamera);
