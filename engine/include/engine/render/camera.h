#pragma once
// Camera: draws the objects of its layers from its object's position, looking
// along the object's forward (+z) with up +y.
//
// Points on the screen are in pixels with the origin at the top-left and y
// running down, as in a screenshot. Viewport points are the same in 0..1 of
// the camera's own rectangle. The z of a point is its distance in front of
// the camera, in world units along the view direction.
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ray.h"
#include "engine/registry.h"

namespace zw {

class RenderTexture;

enum class CameraClear {
  Color,      // solid backgroundColor
  Sky,        // vertical gradient: skyBottomColor at the horizon, skyTopColor overhead
              // (orthographic cameras: bottom to top of the view)
  DepthOnly,  // keeps the picture below (for cameras drawn over others)
  Nothing,
};

class Camera : public Component {
 public:
  bool orthographic = false;
  float fieldOfView = 60;       // vertical, degrees (perspective)
  float orthographicSize = 5;   // half the view height in world units (orthographic)
  float nearClip = 0.3f;
  float farClip = 1000;
  CameraClear clearMode = CameraClear::Color;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  Color skyTopColor{0.25f, 0.45f, 0.85f, 1};
  Color skyBottomColor{0.75f, 0.85f, 0.95f, 1};
  int cullingMask = -1;         // bit n set: objects on layer n are drawn
  Vec4 rect{0, 0, 1, 1};        // x, y (from the top-left), width, height in 0..1 of the target
  float depth = 0;              // cameras draw in increasing depth
  // Draws into this image instead of the screen when set and created.
  std::shared_ptr<RenderTexture> targetTexture;

  // The first enabled camera tagged "MainCamera", or nullptr.
  static Camera* Current();
  static Camera* main() { return Current(); }  // the older name
  // Enabled cameras on active objects, in the order they were enabled.
  static const std::vector<Camera*>& AllEnabled();

  // Draws this camera now (even when disabled), for example into its target
  // texture for a preview. Does nothing without a renderer.
  void RenderOnce();

  // Size of what the camera draws into (the target texture or the screen).
  Vec2 targetSize() const;
  // The camera's rectangle in pixels of its target: x, y (top-left), w, h.
  Vec4 pixelRect() const;
  float aspect() const;
  Mat4 viewMatrix() const;        // world to GL eye space (looking down -z)
  Mat4 projectionMatrix() const;  // GL clip space

  Vec3 WorldToViewportPoint(Vec3 world) const;
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Ray ViewportPointToRay(Vec2 viewport) const;
  // A ray from the near plane through a screen pixel.
  Ray ScreenPointToRay(Vec2 screen) const;

  void OnEnable() override;
  void OnDisable() override;
  ~Camera() override;

  static void Reflect(FieldBuilder<Camera>& f);
};

}  // namespace zw
