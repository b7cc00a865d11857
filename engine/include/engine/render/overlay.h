#pragma once
// Screen-space quads drawn over the 3D image (the interface toolkit's
// drawing primitive). See Renderer::SubmitOverlayQuad.
#include <memory>

#include "engine/math.h"
#include "engine/render/texture.h"

namespace zw {

struct OverlayQuad {
  // Rectangle in screen pixels: top-left corner and size, y running down.
  Vec2 position{0, 0};
  Vec2 size{0, 0};
  // Texture coordinates of the top-left and bottom-right corners (v = 0 is
  // the top of the image, whichever way the texture stores its rows).
  Vec2 uvMin{0, 0};
  Vec2 uvMax{1, 1};
  // Multiplies the texture (or is the colour when there is no texture).
  Vec4 color{1, 1, 1, 1};
  std::shared_ptr<const Texture> texture;  // null: plain colour
  // Quads with a lower depth are drawn first (higher ones cover them);
  // equal depths keep the order of submission.
  float depth = 0;
  // Turned about the rectangle's centre, degrees clockwise on screen.
  float rotationDeg = 0;
  // Shown in shades of grey (after the colour is applied).
  bool greyscale = false;
  // Clip rectangle in screen pixels (x, y from the top-left, w, h); w <= 0: no clipping.
  Vec4 clip{0, 0, 0, 0};
};
inline OverlayQuad DefaultOverlayQuad() { return {}; }

}  // namespace zw
