/*
 * Draws a widget's picture or plain colour, and loads textures by path when they are first needed.
 * Drawing runs through DrawBackground, which picks the image, then either fills the rectangle
 * directly or, for rounded corners with a skin at hand, lays a skin panel beneath it.
 */
#include "engine/ui/sprite.h"

#include <algorithm>

#include "engine/render/renderer.h"
#include "engine/ui/draw_context.h"
#include "engine/ui/skin.h"

namespace zw {

std::optional<SpriteShader> SpriteShaderFromName(std::string_view name) {
  if (name == kShaderTransparentColored) return SpriteShader::TransparentColored;
  if (name == kShaderTransparentGreyScale) return SpriteShader::TransparentGreyScale;
  return std::nullopt;
}

const char* SpriteShaderName(SpriteShader shader) {
  return shader == SpriteShader::TransparentGreyScale ? kShaderTransparentGreyScale : kShaderTransparentColored;
}

// A path is loaded once, and a failed load is not tried again until the path changes. The returned
// reference is to the slot's own member, so a later call with another path changes what it refers
// to.
const std::shared_ptr<const Texture>& TextureSlot::Get(const std::string& path) {
  if (path != path_) {
    path_ = path;
    tried_ = false;
    texture_.reset();
  }
  if (!tried_ && !path_.empty()) {
    // Loading needs the renderer; without one, try again later.
    if (Renderer* r = Renderer::Current(); r && r->ready()) {
      tried_ = true;
      texture_ = r->LoadTexture(path_);
    }
  }
  return texture_;
}

std::shared_ptr<const Texture> Sprite::mainTexture() {
  if (override_) return override_;
  return slot_.Get(texture);
}

void Sprite::DrawBackground(UiDrawContext& ctx, const UiFrame& frame, Color tint, TextureSlot* slot,
                            const std::string* imagePath, float sink) {
  if (!ctx.drawing()) return;
  const bool other = slot && imagePath && !imagePath->empty();
  const std::string& path = other ? *imagePath : texture;
  const std::shared_ptr<const Texture>& image = other ? slot->Get(path) : (override_ ? override_ : slot_.Get(path));
  // An image that is named but missing draws nothing (the renderer warned once).
  if (!image && !path.empty() && (other || !override_)) return;
  const Color c = WithAlpha(color * tint, frame.alpha);
  if (cornerRadius <= 0 || !ctx.skin) {
    ctx.Rect(frame.rect, c, image, uvRect, greyscale());
    return;
  }
  // Sinking trades shadow for position: with shadow 10 and sink 0.5 the sprite moves down 5 and
  // keeps a shadow of 5, so the shadow's lower reach stays put.
  const float drop = shadow * std::clamp(sink, 0.0f, 1.0f);
  UiRect r = frame.rect;
  r.y += drop;
  const float radius = cornerRadius * std::min(frame.scale.x, frame.scale.y);
  if (!image) {
    ctx.skin->Panel(ctx, r, c, radius, shadow - drop);
    return;
  }
  // A picture sits inside a rim of the sprite's colour, darkened.
  const Color rim{c.r * 0.45f, c.g * 0.45f, c.b * 0.45f, c.a};
  ctx.skin->Panel(ctx, r, rim, radius, shadow - drop);
  // The rim grows with the radius but is at least 3 wide; a radius of 20 gives 5.
  const float inset = std::max(3.0f, radius * 0.25f);
  ctx.Rect({r.x + inset, r.y + inset, r.w - 2 * inset, r.h - 2 * inset}, c, image, uvRect, greyscale());
}

void Sprite::Draw(UiDrawContext& ctx, const UiFrame& frame) { DrawBackground(ctx, frame, Color::White()); }

ZW_REGISTER_COMPONENT(Sprite);

}  // namespace zw
