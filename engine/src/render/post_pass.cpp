// The scene image and its drawing onto the screen image: the 3D picture is
// drawn at the render scale into an image of its own, then stretched over
// the screen with a bilinear filter (and its edges smoothed) before the
// interface is drawn over it at full resolution.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/log.h"
#include "engine/render/camera.h"
#include "render/renderer_impl.h"

namespace zw {

double LapSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool Renderer::Impl::EnsureSceneImage(float scale) {
  const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
  if (sceneImage.IsCreated() && sceneImage.width() == w && sceneImage.height() == h) return true;
  keptInSceneImage = composedFresh = false;
  RenderTextureDef def = kScreenLayout;
  if (antiAlias == AntiAlias::Msaa && scaleGovernor.antiAlias()) def.samples = 4;
  if (!sceneImage.Create(w, h, def)) return false;
  if (auto tex = sceneImage.texture()) {
    // Stretched over the screen: bilinear, and nothing read past its edges.
    glBindTexture(GL_TEXTURE_2D, tex->glId());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  return true;
}

void Renderer::Impl::PrepareSceneImage() {
  for (const Camera* c : cameras) {
    if (c->targetTexture && c->targetTexture->IsCreated()) continue;
    const bool covers = c->rect.x <= 0 && c->rect.y <= 0 && c->rect.x + c->rect.z >= 1 && c->rect.y + c->rect.w >= 1;
    if (covers && (c->clearMode == CameraClear::Color || c->clearMode == CameraClear::Sky)) return;
    break;
  }
  sceneImage.Bind();
  glViewport(0, 0, sceneImage.width(), sceneImage.height());
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::Impl::ComposeScene(RenderTexture* into) {
  auto tex = sceneImage.texture();
  if (!tex || !sceneImage.IsCreated()) return;
  RenderTexture& target = into ? *into : screen;
  const double start = LapSeconds();
  sceneImage.Resolve();
  const PostProgram& p = antiAlias == AntiAlias::Fxaa && scaleGovernor.antiAlias() && postFxaa.id ? postFxaa : post;
  if (!p.id) return;
  target.Bind();
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glUseProgram(p.id);
  // Both images keep the window's layout, so the same place in each is the
  // same place on screen.
  glUniform2f(p.pixelToUV, 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
  glUniform2f(p.texel, 1.0f / static_cast<float>(sceneImage.width()), 1.0f / static_cast<float>(sceneImage.height()));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, tex->glId());
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++building.drawCalls;
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  if (into) screen.Bind();
  building.postMs += (LapSeconds() - start) * 1000.0;
}

void Renderer::Impl::ComposeKeptPicture() {
  if (sceneInterval <= 1) {
    ComposeScene();
    return;
  }
  // At rest the same kept picture goes under many frames' interface: it is
  // smoothed and stretched once more into an image of the screen's size, and
  // the later frames copy that (drawn frames before, so the copy waits for
  // nothing).
  if (composedFresh && composed.width() == width && composed.height() == height) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, composed.framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, screen.framebuffer());
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    screen.Bind();
    return;
  }
  ComposeScene();
  if (composed.width() != width || composed.height() != height) {
    if (!composed.Create(width, height, kScreenLayout)) return;
  }
  ComposeScene(&composed);
  composedFresh = true;
}

void Renderer::Impl::FinishDeferredFrame() {
  if (!composeDeferred) return;
  composeDeferred = false;
  const double start = LapSeconds();
  ComposeScene();
  const double overlayStart = LapSeconds();
  DrawOverlay(deferredQuads);
  const double end = LapSeconds();
  deferredQuads.clear();
  deferredPostMs += (overlayStart - start) * 1000.0;
  deferredOverlayMs += (end - overlayStart) * 1000.0;
}

void Renderer::Impl::WarmUpRenderScale() {
  // Two whole drawings of the scene, each waited for: the time the software
  // driver takes at scale 1 and at 0.5 gives its fixed and per-pixel parts.
  double ms[2] = {0, 0};
  const float scales[2] = {1.0f, 0.5f};
  for (int i = 0; i < 2; ++i) {
    if (!EnsureSceneImage(scales[i])) return;
    cameraScreen = &sceneImage;
    glFinish();
    const double start = LapSeconds();
    for (Camera* c : cameras) DrawCamera(*c);
    glFinish();
    ms[i] = (LapSeconds() - start) * 1000.0;
  }
  cameraScreen = &screen;
  cameraDrewThisFrame = false;
  // The smoothing pass costs the same at any scale (it runs for every
  // pixel of the screen).
  double aaMs = 0, upscaleMs = 0;
  for (bool smooth : {false, true}) {
    if (smooth && antiAlias != AntiAlias::Fxaa) continue;
    const AntiAlias asked = antiAlias;
    if (!smooth) antiAlias = AntiAlias::Off;
    const double start = LapSeconds();
    ComposeScene();
    glFinish();
    (smooth ? aaMs : upscaleMs) = (LapSeconds() - start) * 1000.0;
    antiAlias = asked;
  }
  scaleGovernor.FromWarmUp(ms[0], ms[1], aaMs, upscaleMs);
  keptValid = false;
  building = {};
  char line[224];
  std::snprintf(line, sizeof line,
                "Renderer: the scene took %.1f ms at full scale, %.1f ms at half, stretching it %.1f ms, anti-aliasing "
                "%.1f ms; render scale %.2f, anti-aliasing %s",
                ms[0], ms[1], upscaleMs, aaMs, static_cast<double>(scaleGovernor.scale()),
                antiAlias != AntiAlias::Off && scaleGovernor.antiAlias() ? "on" : "off");
  log::Info(line);
}

}  // namespace zw
