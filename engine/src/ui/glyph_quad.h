#pragma once
// Where a laid-out glyph lands on screen and in the glyph atlas.
#include "engine/math.h"
#include "engine/render/overlay.h"
#include "engine/ui/text_layout.h"

namespace zw {

// Sets the quad's position and size for glyph `g` of text whose origin is the
// pixel `at`, and its texture coordinates from the glyph's atlas rectangle;
// invW and invH are one over the atlas width and height. Colour is left to
// the caller.
inline void PlaceGlyph(OverlayQuad& q, const GlyphQuad& g, Vec2 at, float invW, float invH) {
  q.position = at + Vec2(g.x, g.y);
  q.size = {static_cast<float>(g.w), static_cast<float>(g.h)};
  q.uvMin = {static_cast<float>(g.u) * invW, static_cast<float>(g.v) * invH};
  q.uvMax = {static_cast<float>(g.u + g.w) * invW, static_cast<float>(g.v + g.h) * invH};
}

}  // namespace zw
