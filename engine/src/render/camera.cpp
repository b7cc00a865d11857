/*
 * Builds a camera's view and projection matrices and converts points between world, viewport and
 * screen, also turning screen points into rays. Screen conversions go through pixelRect to
 * viewport coordinates, which run from 0 to 1 with y growing downward, and from there to the
 * world. The z of a converted point is its distance along the camera's forward axis, so a point
 * can be taken to the screen and back. Enabled cameras sit in a shared list, which Current
 * searches by tag.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/platform.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/transform.h"
#include "render/enabled_list.h"

namespace zw {

const std::vector<Camera*>& Camera::AllEnabled() { return EnabledList<Camera>::Instance().items(); }
void Camera::OnEnable() { EnabledList<Camera>::Instance().Add(this); }
void Camera::OnDisable() { EnabledList<Camera>::Instance().Remove(this); }
// Removes the camera here as well, so the list keeps no pointer to a destroyed one.
Camera::~Camera() { EnabledList<Camera>::Instance().Remove(this); }

// With several tagged cameras the first in list order wins; null when none is tagged.
Camera* Camera::Current() {
  for (Camera* c : AllEnabled())
    if (c->gameObject().CompareTag("MainCamera")) return c;
  return nullptr;
}

void Camera::RenderOnce() {
  if (Renderer* r = Renderer::Current()) r->RenderCamera(*this);
}

Vec2 Camera::targetSize() const {
  if (targetTexture && targetTexture->IsCreated())
    return {static_cast<float>(targetTexture->width()), static_cast<float>(targetTexture->height())};
  if (Renderer* r = Renderer::Current(); r && r->ready())
    return {static_cast<float>(r->width()), static_cast<float>(r->height())};
  const Platform& p = Platform::Get();
  // At least one pixel each way, so a window without a size still gives a usable aspect.
  return {static_cast<float>(std::max(p.screenWidth(), 1)), static_cast<float>(std::max(p.screenHeight(), 1))};
}

Vec4 Camera::pixelRect() const {
  const Vec2 size = targetSize();
  // The edges are clamped, not the size, so a rect reaching past the target is cut off: x 0.75
  // with width 0.5 on 800 pixels gives x 600 and width 200.
  const float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
  const float x1 = std::clamp(rect.x + rect.z, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.w, 0.0f, 1.0f);
  return {x0 * size.x, y0 * size.y, (x1 - x0) * size.x, (y1 - y0) * size.y};
}

float Camera::aspect() const {
  const Vec4 r = pixelRect();
  return r.w > 0 && r.z > 0 ? r.z / r.w : 1.0f;
}

Mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  // Built from position and rotation alone, so the object's scale does not stretch the view.
  const Mat4 world = glm::translate(Mat4(1), t.position()) * glm::mat4_cast(t.rotation());
  // The camera looks along its +z; GL eye space looks along -z.
  return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(world);
}

Mat4 Camera::projectionMatrix() const {
  const float n = std::max(nearClip, 1e-4f);
  // Far is pushed beyond near because equal planes would divide by zero in the projection; near
  // and far both 0 become 0.0001 and 0.0011.
  const float f = std::max(farClip, n + 1e-3f);
  const float a = aspect();
  if (orthographic) {
    // orthographicSize is half the visible height: 5 at aspect 2 shows 20 by 10 units.
    const float s = orthographicSize;
    return glm::ortho(-s * a, s * a, -s, s, n, f);
  }
  return glm::perspective(glm::radians(std::clamp(fieldOfView, 0.1f, 179.0f)), a, n, f);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  const Vec4 clip = projectionMatrix() * viewMatrix() * Vec4(world, 1);
  const float w = std::abs(clip.w) > 1e-8f ? clip.w : 1e-8f;
  const float depthAlong = glm::dot(world - transform().position(), transform().forward());
  return {clip.x / w * 0.5f + 0.5f, 0.5f - clip.y / w * 0.5f, depthAlong};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
  const float nx = v.x * 2.0f - 1.0f;
  const float ny = 1.0f - v.y * 2.0f;
  Vec3 local;
  if (orthographic) {
    local = {nx * orthographicSize * aspect(), ny * orthographicSize, v.z};
  } else {
    // Half the view's height at depth 1, with the same clamp as projectionMatrix so both agree. At
    // 90 degrees and aspect 1, the viewport point (1, 0.5) at depth 10 becomes (10, 0, 10) in
    // camera axes.
    const float tanY = std::tan(glm::radians(std::clamp(fieldOfView, 0.1f, 179.0f)) * 0.5f);
    local = {nx * tanY * aspect() * v.z, ny * tanY * v.z, v.z};
  }
  return transform().position() + transform().rotation() * local;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Vec3 v = WorldToViewportPoint(world);
  const Vec4 r = pixelRect();
  return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  const Vec4 r = pixelRect();
  // An empty rect has no width to divide by, so the middle of the view is used.
  const float vx = r.z > 0 ? (screen.x - r.x) / r.z : 0.5f;
  const float vy = r.w > 0 ? (screen.y - r.y) / r.w : 0.5f;
  return ViewportToWorldPoint({vx, vy, screen.z});
}

Ray Camera::ViewportPointToRay(Vec2 v) const {
  const float n = std::max(nearClip, 1e-4f);
  Ray ray;
  ray.origin = ViewportToWorldPoint({v.x, v.y, n});
  if (orthographic) {
    ray.direction = glm::normalize(transform().forward());
  } else {
    // The origin lies on the near plane, and the clamp keeps n above zero, so this difference has
    // a length to normalize. Orthographic rays all run parallel to forward instead.
    ray.direction = glm::normalize(ray.origin - transform().position());
  }
  return ray;
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
  const Vec4 r = pixelRect();
  const float vx = r.z > 0 ? (screen.x - r.x) / r.z : 0.5f;
  const float vy = r.w > 0 ? (screen.y - r.y) / r.w : 0.5f;
  return ViewportPointToRay({vx, vy});
}

void Camera::Reflect(FieldBuilder<Camera>& f) {
  f.Field("orthographic", &Camera::orthographic)
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("nearClip", &Camera::nearClip)
      .Field("farClip", &Camera::farClip)
      .Enum("clearMode", &Camera::clearMode,
            {{"color", CameraClear::Color},
             {"sky", CameraClear::Sky},
             {"depthOnly", CameraClear::DepthOnly},
             {"nothing", CameraClear::Nothing}})
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("skyTopColor", &Camera::skyTopColor)
      .Field("skyBottomColor", &Camera::skyBottomColor)
      .Field("cullingMask", &Camera::cullingMask)
      .Field("rect", &Camera::rect)
      .Field("depth", &Camera::depth);
}

ZW_REGISTER_COMPONENT(Camera);

}  // namespace zw
