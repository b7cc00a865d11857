#pragma once
// Sprite (also called Image): a textured widget, an image file under the
// assets folder tinted by the widget's colour, or a plain colour when it has
// no image.
//
//   { "type": "Sprite", "texture": "textures/level_1.png",
//     "shader": "Unlit/Transparent GreyScale", "size": [200, 120] }
//
// With a cornerRadius the sprite is drawn by the interface skin (skin.h): a
// rounded rectangle in its colour with a darker rim, an image inset inside
// that rim, and a soft drop shadow shadow units below it.
//
// The shader names the look: "Unlit/Transparent Colored" (the image times the
// colour) or "Unlit/Transparent GreyScale" (the same in shades of grey, by
// luminance), for example for a locked level's picture.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ui/widget.h"

namespace zw {

class Texture;
class UiDrawContext;

enum class SpriteShader : uint8_t { TransparentColored, TransparentGreyScale };

inline constexpr const char* kShaderTransparentColored = "Unlit/Transparent Colored";
inline constexpr const char* kShaderTransparentGreyScale = "Unlit/Transparent GreyScale";
// The shader of a name (as above), or none.
std::optional<SpriteShader> SpriteShaderFromName(std::string_view name);
const char* SpriteShaderName(SpriteShader shader);

// An image loaded from an asset path, reloaded when the path changes.
class TextureSlot {
 public:
  // The image for the path ("" or unloadable: null); loads through the renderer.
  const std::shared_ptr<const Texture>& Get(const std::string& path);

 private:
  std::string path_;
  bool tried_ = false;
  std::shared_ptr<const Texture> texture_;
};

class Sprite : public Widget {
 public:
  std::string texture;  // image under the assets folder; "" for a plain colour
  SpriteShader shader = SpriteShader::TransparentColored;
  Vec4 uvRect{0, 0, 1, 1};  // part of the image shown: min u, min v, max u, max v (v = 0 at the top)
  float cornerRadius = 0;   // design units; 0: a plain rectangle
  float shadow = 0;         // design units the drop shadow falls below a rounded sprite; 0: none

  bool greyscale() const { return shader == SpriteShader::TransparentGreyScale; }
  // Shows this image instead of the texture path (a render texture's image,
  // say); null goes back to the path.
  void SetTexture(std::shared_ptr<const Texture> image) { override_ = std::move(image); }
  // The image drawn now (null for a plain colour, or when it cannot be loaded).
  std::shared_ptr<const Texture> mainTexture();

  void Draw(UiDrawContext& ctx, const UiFrame& frame) override;

  static void Reflect(FieldBuilder<Sprite>& f) { ReflectSprite(f); }

 protected:
  template <class T>
  static void ReflectSprite(FieldBuilder<T>& f) {
    ReflectWidget(f);
    f.Field("texture", static_cast<std::string T::*>(&Sprite::texture))
        .Enum("shader", static_cast<SpriteShader T::*>(&Sprite::shader),
              {{kShaderTransparentColored, SpriteShader::TransparentColored},
               {kShaderTransparentGreyScale, SpriteShader::TransparentGreyScale}})
        .Field("uvRect", static_cast<Vec4 T::*>(&Sprite::uvRect))
        .Field("cornerRadius", static_cast<float T::*>(&Sprite::cornerRadius))
        .Field("shadow", static_cast<float T::*>(&Sprite::shadow));
  }
  // Draws the sprite's rectangle with a tint and, when imagePath is not
  // empty, the image of that slot instead of the sprite's own (the state
  // looks of buttons).
  // sink moves a rounded sprite down by that share of its shadow (a pressed
  // button) and shortens the shadow to match.
  void DrawBackground(UiDrawContext& ctx, const UiFrame& frame, Color tint, TextureSlot* slot = nullptr,
                      const std::string* imagePath = nullptr, float sink = 0);

 private:
  std::shared_ptr<const Texture> override_;
  TextureSlot slot_;
};

using Image = Sprite;

// Colour helpers for tints.
inline Color operator*(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
inline Color WithAlpha(Color c, float alphaFactor) { return {c.r, c.g, c.b, c.a * alphaFactor}; }

}  // namespace zw
