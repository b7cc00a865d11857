#pragma once
// The game camera, on the main camera's object: computes a viewpoint behind
// and above a hit target and glides there after each frame's updates (in the
// main scene it jumps), always facing a point just above the hit target.
//
// A portrait screen (taller than wide) takes a pose of its own where the
// scene gives one (portraitDistanceUp above 0): higher and further back,
// looking down the lane, so the volumes fill the narrow width and the item
// sits above the bottom edge instead of under a tall empty sky. Turning the
// screen moves the camera to the other pose.
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/manager_ref.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace zw {
class Camera;
class GameObject;
}

class PlayerScene;

class ThirdPersonCamera : public zw::Component {
 public:
  float distanceBehind = 1.6f;
  float distanceUp = 1.4f;
  float lookAtBehind = 0.3f;
  float lookAtAbove = 0.9f;
  float smooth = 3.0f;  // glide rate per second
  // The narrowest horizontal view, in degrees (0: none): on a narrow screen
  // the camera's vertical field of view grows until the view is this wide.
  float minHorizontalFov = 0;
  // The portrait pose (portraitDistanceUp 0: the same pose as landscape).
  float portraitDistanceBehind = 0;
  float portraitDistanceUp = 0;
  float portraitLookAtBehind = 0;
  float portraitLookAtAbove = 0;
  float portraitMinHorizontalFov = 0;  // 0: minHorizontalFov

  // The pose for a screen aspect (width / height).
  struct Pose {
    float distanceBehind, distanceUp, lookAtBehind, lookAtAbove, minHorizontalFov;
  };
  Pose PoseFor(float aspect) const;

  // The vertical field of view that shows at least minHorizontal degrees
  // across at an aspect (width / height), and never less than baseVertical.
  static float FieldOfViewFor(float baseVertical, float minHorizontal, float aspect);

  static constexpr float kSnapDistance = 0.001f;

  // Computes the viewpoint for a hit target; the camera moves from the next
  // LateUpdate on. A missing hit target changes nothing.
  void SetCameraPositionAndLookAt(zw::GameObject* hitTarget);

  zw::Vec3 cameraPosition() const { return cameraPosition_; }
  zw::Vec3 lookAt() const { return lookAt_; }
  bool hasViewpoint() const { return hasViewpoint_; }

  void Start() override;
  void LateUpdate() override;

  static void Reflect(zw::FieldBuilder<ThirdPersonCamera>& f) {
    f.Field("distanceBehind", &ThirdPersonCamera::distanceBehind)
        .Field("distanceUp", &ThirdPersonCamera::distanceUp)
        .Field("lookAtBehind", &ThirdPersonCamera::lookAtBehind)
        .Field("lookAtAbove", &ThirdPersonCamera::lookAtAbove)
        .Field("smooth", &ThirdPersonCamera::smooth)
        .Field("minHorizontalFov", &ThirdPersonCamera::minHorizontalFov)
        .Field("portraitDistanceBehind", &ThirdPersonCamera::portraitDistanceBehind)
        .Field("portraitDistanceUp", &ThirdPersonCamera::portraitDistanceUp)
        .Field("portraitLookAtBehind", &ThirdPersonCamera::portraitLookAtBehind)
        .Field("portraitLookAtAbove", &ThirdPersonCamera::portraitLookAtAbove)
        .Field("portraitMinHorizontalFov", &ThirdPersonCamera::portraitMinHorizontalFov);
  }

 private:
  zw::Vec3 cameraPosition_{0, 0, 0};
  zw::Vec3 lookAt_{0, 0, 0};
  zw::Handle<zw::GameObject> hitTarget_;
  bool portrait_ = false;  // the pose computed was the portrait one
  // No viewpoint yet: the camera stays where the scene put it.
  bool hasViewpoint_ = false;
  zw::ManagerRef<PlayerScene> playerScene_;
  zw::Handle<zw::Camera> camera_;
  float baseFieldOfView_ = 60;
};
