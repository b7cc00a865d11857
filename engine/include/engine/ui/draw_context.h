#pragma once
// What a widget draws with: converts design-unit rectangles to screen pixels
// and hands overlay quads to the renderer in the order they are drawn.
#include <cstdint>
#include <memory>

#include "engine/math.h"
#include "engine/render/overlay.h"
#include "engine/ui/ui_rect.h"

namespace zw {

class FontCache;
class Renderer;
class Texture;
class UIRoot;
class UiSkin;

class UiDrawContext {
 public:
  float scale = 1;              // screen pixels per design unit
  float overlayDepth = 0;       // every quad of this root gets it (order is submission order)
  Renderer* renderer = nullptr; // null or not ready: nothing is drawn
  FontCache* fonts = nullptr;
  UiSkin* skin = nullptr;       // rounded panels and icons; null: flat rectangles
  const UIRoot* root = nullptr;
  uint64_t frame = 0;
  int quads = 0;                // quads handed over so far
  // Where the widget being drawn may draw (design units), or nullptr: set
  // per widget from its frame; every quad is clipped to it.
  const UiRect* clip = nullptr;

  bool drawing() const;
  // A rectangle in design units: a texture (uv: min x, min y, max x, max y;
  // v = 0 at the top of the image) tinted by color, or a plain colour. With
  // greyscale the tinted result is shown in shades of grey (its luminance).
  void Rect(const UiRect& design, Color color, const std::shared_ptr<const Texture>& texture = nullptr,
            Vec4 uv = {0, 0, 1, 1}, bool greyscale = false, const Vec4* clipPixels = nullptr);
  // A quad already in screen pixels (its depth is set here).
  void PixelQuad(OverlayQuad& quad);
  UiRect ToPixels(const UiRect& design) const { return design.Scaled(scale); }
};

}  // namespace zw
