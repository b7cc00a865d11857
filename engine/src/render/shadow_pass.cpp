// The sun's shadow map: an orthographic depth image around the part of the
// camera's view up to the shadow distance, snapped to whole texels so that
// shadow edges stay still while the camera moves.
#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/transform.h"
#include "render/renderer_impl.h"

namespace zw {
namespace {
constexpr float kCasterReach = 60;  // how far behind the view casters still count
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
  int drawn = 0;
  for (const DrawItem& item : casters) {
    // Skip casters outside the light's box.
    const Vec3 c = Vec3(lightView * item.model * Vec4(item.mesh->boundsCentre, 1));
    const float s = std::sqrt(std::max({glm::dot(Vec3(item.model[0]), Vec3(item.model[0])),
                                        glm::dot(Vec3(item.model[1]), Vec3(item.model[1])),
                                        glm::dot(Vec3(item.model[2]), Vec3(item.model[2]))}));
    const float r = item.mesh->boundsRadius * s;
    if (std::abs(c.x) > radius + r || std::abs(c.y) > radius + r || -c.z + r < 0 || -c.z - r > back + radius)
      continue;
    const Mat4 mvp = lightViewProj * item.model;
    glUniformMatrix4fv(depth.mvp, 1, GL_FALSE, glm::value_ptr(mvp));
    glBindVertexArray(item.mesh->vao);
    glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    ++building.drawCalls;
    ++drawn;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  building.shadowCasters += drawn;

  // World to shadow-map texture coordinates and depth, all 0..1.
  const Mat4 bias = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
  shadowMatrix = bias * lightViewProj;
  return drawn > 0;
}

}  // namespace zw
