#include "engine/ui/draw_context.h"

#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace zw {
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
  q.color = color.ToVec4();
  q.texture = texture;
  q.greyscale = greyscale;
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
