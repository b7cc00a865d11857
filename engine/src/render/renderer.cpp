#include "engine/render/renderer.h"

#include <algorithm>
#include <cstdio>

#include "engine/alloc_count.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render/camera.h"
#include "render/image_io.h"
#include "render/present_timing.h"
#include "render/renderer_impl.h"

namespace zw {
namespace {

constexpr uint64_t kSweepEvery = 60;
constexpr int kWarmUpAfterPlayFrames = 10;

// An asset path must stay inside the assets folder.
bool SafeAssetPath(const std::string& path) {
  if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos || path.find(':') != std::string::npos)
    return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

Renderer::Renderer(Engine& engine, const EngineDef& config) : impl_(std::make_unique<Impl>()) {
  if (impl_->Start(engine, config)) {
    impl_->ready = true;
  } else {
    impl_->Shutdown();
  }
}

Renderer::~Renderer() { impl_->Shutdown(); }

Renderer* Renderer::Current() {
  Engine* e = Engine::Current();
  return e ? e->GetModule<Renderer>() : nullptr;
}

bool Renderer::ready() const { return impl_->ready; }
bool Renderer::headless() const { return impl_->headless; }
int Renderer::width() const { return impl_->width; }
int Renderer::height() const { return impl_->height; }
const std::string& Renderer::description() const { return impl_->description; }
const Renderer::FrameStats& Renderer::stats() const { return impl_->stats; }
int Renderer::pendingOverlayQuads() const { return static_cast<int>(impl_->quads.size()); }

void Renderer::BeginFrame() {
  Impl& m = *impl_;
  if (!m.ready) return;
  if (m.presentPending) {
    // The frame before is shown now: its drawing ran in the driver's threads
    // while this thread waited for the frame's time to come.
    alloc::DriverScope driverWork;
    m.presentPending = false;
    m.FinishDeferredFrame();
    m.Present();
  }
  m.CheckDrawableSize();
}

void Renderer::Render() {
  Impl& m = *impl_;
  if (!m.ready) return;
  alloc::DriverScope driverWork;
  m.FinishDeferredFrame();
  ++m.frame;
  m.building = {};
  m.building.postMs = m.deferredPostMs;
  m.building.overlayMs = m.deferredOverlayMs;
  m.deferredPostMs = m.deferredOverlayMs = 0;
  m.cameraDrewThisFrame = false;
  m.sceneReused = false;
  m.composeNeeded = false;
  m.showSceneNow = m.showSceneLater;
  m.showSceneLater = false;
  const bool requested = m.frameRequested;
  m.requestedThisFrame = requested;
  m.skippingFrame = m.drawOnDemand && !m.frameRequested;
  m.frameRequested = false;
  // Counted by frames run, drawn or not: a run that draws only now and then
  // (headless, on demand) frees the meshes of objects gone as well.
  if (m.frame % kSweepEvery == 0) m.meshes.Sweep(m.frame);
  if (m.skippingFrame) {
    // Nobody will look at this frame: no picture is kept either.
    m.keptValid = false;
    m.screenShowsLastFrame = false;
    return;
  }
  m.cameras.clear();
  for (Camera* c : Camera::AllEnabled()) m.cameras.push_back(c);
  // Few cameras: an insertion sort keeps equal depths in enabling order.
  for (size_t i = 1; i < m.cameras.size(); ++i)
    for (size_t j = i; j > 0 && m.cameras[j - 1]->depth > m.cameras[j]->depth; --j)
      std::swap(m.cameras[j - 1], m.cameras[j]);

  // The warm-up waits for play: a level's view with its programs compiled
  // and its shadows drawn is what the scale must suit (a menu's scene is
  // drawn only every few frames). A short game start, before any throw.
  m.playFrames = m.sceneInterval == 1 ? m.playFrames + 1 : 0;
  if (!m.scaleGovernor.warmedUp() && m.playFrames >= kWarmUpAfterPlayFrames && !m.cameras.empty())
    m.WarmUpRenderScale();
  // The scene image when the picture is scaled or smoothed; a kept picture
  // of the other kind no longer fits.
  const float scale = m.scaleGovernor.scale();
  const bool smooth = m.antiAlias != AntiAlias::Off && m.scaleGovernor.antiAlias();
  m.postOn = (scale < 1.0f || smooth) && m.EnsureSceneImage(scale);
  if (m.postOn != m.keptInSceneImage) m.keptValid = false;
  m.building.renderScale = m.postOn ? scale : 1.0f;
  m.building.presentIntervalMs = m.presentIntervalMs;
  m.building.presentMs = m.presentMs;
  m.building.presentedAt = m.presentedAt;
  m.presentIntervalMs = m.presentMs = m.presentedAt = 0;

  const uint64_t signature = m.SceneSignature();
  const bool keptFits = m.keptValid && (m.postOn ? m.keptInSceneImage
                                                 : m.kept.width() == m.width && m.kept.height() == m.height);
  const bool still = keptFits && signature == m.keptSignature;
  // A moving scene at rest waits for its turn (counted from the last frame
  // that drew it), showing the kept picture meanwhile.
  const bool resting = !still && keptFits && !requested && m.framesSinceSceneDrawn + 1 < m.sceneInterval;
  if (still || resting) {
    // The kept picture is put back (or left on the screen) at the end of the
    // frame, under the overlay.
    if (m.framesSinceSceneDrawn < m.sceneInterval) ++m.framesSinceSceneDrawn;
    m.sceneReused = true;
    const FrameStats now = m.building;
    m.building = m.keptStats;
    m.building.sceneDrawn = false;
    m.building.sceneReused = true;
    m.building.shadowMs = m.building.opaqueMs = m.building.skyMs = 0;
    m.building.postMs = now.postMs;
    m.building.overlayMs = now.overlayMs;
    m.building.renderScale = now.renderScale;
    m.building.presentIntervalMs = now.presentIntervalMs;
    m.building.presentMs = now.presentMs;
    m.building.presentedAt = now.presentedAt;
  } else {
    m.composedFresh = false;
    if (m.postOn) m.PrepareSceneImage();
    m.cameraScreen = m.postOn ? &m.sceneImage : &m.screen;
    for (Camera* c : m.cameras) m.DrawCamera(*c);
    m.cameraScreen = &m.screen;
    m.ClearScreenIfNothingDrew();
    m.framesSinceSceneDrawn = 0;
    // A scene that stayed the same for two frames is likely to stay: keep its
    // picture. At rest it is kept in any case, to stand in until the next turn.
    const bool keep = signature == m.lastSceneSignature || m.sceneInterval > 1;
    m.keptValid = m.keepStill && keep && m.KeepScenePicture();
    if (m.keptValid) {
      m.keptSignature = signature;
      m.keptStats = m.building;
    }
    m.showSceneLater = m.keptValid && m.sceneInterval > 1 && !requested;
    // Scaled or smoothed, the picture reaches the screen image now, or when
    // it is shown (RestoreScenePicture).
    m.composeNeeded = m.postOn && m.cameraDrewThisFrame && !m.showSceneLater;
  }
  m.lastSceneSignature = signature;
}

void Renderer::EndFrame() {
  Impl& m = *impl_;
  if (!m.ready || m.skippingFrame) {
    m.quads.clear();
    m.lastFrameDrawn = false;
    if (m.ready) m.stats = m.building;
    return;
  }
  alloc::DriverScope driverWork;
  const uint64_t overlay = m.OverlaySignature();
  m.building.overlayQuads = static_cast<int>(m.quads.size());
  // Force a present now and then, so a window uncovered meanwhile is shown again.
  constexpr int kMaxSkippedPresents = 30;
  // At rest, a frame that only changes the overlay over the kept picture is
  // shown every third time (see SetSceneFrameInterval).
  const bool overlayOnly = m.sceneReused && m.sceneInterval > 1 && !m.requestedThisFrame;
  constexpr int kOverlayEvery = 3;
  const bool overlayTurn = overlayOnly && (++m.framesSinceShown >= kOverlayEvery || m.showSceneNow);
  // A frame not shown: the screen keeps the picture before, so the next
  // frame draws its overlay afresh (over the kept picture).
  auto endUnshown = [&m] {
    m.building.presented = false;
    m.screenShowsLastFrame = false;
    m.lastFrameDrawn = false;
    m.quads.clear();
    m.stats = m.building;
  };
  if (m.showSceneLater) {
    // The drawing goes on in the background; the next frame shows it.
    glFlush();
    endUnshown();
    return;
  }
  if (m.sceneReused && m.screenShowsLastFrame && overlay == m.lastOverlaySignature &&
      m.presentsSkipped < kMaxSkippedPresents) {
    // The screen already shows exactly this frame.
    ++m.presentsSkipped;
    m.building.presented = false;
  } else if (overlayOnly && !overlayTurn) {
    endUnshown();
    return;
  } else {
    if (m.sceneReused) m.RestoreScenePicture();
    if (m.composeNeeded && !m.headless) {
      // Finished at the start of the next frame (FinishDeferredFrame).
      m.composeDeferred = true;
      m.deferredQuads.swap(m.quads);
    } else {
      if (m.composeNeeded) m.ComposeScene();
      const double overlayStart = LapSeconds();
      m.DrawOverlay(m.quads);
      m.building.overlayMs += (LapSeconds() - overlayStart) * 1000.0;
    }
    // Shown at the start of the next frame (BeginFrame): meanwhile a software
    // driver draws it in its own threads, while this thread takes the next
    // frame's input and builds its picture.
    glFlush();
    m.presentPending = true;
    if (PresentsWhenDrawn()) {
      m.presentPending = false;
      m.Present();
    }
    m.presentsSkipped = 0;
    m.framesSinceShown = 0;
    m.building.presented = true;
  }
  m.lastOverlaySignature = overlay;
  m.screenShowsLastFrame = true;
  m.lastFrameDrawn = true;
  m.quads.clear();
  m.stats = m.building;
}

void Renderer::SetKeepStillPictures(bool on) {
  impl_->keepStill = on;
  if (!on) impl_->keptValid = false;
}
void Renderer::SetDrawOnDemand(bool on) { impl_->drawOnDemand = on; }
bool Renderer::drawOnDemand() const { return impl_->drawOnDemand; }
void Renderer::RequestFrame() { impl_->frameRequested = true; }
bool Renderer::lastFrameDrawn() const { return impl_->ready && impl_->lastFrameDrawn; }

void Renderer::SetSceneFrameInterval(int interval) {
  Impl& m = *impl_;
  interval = std::max(1, interval);
  // Play stopped: the moment to change the render scale, if it must.
  if (m.sceneInterval == 1 && interval > 1 && m.scaleGovernor.EndOfPlay()) {
    char line[128];
    std::snprintf(line, sizeof line, "Renderer: render scale %.2f, anti-aliasing %s, from the last game's frame times",
                  static_cast<double>(m.scaleGovernor.scale()),
                  m.antiAlias != AntiAlias::Off && m.scaleGovernor.antiAlias() ? "on" : "off");
    log::Info(line);
  }
  m.sceneInterval = interval;
}

void Renderer::SetRenderScale(float scale) {
  if (scale > 0) {
    impl_->scaleGovernor.Fix(scale);
  } else {
    impl_->scaleGovernor = RenderScaleGovernor{};
    impl_->scaleGovernor.SetScreen(impl_->width, impl_->height);
  }
}
float Renderer::renderScale() const { return impl_->scaleGovernor.scale(); }
int Renderer::sceneFrameInterval() const { return impl_->sceneInterval; }

// The next scene is drawn at once: the kept picture shows the old one.
void Renderer::OnSceneUnload() { impl_->keptValid = false; }

void Renderer::SubmitOverlayQuad(const OverlayQuad& quad) {
  if (!impl_->ready || quad.size.x == 0 || quad.size.y == 0) return;
  impl_->quads.push_back(quad);
}

void Renderer::RenderCamera(Camera& camera) {
  if (!impl_->ready) return;
  alloc::DriverScope driverWork;  // drawn from game code, outside the frame's render
  impl_->DrawCamera(camera);
  // A camera drawn by hand may have changed the screen image.
  if (!camera.targetTexture || !camera.targetTexture->IsCreated()) impl_->keptValid = impl_->screenShowsLastFrame = false;
}

std::shared_ptr<Texture> Renderer::LoadTexture(const std::string& assetPath) {
  Impl& m = *impl_;
  auto it = m.textures.find(assetPath);
  if (it != m.textures.end()) return it->second;
  std::shared_ptr<Texture> tex;
  if (!SafeAssetPath(assetPath)) {
    log::Warning("Renderer::LoadTexture, refused a path outside the assets folder: '" + assetPath + "'");
  } else {
    const std::string dir = m.engine ? m.engine->world().assetsDir() : m.assetsDir;
    tex = std::make_shared<Texture>();
    TextureDef def;
    def.repeat = true;
    def.mipmaps = true;
    if (!tex->LoadFile(dir + "/" + assetPath, def) && !tex->IsCreated()) tex.reset();
  }
  m.textures.emplace(assetPath, tex);
  return tex;
}

bool Renderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  width = height = 0;
  if (impl_->ready) impl_->FinishDeferredFrame();
  if (!impl_->ready || !impl_->screen.ReadPixels(rgba)) return false;
  width = impl_->width;
  height = impl_->height;
  return true;
}

bool Renderer::SaveScreenshot(const std::string& path) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!ReadPixels(rgba, w, h)) {
    log::Warning("Renderer::SaveScreenshot, no picture to save (no drawing context)");
    return false;
  }
  // The screen shows no transparency.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  if (!WritePng(path, rgba.data(), w, h)) {
    log::Warning("Renderer::SaveScreenshot, cannot write '" + path + "'");
    return false;
  }
  return true;
}

ZW_REGISTER_MODULE(render, "render", 20, [](Engine& engine, const EngineDef& config) -> std::unique_ptr<EngineModule> {
  return std::make_unique<Renderer>(engine, config);
});

}  // namespace zw
