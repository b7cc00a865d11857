// Overlay quads: sorted by depth (then submission order), batched by image
// and clip rectangle, drawn over the screen image with alpha blending.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/renderer_impl.h"

namespace zw {
namespace {

// Float to an unsigned key with the same order.
uint32_t SortableBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  // Negative floats grow in bits as they fall, so they are inverted; the others get the top bit
  // set to land above them. -2 gives 0x3fffffff, -1 gives 0x407fffff and 1 gives 0xbf800000.
  return (u & 0x80000000u) ? ~u : (u | 0x80000000u);
}

// A clip width of zero or less means no clipping, whatever the other three values hold.
bool SameClip(const Vec4& a, const Vec4& b) {
  if (a.z <= 0 && b.z <= 0) return true;
  return a == b;
}

}  // namespace

void Renderer::Impl::DrawOverlay(const std::vector<OverlayQuad>& list) {
  building.overlayQuads = static_cast<int>(list.size());
  if (list.empty()) return;
  quadOrder.clear();
  // Depth fills the high half and the index the low half, so keys are unique and equal depths keep
  // submission order even though std::sort is not stable.
  for (size_t i = 0; i < list.size(); ++i)
    quadOrder.push_back((static_cast<uint64_t>(SortableBits(list[i].depth)) << 32) | static_cast<uint64_t>(i));
  std::sort(quadOrder.begin(), quadOrder.end());

  overlayVertices.clear();
  for (uint64_t key : quadOrder) {
    const OverlayQuad& q = list[static_cast<size_t>(key & 0xffffffffu)];
    const bool flip = q.texture && q.texture->flippedY();
    const float v0 = flip ? 1.0f - q.uvMin.y : q.uvMin.y;
    const float v1 = flip ? 1.0f - q.uvMax.y : q.uvMax.y;
    // The position is the unrotated top-left corner, but rotation turns about the centre. With y
    // pointing down, a positive angle turns clockwise.
    const Vec2 half = q.size * 0.5f;
    const Vec2 centre = q.position + half;
    const Vec2 local[4] = {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
    const float uv[4][2] = {{q.uvMin.x, v0}, {q.uvMax.x, v0}, {q.uvMax.x, v1}, {q.uvMin.x, v1}};
    const float a = glm::radians(q.rotationDeg);
    const float c = std::cos(a), s = std::sin(a);
    for (int k = 0; k < 4; ++k) {
      const Vec2 p = q.rotationDeg == 0 ? centre + local[k]
                                        : centre + Vec2(local[k].x * c - local[k].y * s, local[k].x * s + local[k].y * c);
      overlayVertices.push_back(
          {p.x, p.y, uv[k][0], uv[k][1], q.color.r, q.color.g, q.color.b, q.color.a, q.greyscale ? 1.0f : 0.0f});
    }
  }

  screen.Bind();
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Alpha uses GL_ONE as source factor so an opaque target stays opaque: 0.5 over 1 gives 0.5 +
  // 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(overlay.id);
  // Pixels count rows from the top; so does GL in the screen image when it
  // is kept in the window's layout, else from the bottom.
  const float sx = 2.0f / static_cast<float>(width), sy = 2.0f / static_cast<float>(height);
  if (screen.topRowFirst()) {
    glUniform4f(overlay.pixelToClip, sx, sy, -1, -1);
  } else {
    glUniform4f(overlay.pixelToClip, sx, -sy, -1, 1);
  }
  glBindVertexArray(overlayVao);
  EnsureQuadIndices(overlayIbo, overlayIboQuads, static_cast<int>(list.size()));
  glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(overlayVertices.size() * sizeof(OverlayVertex)),
               overlayVertices.data(), GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0);

  // Only neighbours in sorted order are merged. Images A, B, A take three draws, since joining
  // both A quads would break the depth order.
  size_t start = 0;
  while (start < quadOrder.size()) {
    const OverlayQuad& first = list[static_cast<size_t>(quadOrder[start] & 0xffffffffu)];
    // Quads without a usable texture sample the white image, and so can share a batch.
    const GLuint tex = first.texture && first.texture->IsCreated() ? first.texture->glId() : white->glId();
    size_t end = start + 1;
    while (end < quadOrder.size()) {
      const OverlayQuad& q = list[static_cast<size_t>(quadOrder[end] & 0xffffffffu)];
      const GLuint t = q.texture && q.texture->IsCreated() ? q.texture->glId() : white->glId();
      if (t != tex || !SameClip(q.clip, first.clip)) break;
      ++end;
    }
    if (first.clip.z > 0) {
      glEnable(GL_SCISSOR_TEST);
      const int cx = static_cast<int>(std::floor(first.clip.x));
      const int cw = static_cast<int>(std::ceil(first.clip.z));
      // glScissor rejects negative sizes; a clip with no height becomes 0 and hides its quads.
      const int ch = static_cast<int>(std::ceil(std::max(first.clip.w, 0.0f)));
      const int top = static_cast<int>(std::floor(first.clip.y));
      // Scissor rows count from GL's first row. In a bottom-first image 600 high, a clip at top
      // 100 and 50 high starts at 600 - 100 - 50 = 450.
      const int cy = screen.topRowFirst() ? top : height - top - ch;
      glScissor(cx, cy, cw, ch);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, tex);
    // Six indices per quad, in sorted order: quads 2 to 4 draw 18 indices from byte 48.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((end - start) * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(start * 6 * sizeof(uint32_t)));
    ++building.drawCalls;
    start = end;
  }
  // Scissor and depth mask also limit glClear, so leaving them set would spoil later clears. Depth
  // test and face culling stay off on return.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

}  // namespace zw
