// Drawing one camera: clear (colour or sky), opaque objects, transparent
// objects back to front, then particles.
#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/mesh_filter.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/transform.h"
#include "render/renderer_impl.h"

namespace zw {
namespace {

bool InMask(int mask, int layer) {
  if (mask == -1) return true;
  if (layer < 0 || layer > 31) return false;
  return (static_cast<uint32_t>(mask) >> layer) & 1u;
}

// Frustum planes (a, b, c, d with a normal pointing inside) from a view-projection matrix.
void FrustumPlanes(const Mat4& m, Vec4 planes[6]) {
  Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
  Vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
  Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
  Vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
  planes[0] = r3 + r0;
  planes[1] = r3 - r0;
  planes[2] = r3 + r1;
  planes[3] = r3 - r1;
  planes[4] = r3 + r2;
  planes[5] = r3 - r2;
  for (int i = 0; i < 6; ++i) planes[i] /= glm::length(Vec3(planes[i]));
}

bool SphereVisible(const Vec4 planes[6], Vec3 c, float r) {
  for (int i = 0; i < 6; ++i)
    if (glm::dot(Vec3(planes[i]), c) + planes[i].w < -r) return false;
  return true;
}

float MaxScale(const Mat4& m) {
  return std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])),
                             glm::dot(Vec3(m[2]), Vec3(m[2]))}));
}

Vec3 Rgb(const Color& c, float k = 1) { return Vec3(c.r, c.g, c.b) * k; }

bool Mirrors(const Mat4& m) { return glm::determinant(glm::mat3(m)) < 0; }

// Two opaque objects that draw alike but for their place: one instanced call
// can draw both.
bool DrawAlike(const DrawItem& a, const DrawItem& b) {
  if (a.mesh != b.mesh || a.lightCount != b.lightCount) return false;
  MeshRenderer& x = *a.renderer;
  MeshRenderer& y = *b.renderer;
  return x.color == y.color && x.lit == y.lit && x.greyscale == y.greyscale && x.receiveShadows == y.receiveShadows &&
         x.specular == y.specular && x.shininess == y.shininess && x.tiling == y.tiling && x.offset == y.offset &&
         x.mainTexture() == y.mainTexture() && std::equal(a.lights, a.lights + a.lightCount, b.lights) &&
         Mirrors(a.model) == Mirrors(b.model);
}

constexpr GLuint kModelAttribute = 3;         // a mat4: locations 3 to 6
constexpr GLuint kNormalMatrixAttribute = 7;  // a mat3: locations 7 to 9
constexpr int kInstanceFloats = 16 + 9;

void WriteInstance(const Mat4& model, float* out) {
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
  std::copy_n(glm::value_ptr(model), 16, out);
  std::copy_n(glm::value_ptr(normalMatrix), 9, out + 16);
}

// Points the per-object attributes at the instance buffer (or back to their
// constant values) in the bound vertex array.
void SetInstanceArrays(bool on, GLuint buffer, size_t firstInstance) {
  const GLsizei stride = kInstanceFloats * sizeof(float);
  if (on) glBindBuffer(GL_ARRAY_BUFFER, buffer);
  for (GLuint i = 0; i < 7; ++i) {
    const GLuint index = kModelAttribute + i;
    if (!on) {
      glDisableVertexAttribArray(index);
      continue;
    }
    const size_t column = i < 4 ? i * 4 : 16 + (i - 4) * 3;
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, i < 4 ? 4 : 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>((firstInstance * kInstanceFloats + column) * sizeof(float)));
    glVertexAttribDivisor(index, 1);
  }
}

}  // namespace

Environment Renderer::Impl::CurrentEnvironment() const {
  Environment env;
  if (RenderSettings* s = RenderSettings::Active()) {
    env.ambient = Rgb(s->ambientColor);
    env.fogMode = s->fog ? 1 + static_cast<int>(s->fogMode) : 0;
    env.fogColor = Rgb(s->fogColor);
    env.fogParams = Vec3(s->fogStart, s->fogEnd, s->fogDensity);
    env.shadowDistance = s->shadowDistance;
  }
  return env;
}

