/*
 * Feeds interface quads to the renderer's overlay. Rect() turns a design-space rectangle into
 * pixels and passes it to PixelQuad(), which text drawing also calls directly; that method applies
 * the context's clip and depth, submits the quad and counts it.
 */
#include "engine/ui/draw_context.h"

#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/widget.h"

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
  if (clip) {
    UiRect area = clip->Scaled(scale);
    // A quad's own clip counts only when its width is above zero; otherwise the context's clip
    // stands alone.
    if (quad.clip.z > 0) area = Intersect(area, {quad.clip.x, quad.clip.y, quad.clip.z, quad.clip.w});
    const UiRect self{quad.position.x, quad.position.y, quad.size.x, quad.size.y};
    // Wholly outside the clip: nothing to hand over.
    if (area.w <= 0 || area.h <= 0 || (quad.rotationDeg == 0 && Intersect(area, self).w <= 0)) return;
    quad.clip = {area.x, area.y, area.w, area.h};
  }
  quad.depth = overlayDepth;
  renderer->SubmitOverlayQuad(quad);
  ++quads;
}

}  // namespace zw
