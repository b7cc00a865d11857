/*
 * Lists the enabled mesh renderers and finds the mesh filter and image each one draws with. Both
 * are looked up when first asked for and then cached. An image given through SetTexture goes
 * before the one named by the texture path, which is loaded through the current Renderer.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/game_object.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "render/enabled_list.h"

namespace zw {

const std::vector<MeshRenderer*>& MeshRenderer::AllEnabled() { return EnabledList<MeshRenderer>::Instance().items(); }
void MeshRenderer::OnEnable() { EnabledList<MeshRenderer>::Instance().Add(this); }
void MeshRenderer::OnDisable() { EnabledList<MeshRenderer>::Instance().Remove(this); }
// Also covers a renderer destroyed while still enabled, whose raw pointer would otherwise stay in
// the list.
MeshRenderer::~MeshRenderer() { EnabledList<MeshRenderer>::Instance().Remove(this); }

// Null when the object has no MeshFilter; the search is then repeated on each call, so a filter
// added later is found.
MeshFilter* MeshRenderer::filter() {
  MeshFilter* f = filter_.Get();
  if (!f) {
    f = gameObject().GetComponent<MeshFilter>();
    filter_ = f;
  }
  return f;
}

// Passing null returns to the image named by the path.
void MeshRenderer::SetTexture(std::shared_ptr<const Texture> image) { override_ = std::move(image); }

const Texture* MeshRenderer::mainTexture() {
  // An override that is not created gives null and does not fall back to the path.
  if (override_) return override_->IsCreated() ? override_.get() : nullptr;
  if (texture.empty()) {
    if (!loadedPath_.empty()) {
      loaded_.reset();
      loadedPath_.clear();
    }
    return nullptr;
  }
  // Load again when the path changed, or the image belongs to a context that is gone.
  if (texture != loadedPath_ || (loaded_ && !loaded_->IsCreated())) {
    // Noted before loading, so a load that gives null is not repeated on each call but waits until
    // the path changes.
    loadedPath_ = texture;
    Renderer* r = Renderer::Current();
    loaded_ = r ? r->LoadTexture(texture) : nullptr;
  }
  return loaded_ && loaded_->IsCreated() ? loaded_.get() : nullptr;
}

void MeshRenderer::Reflect(FieldBuilder<MeshRenderer>& f) {
  f.Field("color", &MeshRenderer::color)
      .Field("texture", &MeshRenderer::texture)
      .Field("tiling", &MeshRenderer::tiling)
      .Field("offset", &MeshRenderer::offset)
      .Field("lit", &MeshRenderer::lit)
      .Field("transparent", &MeshRenderer::transparent)
      .Field("greyscale", &MeshRenderer::greyscale)
      .Field("visible", &MeshRenderer::visible)
      .Field("castShadows", &MeshRenderer::castShadows)
      .Field("receiveShadows", &MeshRenderer::receiveShadows)
      .Field("specular", &MeshRenderer::specular)
      .Field("shininess", &MeshRenderer::shininess);
}

ZW_REGISTER_COMPONENT(MeshRenderer);

}  // namespace zw