// Objects whose bounds are under this radius on screen are drawn with their
// coarse mesh: half the segments put a sphere's outline off by 7.6% of its
// radius, under a pixel up to here.
constexpr float kCoarseBelowPixels = 10;

void Renderer::Impl::CollectLights(const Vec4 planes[6]) {
  sun = nullptr;
  for (const Light* l : Light::AllEnabled()) {
    if (l->type != LightType::Directional) continue;
    if (!sun || (!sun->shadows && l->shadows)) sun = l;
  }
  lights.clear();
  for (const Light* l : Light::AllEnabled()) {
    if (l == sun) continue;
    const Transform& t = l->transform();
    ExtraLight x;
    x.color = Rgb(l->color, l->intensity);
    if (l->type == LightType::Directional) {
      x.position = Vec4(-t.forward(), 0);
      x.spot = Vec4(0, 0, 0, -2);
      x.params = Vec2(0, 1);
      x.reach = -1;
    } else {
      const float range = std::max(l->range, 0.001f);
      // A light lights nothing beyond its range: one whose reach lies
      // outside the view lights nothing seen, and is left out, so that the
      // objects it reaches take the lights that show instead.
      if (!SphereVisible(planes, t.position(), range)) continue;
      x.position = Vec4(t.position(), 1);
      x.params = Vec2(1.0f / (range * range), 1);
      x.reach = range;
      if (l->type == LightType::Spot) {
        const float outer = glm::radians(std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f);
        x.spot = Vec4(t.forward(), std::cos(outer));
        x.params.y = std::cos(outer * 0.8f);
      } else {
        x.spot = Vec4(0, 0, 0, -2);
      }
    }
    lights.push_back(x);
  }
}

void Renderer::Impl::PickLights(DrawItem& item, Vec3 centre, float radius) const {
  // The first lights (in enabling order) that reach the object's bounds.
  item.lightCount = 0;
  for (size_t i = 0; i < lights.size() && item.lightCount < kMaxExtraLights; ++i) {
    const ExtraLight& l = lights[i];
    if (l.reach >= 0) {
      const float r = l.reach + radius;
      const Vec3 d = Vec3(l.position) - centre;
      if (glm::dot(d, d) > r * r) continue;
    }
    item.lights[item.lightCount++] = static_cast<uint8_t>(i);
  }
}

