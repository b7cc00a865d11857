// The sun's shadow map: an orthographic depth image around the part of the
// camera's view up to the shadow distance (or around all the casters, when
// they take less room), placed as shadow_box.h tells.
//
// Casters that stood still for a while are drawn into a kept static image,
// sampled as it is while nothing moves and drawn again only where its still
// casters changed (whole when the box or the sun moved). While casters move,
// a second map is sampled, of which only the patch around the moving casters
// (where they are and where they were) is drawn again each frame.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/transform.h"
#include "render/renderer_impl.h"
#include "render/shadow_box.h"

namespace zw {
namespace {
constexpr float kCasterReach = 60;      // how far behind the view casters still count
constexpr uint64_t kStillFrames = 30;   // frames without a change before a caster counts as still

// FNV-1a over raw bytes: a fingerprint of what the shadow map shows.
void Mix(uint64_t& h, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
}

void MixCaster(uint64_t& h, const DrawItem& item) {
  Mix(h, &item.model, sizeof item.model);
  Mix(h, &item.mesh, sizeof item.mesh);
  Mix(h, &item.mesh->indexCount, sizeof item.mesh->indexCount);
}

GLuint CreateDepthMap(int size) {
  // A depth texture compared in the shader (hardware PCF).
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  return tex;
}

bool CreateDepthTarget(GLuint texture, GLuint& fbo) {
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return complete;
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

bool Renderer::Impl::CreateShadowMaps(std::string& error) {
  shadowStaticTexture = CreateDepthMap(shadowSize);
  shadowMovingTexture = CreateDepthMap(shadowSize);
  shadowTexture = shadowStaticTexture;
  if (!CreateDepthTarget(shadowStaticTexture, shadowStaticFbo) || !CreateDepthTarget(shadowMovingTexture, shadowFbo)) {
    error = "the shadow map framebuffer is incomplete";
    return false;
  }
  // The moving map is cleared a patch at a time, which a software driver
  // does by drawing, with code it builds on first use: built here, at start,
  // rather than in the frame where a caster first moves.
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glViewport(0, 0, shadowSize, shadowSize);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 1, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return true;
}

void Renderer::Impl::DestroyShadowMaps() {
  for (GLuint* f : {&shadowStaticFbo, &shadowFbo}) {
    if (*f) glDeleteFramebuffers(1, f);
    *f = 0;
  }
  for (GLuint* t : {&shadowStaticTexture, &shadowMovingTexture}) {
    if (*t) glDeleteTextures(1, t);
    *t = 0;
  }
  shadowTexture = 0;
  shadowStaticValid = shadowValid = false;
  casterHistory.clear();
  shadowBoxes.Reset();
}

bool Renderer::Impl::CasterIsStill(const DrawItem& item) {
  const Handle<MeshRenderer> handle(item.renderer);
  if (handle.Index() >= casterHistory.size()) casterHistory.resize(handle.Index() + 1);
  CasterHistory& h = casterHistory[handle.Index()];
  if (h.generation != handle.Generation()) {
    // Another renderer than the one seen in this slot before: nothing is
    // known of how it moves yet.
    h = CasterHistory{};
    h.generation = handle.Generation();
    h.model = item.model;
    h.mesh = item.mesh;
    h.seenFrame = frame;
    return true;
  }
  if (h.seenFrame != frame) {  // once a frame, however many cameras draw it
    h.seenFrame = frame;
    if (h.mesh != item.mesh || std::memcmp(&h.model, &item.model, sizeof h.model) != 0) {
      h.model = item.model;
      h.mesh = item.mesh;
      h.moved = true;
      h.movedFrame = frame;
    }
  }
  return !h.moved || frame - h.movedFrame >= kStillFrames;
}

void Renderer::Impl::DrawCasters(GLuint fbo, const std::vector<const DrawItem*>& items, const Mat4& lightViewProj,
                                 const TexelRect* patch) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, shadowSize, shadowSize);
  if (patch) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(patch->x0, patch->y0, patch->x1 - patch->x0, patch->y1 - patch->y0);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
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
  for (const DrawItem* item : items) {
    const Mat4 mvp = lightViewProj * item->model;
    glUniformMatrix4fv(depth.mvp, 1, GL_FALSE, glm::value_ptr(mvp));
    glBindVertexArray(item->mesh->vao);
    glDrawElements(GL_TRIANGLES, item->mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    ++building.drawCalls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

bool Renderer::Impl::DrawShadowMap(Camera& cam, const Light& sun, const Environment& env, Mat4& shadowMatrix) {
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
    radius = std::min(RoundShadowRadiusUp(castersRadius), radius);
  }

  Vec3 dir = sun.transform().forward();
  if (glm::dot(dir, dir) < 1e-8f) return false;
  dir = glm::normalize(dir);
  const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);

  // The box in the light's view (see shadow_box.h): still views get a snug
  // one, moving views one that lasts them a few frames.
  const Mat4 rot = glm::lookAt(Vec3(0), dir, up);
  const ShadowBox box = shadowBoxes.Choose(Handle<Camera>(&cam), frame, dir,
                                           Vec3(rot * Vec4(centre, 1)), radius, shadowSize);
  radius = box.radius;
  centre = Vec3(glm::inverse(rot) * Vec4(box.centre, 1));

  const float back = radius + kCasterReach;
  const Mat4 lightView = glm::lookAt(centre - dir * back, centre, up);
  const Mat4 lightProj = glm::ortho(-radius, radius, -radius, radius, 0.0f, back + radius);
  const Mat4 lightViewProj = lightProj * lightView;

  // The casters inside the light's box, still or moving, and the
  // fingerprints of the box, of the static image and of the whole map.
  shadowStill.clear();
  shadowMoving.clear();
  uint64_t boxSig = 1469598103934665603ull;
  Mix(boxSig, &lightViewProj, sizeof lightViewProj);
  const uint64_t uploads = meshes.uploads();
  Mix(boxSig, &uploads, sizeof uploads);
  uint64_t sig = boxSig;
  for (const DrawItem& item : casters) {
    const bool still = CasterIsStill(item);
    const Vec3 c = Vec3(lightView * Vec4(item.centre, 1));
    const float r = item.radius;
    if (std::abs(c.x) > radius + r || std::abs(c.y) > radius + r || -c.z + r < 0 || -c.z - r > back + radius)
      continue;
    if (still) {
      shadowStill.push_back(&item);
      MixCaster(sig, item);
    } else {
      shadowMoving.push_back(&item);
    }
  }
  const uint64_t staticSig = sig;
  for (const DrawItem* item : shadowMoving) MixCaster(sig, *item);

  // The texels a caster can darken: its bounds seen from the light.
  const float texelsPerMetre = 0.5f * static_cast<float>(shadowSize) / radius;
  auto texelsOf = [&](const DrawItem& item) {
    const Vec3 c = Vec3(lightView * Vec4(item.centre, 1));
    const float x = (c.x / radius * 0.5f + 0.5f) * static_cast<float>(shadowSize);
    const float y = (c.y / radius * 0.5f + 0.5f) * static_cast<float>(shadowSize);
    const float r = item.radius * texelsPerMetre + 2;
    TexelRect t;
    t.Add(static_cast<int>(std::floor(x - r)), static_cast<int>(std::floor(y - r)), static_cast<int>(std::ceil(x + r)),
          static_cast<int>(std::ceil(y + r)));
    t.Clamp(shadowSize);
    return t;
  };
  // Each caster's texels, worked out once a frame (when something is drawn),
  // in the order of shadowStill and shadowMoving.
  bool texelsBuilt = false;
  auto buildTexels = [&] {
    if (texelsBuilt) return;
    texelsBuilt = true;
    shadowStillTexels.clear();
    for (const DrawItem* item : shadowStill) shadowStillTexels.push_back(texelsOf(*item));
    shadowMovingTexels.clear();
    for (const DrawItem* item : shadowMoving) shadowMovingTexels.push_back(texelsOf(*item));
  };
  // Casters as a set: each one's handle, fingerprint and texels.
  auto fillSet = [&](ShadowCasterSet& set, const std::vector<const DrawItem*>& items,
                     const std::vector<TexelRect>& texels) {
    set.Clear();
    for (size_t i = 0; i < items.size(); ++i) {
      const Handle<MeshRenderer> h(items[i]->renderer);
      uint64_t print = 1469598103934665603ull;
      MixCaster(print, *items[i]);
      set.Add((static_cast<uint64_t>(h.Index()) << 32) | h.Generation(), print, texels[i]);
    }
    set.Sort();
  };
  // The still casters' set, built when a change of it is to be drawn.
  bool stillSetBuilt = false;
  auto stillSet = [&]() -> const ShadowCasterSet& {
    if (!stillSetBuilt) {
      buildTexels();
      fillSet(shadowStillSet, shadowStill, shadowStillTexels);
    }
    stillSetBuilt = true;
    return shadowStillSet;
  };
  // A patch over most of the map is not worth its scissor: the whole map is
  // drawn instead.
  auto patchIsSmall = [&](const TexelRect& r) {
    const float area = static_cast<float>(r.x1 - r.x0) * static_cast<float>(r.y1 - r.y0);
    return r.Empty() || area <= 0.5f * static_cast<float>(shadowSize) * static_cast<float>(shadowSize);
  };
  auto drawWhole = [&](GLuint fbo, bool withMoving) {
    shadowPatch.assign(shadowStill.begin(), shadowStill.end());
    if (withMoving) {
      shadowPatch.insert(shadowPatch.end(), shadowMoving.begin(), shadowMoving.end());
      building.shadowMovingDrawn += static_cast<int>(shadowMoving.size());
    }
    DrawCasters(fbo, shadowPatch, lightViewProj, nullptr);
    ++building.shadowStaticDrawn;
  };
  // The casters that reach into the patch, still ones first; counts the
  // moving ones it draws.
  auto drawPatch = [&](GLuint fbo, const TexelRect& patch, bool withMoving) {
    if (patch.Empty()) return;
    buildTexels();
    shadowPatch.clear();
    for (size_t i = 0; i < shadowStill.size(); ++i)
      if (shadowStillTexels[i].Overlaps(patch)) shadowPatch.push_back(shadowStill[i]);
    if (withMoving) {
      for (size_t i = 0; i < shadowMoving.size(); ++i) {
        if (!shadowMovingTexels[i].Overlaps(patch)) continue;
        shadowPatch.push_back(shadowMoving[i]);
        ++building.shadowMovingDrawn;
      }
    }
    DrawCasters(fbo, shadowPatch, lightViewProj, &patch);
  };

  bool reused = true;
  shadowPatch.clear();
  if (shadowMoving.empty()) {
    // Only still casters: the static image is sampled as it is, drawn again
    // where its still casters changed (all of it when the box did).
    if (!shadowStaticValid || boxSig != shadowStaticBoxSignature) {
      drawWhole(shadowStaticFbo, false);
      shadowStaticHeld = stillSet();
      reused = false;
    } else if (staticSig != shadowStaticSignature) {
      const TexelRect patch = shadowStaticHeld.ChangedTexels(stillSet());
      if (patchIsSmall(patch)) {
        drawPatch(shadowStaticFbo, patch, false);
        ++building.shadowStaticPatched;
      } else {
        drawWhole(shadowStaticFbo, false);
      }
      shadowStaticHeld = stillSet();
      reused = false;
    }
    shadowStaticSignature = staticSig;
    shadowStaticBoxSignature = boxSig;
    shadowStaticValid = true;
    shadowTexture = shadowStaticTexture;
  } else {
    // While casters move the moving map is sampled: drawn again where they
    // are and were, and where the still casters changed, a patch for each
    // group of changes (moving casters that stand still meanwhile are left).
    shadowTexture = shadowMovingTexture;
    if (!shadowValid || boxSig != shadowMovingBoxSignature || sig != shadowSignature) {
      buildTexels();
      fillSet(shadowMovingSet, shadowMoving, shadowMovingTexels);
      const bool stillChanged = staticSig != shadowMovingStaticSignature;
      shadowPatches.clear();
      TexelRect all;
      if (shadowValid && boxSig == shadowMovingBoxSignature) {
        shadowMovingPrev.ChangedTexels(shadowMovingSet, &shadowPatches);
        if (stillChanged) shadowPatches.push_back(shadowMovingHeld.ChangedTexels(stillSet()));
        MergeOverlapping(shadowPatches);
        for (const TexelRect& r : shadowPatches) all.Add(r);
      }
      const bool whole = !shadowValid || boxSig != shadowMovingBoxSignature || !patchIsSmall(all);
      if (whole) {
        drawWhole(shadowFbo, true);
      } else {
        // Drawing on the GPU keeps the frames flowing where a copy of the
        // static image would wait for the frame before to finish with it.
        for (const TexelRect& r : shadowPatches) drawPatch(shadowFbo, r, true);
        if (stillChanged) ++building.shadowStaticPatched;
      }
      if (whole || stillChanged) shadowMovingHeld = stillSet();
      shadowMovingPrev = shadowMovingSet;
      reused = false;
    }
    shadowSignature = sig;
    shadowMovingStaticSignature = staticSig;
    shadowMovingBoxSignature = boxSig;
    shadowValid = true;
  }
  // Nothing moved: the image from before still holds.
  if (reused) ++building.shadowReused;
  const int drawn = static_cast<int>(shadowStill.size() + shadowMoving.size());
  building.shadowCasters += drawn;

  // World to shadow-map texture coordinates and depth, all 0..1.
  const Mat4 bias = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
  shadowMatrix = bias * lightViewProj;
  return drawn > 0;
}

}  // namespace zw
