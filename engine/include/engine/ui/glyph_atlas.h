#pragma once
// A glyph atlas: the glyphs of one font at one pixel size, rasterised by
// FreeType on first use into one RGBA image (white, with the coverage in
// alpha, so a quad's colour tints it), together with the label symbols the
// game registered (text_symbols.h). Text drawn with glyphs of
// the size it is shown at is sharp at every interface scale.
//
// The image lives in memory; texture() uploads it when a drawing context
// exists. Glyph positions are kept in atlas pixels, so growing the image
// (when it is full) leaves every stored glyph where it was.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/ui/markup.h"

namespace zw {

class Texture;
struct FontFace;  // engine/src/ui/font_face.h

struct GlyphInfo {
  // Rectangle in the atlas, pixels from the top-left; w or h 0: nothing to draw.
  int x = 0, y = 0, w = 0, h = 0;
  // Bitmap position from the pen: left offset, and the top's height above the baseline.
  int left = 0, top = 0;
  float advance = 0;        // pixels to the next pen position
  uint32_t glyphIndex = 0;  // the font's glyph number (0 for symbols and missing glyphs)
};

class GlyphAtlas {
 public:
  // The face may be null (no font): every glyph then reads as missing.
  GlyphAtlas(std::shared_ptr<FontFace> face, int pixelSize);
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  int pixelSize() const { return pixelSize_; }
  bool hasFont() const { return face_ != nullptr; }
  // Vertical metrics in pixels: ascender above the baseline, descender below
  // it (negative), and the distance from one baseline to the next.
  float ascender() const { return ascender_; }
  float descender() const { return descender_; }
  float lineHeight() const { return lineHeight_; }

  // The glyph of a code point, rasterised on first use; nullptr when there is
  // no font or the atlas is full.
  const GlyphInfo* Glyph(uint32_t codepoint);
  const GlyphInfo* Symbol(uint32_t key);
  // Extra advance between two glyphs (0 when the font has no kerning).
  float Kerning(const GlyphInfo& left, const GlyphInfo& right) const;

  // The image: width * height RGBA pixels, rows from the top.
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  // Alpha of one pixel (tests).
  uint8_t AlphaAt(int x, int y) const { return pixels_[(static_cast<size_t>(y) * width_ + x) * 4 + 3]; }
  int glyphCount() const { return static_cast<int>(glyphs_.size() + symbols_.size()); }

  // The image on the GPU, uploaded (again) when it changed; nullptr without a
  // drawing context.
  std::shared_ptr<const Texture> texture();

  // Frame of last use (the font cache drops atlases unused for a while).
  void Touch(uint64_t frame) { lastUse_ = frame; }
  uint64_t lastUse() const { return lastUse_; }

  static constexpr int kMaxSide = 4096;

 private:
  // Reserves a w x h cell; false when the atlas cannot grow any further.
  bool Allocate(int w, int h, int& x, int& y);
  void Grow();
  void Blit(int x, int y, int w, int h, const uint8_t* alpha, int pitch);

  std::shared_ptr<FontFace> face_;
  int pixelSize_;
  float ascender_ = 0, descender_ = 0, lineHeight_ = 0;
  std::unordered_map<uint32_t, GlyphInfo> glyphs_;
  std::unordered_map<uint32_t, GlyphInfo> symbols_;
  std::vector<uint8_t> pixels_;
  int width_ = 0, height_ = 0;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;  // shelf packing
  bool full_ = false;
  bool dirty_ = true;
  bool fullWarned_ = false;
  std::shared_ptr<Texture> texture_;
  uint64_t lastUse_ = 0;
};

}  // namespace zw