void Renderer::Impl::DrawCamera(Camera& cam) {
  RenderTexture* target = cameraScreen;
  if (cam.targetTexture && cam.targetTexture->IsCreated()) target = cam.targetTexture.get();
  const int tw = target->width(), th = target->height();
  Vec4 r = cam.pixelRect();
  if (target == &sceneImage && width > 0 && height > 0) {
    // The rectangle is in screen pixels: the scene image is smaller.
    const float kx = static_cast<float>(tw) / static_cast<float>(width);
    const float ky = static_cast<float>(th) / static_cast<float>(height);
    const float x0 = std::round(r.x * kx), y0 = std::round(r.y * ky);
    r = Vec4(x0, y0, std::round((r.x + r.z) * kx) - x0, std::round((r.y + r.w) * ky) - y0);
  }
  const int x = static_cast<int>(std::lround(r.x)), w = static_cast<int>(std::lround(r.z));
  const int h = static_cast<int>(std::lround(r.w));
  // GL counts rows from its first one: the bottom of the picture, or the top
  // in a target kept in the window's layout, which the camera's picture is
  // turned over for (and so are the triangles' windings).
  const bool turnOver = target->topRowFirst();
  const int y = turnOver ? static_cast<int>(std::lround(r.y)) : th - static_cast<int>(std::lround(r.y)) - h;
  if (w <= 0 || h <= 0 || tw <= 0 || th <= 0) return;
  ++building.cameras;
  if (target == cameraScreen) cameraDrewThisFrame = building.sceneDrawn = true;

  const Environment env = CurrentEnvironment();
  const Mat4 view = cam.viewMatrix();
  const Mat4 proj = cam.projectionMatrix();
  const Mat4 viewProj = proj * view;
  const Mat4 drawViewProj = turnOver ? glm::scale(Mat4(1), Vec3(1, -1, 1)) * viewProj : viewProj;
  const GLenum frontCW = turnOver ? GL_CCW : GL_CW, frontCCW = turnOver ? GL_CW : GL_CCW;
  const Vec3 camPos = cam.transform().position();
  const Vec3 camFwd = cam.transform().forward();
  Vec4 planes[6];
  FrustumPlanes(viewProj, planes);
  // Screen pixels per world unit across, at unit depth (at any depth when
  // orthographic).
  const float pixelsPerUnit = proj[1][1] * 0.5f * static_cast<float>(h);

  // ---- lights: the sun (first shadowed directional light, else the first
  // directional one) and the others that reach into the view, of which each
  // object takes the first few that reach it
  CollectLights(planes);

  // ---- what to draw
  opaque.clear();
  transparent.clear();
  casters.clear();
  for (MeshRenderer* mr : MeshRenderer::AllEnabled()) {
    if (!mr->visible || !InMask(cam.cullingMask, mr->gameObject().layer())) continue;
    MeshFilter* mf = mr->filter();
    if (!mf) continue;
    const GpuMesh* gm = meshes.Get(*mf, frame);
    if (!gm) continue;
    DrawItem item{mr, gm, mr->transform().localToWorldMatrix(), 0};
    const Vec3 centre = Vec3(item.model * Vec4(gm->boundsCentre, 1));
    const float radius = gm->boundsRadius * MaxScale(item.model);
    item.centre = centre;
    item.radius = radius;
    if (mr->castShadows) casters.push_back(item);
    if (!SphereVisible(planes, centre, radius)) continue;
    item.distance = glm::dot(centre - camPos, camFwd);
    // Drawn small, a round shape's coarse version looks the same: its
    // outline is off by under a pixel (shadows keep the full mesh).
    const float depth = cam.orthographic ? 1.0f : std::max(item.distance - radius, cam.nearClip);
    if (radius * pixelsPerUnit < kCoarseBelowPixels * depth) {
      if (const GpuMesh* coarse = meshes.Get(*mf, frame, true)) item.mesh = coarse;
    }
    item.order = static_cast<uint32_t>(opaque.size() + transparent.size());
    PickLights(item, centre, radius);
    (mr->transparent || mr->color.a < 1.0f ? transparent : opaque).push_back(item);
  }

  // ---- shadow map (drawn before binding the target)
  Mat4 shadowMatrix(1);
  bool shadowOn = false;
  const double shadowStart = LapSeconds();
  if (sun && sun->shadows && !casters.empty()) shadowOn = DrawShadowMap(cam, *sun, env, shadowMatrix);
  const double opaqueStart = LapSeconds();
  building.shadowMs += (opaqueStart - shadowStart) * 1000.0;

  // ---- clear (a sky is drawn after the opaque objects, where they left the
  // depth clear, so its gradient is worked out only for pixels that show it)
  target->Bind();
  glViewport(x, y, w, h);
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, w, h);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  switch (cam.clearMode) {
    case CameraClear::Color: {
      const Color& c = cam.backgroundColor;
      glClearColor(c.r, c.g, c.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    case CameraClear::Sky:
    case CameraClear::DepthOnly:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClear::Nothing:
      break;
  }

  // ---- objects
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(frontCW);
  // Values every lit variant takes once per pass (sent when a variant is
  // first made current in it).
  ++litPassSerial;
  litPass.viewProj = drawViewProj;
  litPass.shadowMatrix = shadowMatrix;
  litPass.ambient = env.ambient;
  litPass.cameraPos = camPos;
  litPass.sunDirection = sun ? -sun->transform().forward() : Vec3(0, 1, 0);
  litPass.sunColor = sun ? Rgb(sun->color, sun->intensity) : Vec3(0);
  litPass.shadowStrength = sun ? std::clamp(sun->shadowStrength, 0.0f, 1.0f) : 0.0f;
  litPass.shadowBias = sun ? sun->shadowBias : 0.0f;
  litPass.shadowTexel = 1.0f / static_cast<float>(std::max(shadowSize, 1));
  litPass.fogColor = env.fogColor;
  litPass.fogParams = env.fogParams;
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTexture);
  glActiveTexture(GL_TEXTURE0);

  // Per-object state is sent only when it differs from the object before.
  LitProgram* program = nullptr;
  GLuint boundTexture = 0, boundVao = 0;
  GLenum frontFace = frontCW;
  uint32_t lightKey = ~0u;
  // Draws `count` objects that look alike (see DrawAlike): one draw, or one
  // instanced draw whose matrices start at `firstInstance` in the instance
  // buffer.
  auto drawBatch = [&](const DrawItem& item, int count, size_t firstInstance) {
    MeshRenderer& mr = *item.renderer;
    const Texture* tex = mr.mainTexture();
    const uint32_t variant = LitVariantKey(tex != nullptr, mr.lit, shadowOn && mr.receiveShadows, mr.specular > 0,
                                           item.lightCount, env.fogMode, softShadows);
    LitProgram* p = LitVariant(variant);
    if (!p) return;
    if (p != program) {
      UseLitVariant(*p);
      program = p;
      lightKey = ~0u;  // uniforms belong to the program
    }
    // A mirroring matrix turns the winding around.
    const GLenum face = Mirrors(item.model) ? frontCCW : frontCW;
    if (face != frontFace) glFrontFace(frontFace = face);
    glUniform4f(p->color, mr.color.r, mr.color.g, mr.color.b, mr.color.a);
    glUniform1i(p->greyscale, mr.greyscale ? 1 : 0);
    glUniform1f(p->specular, mr.specular);
    glUniform1f(p->shininess, std::max(mr.shininess, 1.0f));
    glUniform4f(p->uvTransform, mr.tiling.x, mr.tiling.y, mr.offset.x, mr.offset.y);
    // The object's own lights (the variant is compiled for their number).
    uint32_t key = item.lightCount;
    for (int i = 0; i < item.lightCount; ++i) key = key * 131u + item.lights[i] + 1u;
    if (key != lightKey && mr.lit) {
      lightKey = key;
      Vec4 pos[kMaxExtraLights], spot[kMaxExtraLights];
      Vec3 color[kMaxExtraLights];
      Vec2 params[kMaxExtraLights];
      for (int i = 0; i < item.lightCount; ++i) {
        const ExtraLight& l = lights[item.lights[i]];
        pos[i] = l.position;
        spot[i] = l.spot;
        color[i] = l.color;
        params[i] = l.params;
      }
      if (item.lightCount > 0) {
        glUniform4fv(p->lightPosition, item.lightCount, glm::value_ptr(pos[0]));
        glUniform3fv(p->lightColor, item.lightCount, glm::value_ptr(color[0]));
        glUniform4fv(p->lightSpot, item.lightCount, glm::value_ptr(spot[0]));
        glUniform2fv(p->lightParams, item.lightCount, glm::value_ptr(params[0]));
      }
    }
    if (tex) glUniform1i(p->flipV, tex->flippedY() ? 1 : 0);
    const GLuint texId = tex ? tex->glId() : white->glId();
    if (texId != boundTexture) glBindTexture(GL_TEXTURE_2D, boundTexture = texId);
    if (item.mesh->vao != boundVao) glBindVertexArray(boundVao = item.mesh->vao);
    if (count == 1) {
      float m[kInstanceFloats];
      WriteInstance(item.model, m);
      for (GLuint c = 0; c < 4; ++c) glVertexAttrib4fv(kModelAttribute + c, m + c * 4);
      for (GLuint c = 0; c < 3; ++c) glVertexAttrib3fv(kNormalMatrixAttribute + c, m + 16 + c * 3);
      glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    } else {
      SetInstanceArrays(true, instanceVbo, firstInstance);
      glDrawElementsInstanced(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr, count);
      SetInstanceArrays(false, 0, 0);
      ++building.instancedDraws;
    }
    ++building.drawCalls;
    building.triangles += item.mesh->indexCount / 3 * count;
  };

  // Opaque objects front to back, so hidden pixels fail the depth test before
  // they are shaded; equal distances keep the enabling order.
  std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.order < b.order;
  });
  // Batches: each object with the later ones that draw alike, in the order
  // of the nearest one, so that trees, posts and pins repeated over a scene
  // take one draw each kind. Their matrices go to the instance buffer at once.
  batchItems.clear();
  batchSizes.clear();
  batched.assign(opaque.size(), 0);
  instanceData.clear();
  for (size_t i = 0; i < opaque.size(); ++i) {
    if (batched[i]) continue;
    const size_t start = batchItems.size();
    batchItems.push_back(static_cast<uint32_t>(i));
    for (size_t j = i + 1; j < opaque.size(); ++j) {
      if (batched[j] || opaque[j].mesh != opaque[i].mesh || !DrawAlike(opaque[i], opaque[j])) continue;
      batched[j] = 1;
      batchItems.push_back(static_cast<uint32_t>(j));
    }
    const size_t size = batchItems.size() - start;
    batchSizes.push_back(static_cast<uint32_t>(size));
    if (size > 1) {
      for (size_t k = start; k < batchItems.size(); ++k) {
        instanceData.resize(instanceData.size() + kInstanceFloats);
        WriteInstance(opaque[batchItems[k]].model, instanceData.data() + instanceData.size() - kInstanceFloats);
      }
    }
  }
  if (!instanceData.empty()) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData.size() * sizeof(float)), instanceData.data(),
                 GL_STREAM_DRAW);
  }
  glDisable(GL_BLEND);
  size_t at = 0, instance = 0;
  for (uint32_t size : batchSizes) {
    drawBatch(opaque[batchItems[at]], static_cast<int>(size), instance);
    if (size > 1) instance += size;
    at += size;
  }

  const double skyStart = LapSeconds();
  building.opaqueMs += (skyStart - opaqueStart) * 1000.0;
  if (cam.clearMode == CameraClear::Sky) {
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(sky.id);
    glUniform4f(sky.top, cam.skyTopColor.r, cam.skyTopColor.g, cam.skyTopColor.b, 1);
    glUniform4f(sky.bottom, cam.skyBottomColor.r, cam.skyBottomColor.g, cam.skyBottomColor.b, 1);
    glUniformMatrix4fv(sky.invViewProj, 1, GL_FALSE, glm::value_ptr(glm::inverse(drawViewProj)));
    glUniform1i(sky.byElevation, cam.orthographic ? 0 : 1);
    glUniform1f(sky.ndcUp, turnOver ? -1.0f : 1.0f);
    glBindVertexArray(boundVao = emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++building.drawCalls;
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    program = nullptr;
  }

  building.skyMs += (LapSeconds() - skyStart) * 1000.0;

  if (!transparent.empty()) {
    std::sort(transparent.begin(), transparent.end(), [](const DrawItem& a, const DrawItem& b) {
      return a.distance != b.distance ? a.distance > b.distance : a.order < b.order;
    });
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const DrawItem& item : transparent) drawBatch(item, 1, 0);
    glDepthMask(GL_TRUE);
  }

  DrawParticles(cam, drawViewProj, env);

  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CW);
}

void Renderer::Impl::ClearScreenIfNothingDrew() {
  if (cameraDrewThisFrame) return;
  screen.Bind();
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

}  // namespace zw
