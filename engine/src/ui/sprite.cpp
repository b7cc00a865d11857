/*
 * Draws a tinted image or plain rectangle, loading its texture on first use. DrawBackground
 * chooses between an override texture, the sprite's own path and an image passed in by the caller
 * with its own slot; both path cases go through TextureSlot, which caches one texture per slot.
 */
#include "engine/ui/sprite.h"

#include "engine/render/renderer.h"
#include "engine/ui/draw_context.h"

namespace zw {

std::optional<SpriteShader> SpriteShaderFromName(std::string_view name) {
  if (name == kShaderTransparentColored) return SpriteShader::TransparentColored;
  if (name == kShaderTransparentGreyScale) return SpriteShader::TransparentGreyScale;
  return std::nullopt;
}

const char* SpriteShaderName(SpriteShader shader) {
  return shader == SpriteShader::TransparentGreyScale ? kShaderTransparentGreyScale : kShaderTransparentColored;
}

// The returned reference is to the slot's own pointer, so a later call with another path changes
// what it refers to.
const std::shared_ptr<const Texture>& TextureSlot::Get(const std::string& path) {
  if (path != path_) {
    path_ = path;
    tried_ = false;
    texture_.reset();
  }
  if (!tried_ && !path_.empty()) {
    // Loading needs the renderer; without one, try again later.
    if (Renderer* r = Renderer::Current(); r && r->ready()) {
      // Set before the result is known, so a failed load is not repeated on every draw; only a new
      // path allows another attempt.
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
                            const std::string* imagePath) {
  if (!ctx.drawing()) return;
  // The caller's image counts only with both a slot and a non-empty path, and it then takes
  // precedence over the override texture too.
  const bool other = slot && imagePath && !imagePath->empty();
  const std::string& path = other ? *imagePath : texture;
  const std::shared_ptr<const Texture>& image = other ? slot->Get(path) : (override_ ? override_ : slot_.Get(path));
  // An image that is named but missing draws nothing (the renderer warned once).
  if (!image && !path.empty() && (other || !override_)) return;
  const Color c = WithAlpha(color * tint, frame.alpha);
  ctx.Rect(frame.rect, c, image, uvRect, greyscale());
}

void Sprite::Draw(UiDrawContext& ctx, const UiFrame& frame) { DrawBackground(ctx, frame, Color::White()); }

ZW_REGISTER_COMPONENT(Sprite);

}  // namespace zw
