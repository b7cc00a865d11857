// The sun's shadow map: an orthographic depth image around the part of the
// camera's view up to the shadow distance (or around all the casters, when
// they take less room), snapped to whole texels so that shadow edges stay
// still while the camera moves. The image is drawn again only when the
// light's box or a caster in it changed since the last drawing.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/transform.h"
#include "render/renderer_impl.h"

namespace zw {
namespace {
constexpr float kCasterReach = 60;  // how far behind the view casters still count

// FNV-1a over raw bytes: a fingerprint of what the shadow map shows.
void Mix(uint64_t& h, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
}
}  // namespace

int ShadowMapSize(int width, int height) {
  // About one texel per screen pixel across the view: the longer side,
  // rounded down to a power of two.
  const int side = std::max(width, height);
  int size = 512;
  while (size * 2 <= side && size < 2048) size *= 2;
  return size;
}

bool Renderer::Impl::DrawShadowMap(const Camera& cam, const Light& sun, const Environment& env, Mat4& shadowMatrix) {
  const Transform& ct = cam.transform();
  const Vec3 camPos = ct.position();
  const Vec3 fwd = ct.forward();
  const float nearD = std::max(cam.nearClip, 0.01f);
  const float dist = std::max(std::min(env.shadowDistance, cam.farClip), nearD + 0.1f);
  const float aspect = cam.aspect();

  // A sphere around the view slice [near, dist].
  Vec3 centre;
  float radius;
  if (cam.orthographic) {
    centre = camPos + fwd * ((nearD + dist) * 0.5f);
    radius = glm::length(Vec3(cam.orthographicSize * aspect, cam.orthographicSize, (dist - nearD) * 0.5f));
  } else {
    const float tanY = std::tan(glm::radians(cam.fieldOfView) * 0.5f);
    const float tanX = tanY * aspect;
    const float mid = dist * 0.5f;
    centre = camPos + fwd * mid;
    radius = glm::length(Vec3(tanX * dist, tanY * dist, dist - mid));
  }
  radius = std::max(radius, 0.5f);

  // All the casters may fit in a smaller sphere than the view: then that one
  // is used, and the map stays still while only the camera moves.
  Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (const DrawItem& item : casters) {
    lo = glm::min(lo, item.centre - Vec3(item.radius));
    hi = glm::max(hi, item.centre + Vec3(item.radius));
  }
  const float castersRadius = std::max(glm::length(hi - lo) * 0.5f, 0.5f);
  if (castersRadius < radius) {
    centre = (lo + hi) * 0.5f;
    radius = castersRadius;
  }

  Vec3 dir = sun.transform().forward();
  if (glm::dot(dir, dir) < 1e-8f) return false;
  dir = glm::normalize(dir);
  const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);

  // Snap the centre to the texel grid of the light's view.
  const Mat4 rot = glm::lookAt(Vec3(0), dir, up);
  const float texel = 2.0f * radius / static_cast<float>(shadowSize);
  Vec3 lc = Vec3(rot * Vec4(centre, 1));
  lc.x = std::floor(lc.x / texel) * texel;
  lc.y = std::floor(lc.y / texel) * texel;
  centre = Vec3(glm::inverse(rot) * Vec4(lc, 1));

  const float back = radius + kCasterReach;
  const Mat4 lightView = glm::lookAt(centre - dir * back, centre, up);
  const Mat4 lightProj = glm::ortho(-radius, radius, -radius, radius, 0.0f, back + radius);
  const Mat4 lightViewProj = lightProj * lightView;

  // The casters inside the light's box, and the fingerprint of the picture.
  shadowDraws.clear();
  uint64_t sig = 1469598103934665603ull;
  Mix(sig, &lightViewProj, sizeof lightViewProj);
  const uint64_t uploads = meshes.uploads();
  Mix(sig, &uploads, sizeof uploads);
  for (const DrawItem& item : casters) {
    const Vec3 c = Vec3(lightView * Vec4(item.centre, 1));
    const float r = item.radius;
    if (std::abs(c.x) > radius + r || std::abs(c.y) > radius + r || -c.z + r < 0 || -c.z - r > back + radius)
      continue;
    shadowDraws.push_back(&item);
    Mix(sig, &item.model, sizeof item.model);
    Mix(sig, &item.mesh, sizeof item.mesh);
    Mix(sig, &item.mesh->indexCount, sizeof item.mesh->indexCount);
  }
  if (shadowValid && sig == shadowSignature) {
    // Nothing moved: the image from before still holds.
    ++building.shadowReused;
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(depth.id);
    for (const DrawItem* item : shadowDraws) {
      const Mat4 mvp = lightViewProj * item->model;
      glUniformMatrix4fv(depth.mvp, 1, GL_FALSE, glm::value_ptr(mvp));
      glBindVertexArray(item->mesh->vao);
      glDrawElements(GL_TRIANGLES, item->mesh->indexCount, GL_UNSIGNED_INT, nullptr);
      ++building.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    shadowSignature = sig;
    shadowValid = true;
  }
  const int drawn = static_cast<int>(shadowDraws.size());
  building.shadowCasters += drawn;

  // World to shadow-map texture coordinates and depth, all 0..1.
  const Mat4 bias = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
  shadowMatrix = bias * lightViewProj;
  return drawn > 0;
}

}  // namespace zw
