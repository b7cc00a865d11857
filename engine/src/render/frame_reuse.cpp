// Resting when nothing moves: fingerprints of what the cameras and the
// overlay would draw. When a frame's scene fingerprint matches the one of a
// kept copy of the 3D picture, the copy is put back instead of drawing the
// scene; when the overlay matches too, the screen already shows the frame
// and nothing is drawn or presented at all.
#include <cstring>

#include "engine/game_object.h"
#include "engine/mesh_filter.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_emitter.h"
#include "engine/transform.h"
#include "render/renderer_impl.h"

namespace zw {
namespace {

// Reduces what a frame would draw to one 64-bit number by mixing raw bytes into a running value,
// so two frames can be compared without keeping their scenes. SceneSignature covers cameras,
// lights, meshes and particles, and OverlaySignature covers the quads. KeepScenePicture saves the
// finished 3D picture and notes where it lies, and RestoreScenePicture relies on that note to
// bring it back. Byte order counts, so the same items listed in another order give another number.
struct Hasher {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  template <class T>
  void Add(const T& v) {
    Bytes(&v, sizeof v);
  }
  // Hashes the version besides the address, so a texture whose version moves on changes the result
  // although the pointer stays the same. Null counts as version 0.
  void Add(const Texture* t) {
    Bytes(&t, sizeof t);
    const uint64_t v = t ? t->version() : 0;
    Bytes(&v, sizeof v);
  }
};

}  // namespace

// Any property that alters the 3D picture has to be added here; one left out would let an outdated
// picture be put back after it changed.
uint64_t Renderer::Impl::SceneSignature() {
  Hasher h;
  h.Add(width);
  h.Add(height);
  h.Add(postOn);
  h.Add(postOn ? sceneImage.width() : 0);
  h.Add(antiAlias);
  h.Add(scaleGovernor.antiAlias());
  const Environment env = CurrentEnvironment();
  h.Add(env);
  for (const Camera* c : cameras) {
    h.Add(c);
    h.Add(c->viewMatrix());
    h.Add(c->projectionMatrix());
    h.Add(c->pixelRect());
    h.Add(c->clearMode);
    h.Add(c->backgroundColor);
    h.Add(c->skyTopColor);
    h.Add(c->skyBottomColor);
    h.Add(c->cullingMask);
    h.Add(c->orthographic);
    h.Add(c->targetTexture ? c->targetTexture->texture().get() : nullptr);
  }
  for (const Light* l : Light::AllEnabled()) {
    h.Add(l);
    h.Add(l->transform().localToWorldMatrix());
    h.Add(l->type);
    h.Add(l->color);
    h.Add(l->intensity);
    h.Add(l->range);
    h.Add(l->spotAngle);
    h.Add(l->shadows);
    h.Add(l->shadowStrength);
    h.Add(l->shadowBias);
  }
  for (MeshRenderer* mr : MeshRenderer::AllEnabled()) {
    h.Add(mr);
    h.Add(mr->visible);
    // A hidden renderer contributes just its address and flag, so moving or recolouring it does
    // not force a redraw, while showing it again does.
    if (!mr->visible) continue;
    MeshFilter* mf = mr->filter();
    h.Add(mf ? &mf->mesh() : nullptr);
    h.Add(mf ? mf->meshVersion() : 0);
    h.Add(mr->gameObject().layer());
    h.Add(mr->transform().localToWorldMatrix());
    h.Add(mr->color);
    h.Add(mr->tiling);
    h.Add(mr->offset);
    h.Add(mr->lit);
    h.Add(mr->transparent);
    h.Add(mr->greyscale);
    h.Add(mr->castShadows);
    h.Add(mr->receiveShadows);
    h.Add(mr->specular);
    h.Add(mr->shininess);
    h.Add(mr->mainTexture());
  }
  for (const ParticleEmitter* e : ParticleEmitter::AllEnabled()) {
    // Emitters with no live particles draw nothing and are left out, so they cannot disturb a
    // resting frame.
    if (e->particleCount() == 0) continue;
    h.Add(e);
    h.Add(e->gameObject().layer());
    h.Add(e->startColor);
    h.Add(e->endColor);
    h.Add(e->startSize);
    h.Add(e->endSize);
    h.Add(e->additive);
    h.Bytes(e->particles().data(), sizeof(Particle) * static_cast<size_t>(e->particleCount()));
  }
  return h.h;
}

uint64_t Renderer::Impl::OverlaySignature() const {
  Hasher h;
  for (const OverlayQuad& q : quads) {
    h.Add(q.position);
    h.Add(q.size);
    h.Add(q.uvMin);
    h.Add(q.uvMax);
    h.Add(q.color);
    h.Add(q.depth);
    h.Add(q.rotationDeg);
    h.Add(q.greyscale);
    h.Add(q.clip);
    h.Add(q.texture.get());
  }
  return h.h;
}

// Must run before the overlay is drawn on the screen image, or the quads would become part of the
// copy. False means the copy's image could not be created.
bool Renderer::Impl::KeepScenePicture() {
  // The scene image holds the picture until the scene is drawn again.
  keptInSceneImage = postOn;
  if (postOn) return true;
  if (kept.width() != width || kept.height() != height) {
    if (!kept.Create(width, height, kScreenLayout)) return false;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, screen.framebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, kept.framebuffer());
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  // The blit left the copy bound as draw target; without this, later drawing would land in it.
  screen.Bind();
  return true;
}

void Renderer::Impl::RestoreScenePicture() {
  if (keptInSceneImage) {
    ComposeKeptPicture();
    return;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, kept.framebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, screen.framebuffer());
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  screen.Bind();
}

}  // namespace zw
