#pragma once
// UIRoot: the top of an interface tree (put it on the interface camera's
// object). The widgets below it are laid out in design units and drawn over
// the 3D picture through the renderer's overlay quads.
//
// Scaling: the screen shows the design canvas at one scale, screen pixels
// per design unit,
//     scale = min(short screen side / short design side,
//                 long screen side / long design side),
// so the design's short side (720 of 1280x720) maps to the screen's short
// side in landscape and in portrait alike, and the design's long side always
// fits too. The canvas then covers the whole screen: screen size / scale
// design units (1280x720 at 1280x720; 720x1280 at 720x1280 portrait;
// 1280x960 at 1024x768). Anchors put widgets on the edges of that canvas.
//
//   { "type": "UIRoot", "designWidth": 1280, "designHeight": 720, "depth": 0 }
#include <string>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/registry.h"
#include "engine/ui/font_cache.h"
#include "engine/ui/widget.h"

namespace zw {

class UIRoot : public Component {
 public:
  int designWidth = 1280;
  int designHeight = 720;
  // Roots with a higher depth are drawn over those with a lower one (and take
  // presses first).
  int depth = 0;
  // Font files of the labels below this root.
  std::string fontPath = kDefaultFontPath;
  std::string boldFontPath = kDefaultBoldFontPath;

  // Screen pixels per design unit for a screen and design size (see above).
  static float ScaleFor(int screenWidth, int screenHeight, int designWidth, int designHeight);
  float scale() const;
  // The screen size in pixels (the platform's) and in design units.
  Vec2 screenSize() const;
  Vec2 canvasSize() const;
  // The frame of the root's own object: the whole canvas.
  UiFrame frame() const;
  Vec2 ScreenToDesign(Vec2 pixel) const;
  Vec2 DesignToScreen(Vec2 design) const;

  // The root above or on an object, or nullptr.
  static UIRoot* Of(const GameObject& object);

  void OnEnable() override;
  void OnDisable() override;
  ~UIRoot() override;

  static void Reflect(FieldBuilder<UIRoot>& f) {
    f.Field("designWidth", &UIRoot::designWidth)
        .Field("designHeight", &UIRoot::designHeight)
        .Field("depth", &UIRoot::depth)
        .Field("fontPath", &UIRoot::fontPath)
        .Field("boldFontPath", &UIRoot::boldFontPath);
  }

  // Order in which roots were enabled (ties of depth keep it).
  uint64_t enableOrder() const { return enableOrder_; }

 private:
  uint64_t enableOrder_ = 0;
};

}  // namespace zw
