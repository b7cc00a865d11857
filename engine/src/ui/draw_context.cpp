#include "engine/ui/draw_context.h"

#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace zw {
namespace {

template <class Q>
void SetOverlayGreyscale(Q& quad) {
  if constexpr (requires { quad.greyscale; }) quad.greyscale = true;
}

}  // namespace

bool UiDrawContext::drawing() const { return renderer && renderer->ready(); }

void UiDrawContext::Rect(const UiRect& design, Color color, const std::shared_ptr<const Texture>& texture, Vec4 uv,
                         bool greyscale, const Vec4* clipPixels) {
  if (!drawing() || color.a <= 0 || design.w <= 0 || design.h <= 0) return;
  OverlayQuad q;
  const UiRect px = ToPixels(design);
  q.position = {px.x, px.y};
  q.size = {px.w, px.h};
  q.uvMin = {uv.x, uv.y};
  q.uvMax = {uv.z, uv.w};
  if (greyscale && !texture) {
    // A plain colour turns grey here; textures turn grey in the overlay shader.
    const float l = Luminance(color);
    color = {l, l, l, color.a};
  }
  q.color = color.ToVec4();
  q.texture = texture;
  if (greyscale && texture) SetOverlayGreyscale(q);
  if (clipPixels) q.clip = *clipPixels;
  PixelQuad(q);
}

void UiDrawContext::PixelQuad(OverlayQuad& quad) {
  if (!drawing()) return;
  quad.depth = overlayDepth;
  renderer->SubmitOverlayQuad(quad);
  ++quads;
}

}  // namespace zw
