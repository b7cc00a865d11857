#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render/camera.h"
#include "render/image_io.h"
#include "render/renderer_impl.h"

namespace zw {
namespace {

constexpr uint64_t kSweepEvery = 60;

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
  if (impl_->ready) impl_->CheckDrawableSize();
}

void Renderer::Render() {
  Impl& m = *impl_;
  if (!m.ready) return;
  ++m.frame;
  m.building = {};
  m.cameraDrewThisFrame = false;
  m.cameras.clear();
  for (Camera* c : Camera::AllEnabled()) m.cameras.push_back(c);
  // Few cameras: an insertion sort keeps equal depths in enabling order.
  for (size_t i = 1; i < m.cameras.size(); ++i)
    for (size_t j = i; j > 0 && m.cameras[j - 1]->depth > m.cameras[j]->depth; --j)
      std::swap(m.cameras[j - 1], m.cameras[j]);
  for (Camera* c : m.cameras) m.DrawCamera(*c);
  m.ClearScreenIfNothingDrew();
  if (m.frame % kSweepEvery == 0) m.meshes.Sweep(m.frame);
}

void Renderer::EndFrame() {
  Impl& m = *impl_;
  if (!m.ready) {
    m.quads.clear();
    return;
  }
  m.DrawOverlay();
  m.quads.clear();
  m.stats = m.building;
  m.Present();
}

void Renderer::OnSceneUnload() {}

void Renderer::SubmitOverlayQuad(const OverlayQuad& quad) {
  if (!impl_->ready || quad.size.x == 0 || quad.size.y == 0) return;
  impl_->quads.push_back(quad);
}

void Renderer::RenderCamera(Camera& camera) {
  if (impl_->ready) impl_->DrawCamera(camera);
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
