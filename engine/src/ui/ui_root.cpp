/*
 * Maps between screen pixels and the design units that widgets are laid out in, and keeps the
 * interface module's list of roots up to date. The scale is worked out afresh from the platform's
 * screen size on each call, so a resize needs no notice.
 */
#include "engine/ui/ui_root.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/platform.h"
#include "engine/ui/ui_system.h"

namespace zw {
namespace {
uint64_t g_enableCounter = 0;
}

float UIRoot::ScaleFor(int screenWidth, int screenHeight, int designWidth, int designHeight) {
  // A scale of 1 for empty sizes keeps the divisions by scale() defined.
  if (screenWidth <= 0 || screenHeight <= 0 || designWidth <= 0 || designHeight <= 0) return 1;
  const float screenShort = static_cast<float>(std::min(screenWidth, screenHeight));
  const float screenLong = static_cast<float>(std::max(screenWidth, screenHeight));
  const float designShort = static_cast<float>(std::min(designWidth, designHeight));
  const float designLong = static_cast<float>(std::max(designWidth, designHeight));
  // Short is matched with short and long with long, so rotating the screen keeps the scale. A 2400
  // by 1080 screen with a 1280 by 720 design gives min(1.5, 1.875) = 1.5 and a canvas of 1600 by
  // 720.
  return std::min(screenShort / designShort, screenLong / designLong);
}

Vec2 UIRoot::screenSize() const {
  const Platform& p = Platform::Get();
  return {static_cast<float>(p.screenWidth()), static_cast<float>(p.screenHeight())};
}

float UIRoot::scale() const {
  const Vec2 s = screenSize();
  return ScaleFor(static_cast<int>(s.x), static_cast<int>(s.y), designWidth, designHeight);
}

Vec2 UIRoot::canvasSize() const { return screenSize() / scale(); }

UiFrame UIRoot::frame() const {
  UiFrame f;
  const Vec2 c = canvasSize();
  f.rect = {0, 0, c.x, c.y};
  return f;
}

Vec2 UIRoot::ScreenToDesign(Vec2 pixel) const { return pixel / scale(); }
Vec2 UIRoot::DesignToScreen(Vec2 design) const { return design * scale(); }

UIRoot* UIRoot::Of(const GameObject& object) { return object.GetComponentInParent<UIRoot>(); }

void UIRoot::OnEnable() {
  // Enabling a root again gives it a higher number, which puts it above others of equal depth.
  enableOrder_ = ++g_enableCounter;
  if (UiSystem* ui = UiSystem::Current()) ui->AddRoot(this);
}

void UIRoot::OnDisable() {
  if (UiSystem* ui = UiSystem::Current()) ui->RemoveRoot(this);
}

UIRoot::~UIRoot() {
  // The module holds plain pointers, so none may outlive the root; removing one that is no longer
  // listed does nothing.
  if (UiSystem* ui = UiSystem::Current()) ui->RemoveRoot(this);
}

ZW_REGISTER_COMPONENT(UIRoot);

}  // namespace zw
