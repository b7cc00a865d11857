/*
 * Rasterises glyphs and symbols on demand into one RGBA image and uploads it when it has changed.
 * Glyph() and Symbol() look in their maps first, then reserve room with Allocate(), copy coverage
 * with Blit() and remember the result. Both only mark the image dirty; texture() does the upload,
 * so it must be called after layout and before drawing.
 */
#include "engine/ui/glyph_atlas.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log.h"
#include "engine/render/texture.h"
#include "engine/ui/text_symbols.h"
#include "ui/font_face.h"

namespace zw {
namespace {

constexpr int kPadding = 1;  // empty pixels around every glyph

// Gives the smallest power of two not below v, and 1 for anything under 2.
int NextPow2(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}

}  // namespace

GlyphAtlas::GlyphAtlas(std::shared_ptr<FontFace> face, int pixelSize)
    : face_(std::move(face)), pixelSize_(std::clamp(pixelSize, 1, 512)) {
  // Room for about a dozen glyphs across and two rows, before limits: 32 px asks for 384 by 68 and
  // gets 512 by 128.
  width_ = std::clamp(NextPow2(pixelSize_ * 12), 256, kMaxSide);
  height_ = std::clamp(NextPow2(pixelSize_ * 2 + 4), 64, kMaxSide);
  // Transparent white, so filtering at glyph edges never darkens them.
  pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
  for (size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = pixels_[i + 1] = pixels_[i + 2] = 255;
    pixels_[i + 3] = 0;
  }
  if (face_) {
    face_->SetPixelSize(pixelSize_);
    const FT_Size_Metrics& m = face_->face->size->metrics;
    // FreeType gives these metrics in 64ths of a pixel; the descender is normally negative.
    ascender_ = static_cast<float>(m.ascender) / 64.0f;
    descender_ = static_cast<float>(m.descender) / 64.0f;
    lineHeight_ = static_cast<float>(m.height) / 64.0f;
  } else {
    // Without a font, typical proportions keep layout working: 20 px gives 16, -4 and 24.
    ascender_ = 0.8f * static_cast<float>(pixelSize_);
    descender_ = -0.2f * static_cast<float>(pixelSize_);
    lineHeight_ = 1.2f * static_cast<float>(pixelSize_);
  }
}

GlyphAtlas::~GlyphAtlas() = default;

// Packs left to right on shelves as high as their tallest item. In an empty atlas a 10 by 12 glyph
// reserves 11 by 13 and lands at (1, 1); the next starts at x = 12. Returns false when there is no
// room left.
bool GlyphAtlas::Allocate(int w, int h, int& x, int& y) {
  w += kPadding;
  h += kPadding;
  // The width never grows, so no amount of new rows would help here.
  if (w > width_) return false;
  if (shelfX_ + w > width_) {  // next shelf
    shelfY_ += shelfH_;
    shelfX_ = 0;
    shelfH_ = 0;
  }
  while (shelfY_ + h > height_) {
    if (height_ >= kMaxSide) return false;
    Grow();
  }
  x = shelfX_ + kPadding;
  y = shelfY_ + kPadding;
  shelfX_ += w;
  shelfH_ = std::max(shelfH_, h);
  return true;
}

// Positions in pixels stay valid, but texture coordinates depend on the height, so they must be
// worked out from the current height when drawing.
void GlyphAtlas::Grow() {
  // Same width, so the new rows simply follow the old ones.
  const size_t oldSize = pixels_.size();
  height_ = std::min(height_ * 2, kMaxSide);
  pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
  for (size_t i = oldSize; i < pixels_.size(); i += 4) {
    pixels_[i] = pixels_[i + 1] = pixels_[i + 2] = 255;
    pixels_[i + 3] = 0;
  }
  dirty_ = true;
}

// Only alpha is written; the colour stays white, so the quad's colour alone tints the glyph. The
// pitch is the source's step between rows, which may differ from w.
void GlyphAtlas::Blit(int x, int y, int w, int h, const uint8_t* alpha, int pitch) {
  for (int row = 0; row < h; ++row) {
    uint8_t* dst = &pixels_[(static_cast<size_t>(y + row) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    const uint8_t* src = alpha + static_cast<ptrdiff_t>(row) * pitch;
    for (int col = 0; col < w; ++col) dst[col * 4 + 3] = src[col];
  }
  dirty_ = true;
}

// Null means no font or a full atlas, and neither is stored in the map. Glyphs cached before the
// atlas filled up are still returned.
const GlyphInfo* GlyphAtlas::Glyph(uint32_t codepoint) {
  if (auto it = glyphs_.find(codepoint); it != glyphs_.end()) return &it->second;
  if (!face_ || full_) return nullptr;
  // Atlases of other sizes share this face and may have changed its size since.
  face_->SetPixelSize(pixelSize_);
  FT_Face f = face_->face;
  GlyphInfo info;
  // A character the font lacks gives index 0, which loads the font's own missing-glyph image.
  info.glyphIndex = FT_Get_Char_Index(f, codepoint);
  if (FT_Load_Glyph(f, info.glyphIndex, FT_LOAD_RENDER) != 0) {
    // A glyph FreeType cannot draw takes the room of a space.
    info.advance = std::round(0.3f * static_cast<float>(pixelSize_));
    return &glyphs_.emplace(codepoint, info).first->second;
  }
  FT_GlyphSlot g = f->glyph;
  FT_Bitmap& bm = g->bitmap;
  info.advance = static_cast<float>(g->advance.x) / 64.0f;
  info.left = g->bitmap_left;
  info.top = g->bitmap_top;
  const int w = static_cast<int>(bm.width);
  const int h = static_cast<int>(bm.rows);
  // Blank glyphs such as a space take no room in the image but keep their advance.
  if (w > 0 && h > 0) {
    int x = 0, y = 0;
    if (!Allocate(w, h, x, y)) {
      // From here on new glyphs are refused without trying, even small ones that might fit.
      full_ = true;
      if (!fullWarned_) {
        fullWarned_ = true;
        log::Warning("GlyphAtlas: the atlas of " + face_->path + " at " + std::to_string(pixelSize_) +
                     " px is full; further glyphs are not drawn");
      }
      return nullptr;
    }
    if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
      Blit(x, y, w, h, bm.buffer, bm.pitch);
    } else if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
      std::vector<uint8_t> expanded(static_cast<size_t>(w) * static_cast<size_t>(h));
      for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
          // One bit per pixel, highest bit first: column 10 is in byte 1 under mask 0x20.
          const uint8_t byte = bm.buffer[row * bm.pitch + col / 8];
          expanded[static_cast<size_t>(row * w + col)] = (byte & (0x80 >> (col % 8))) ? 255 : 0;
        }
      Blit(x, y, w, h, expanded.data(), w);
    }
    info.x = x;
    info.y = y;
    info.w = w;
    info.h = h;
  }
  return &glyphs_.emplace(codepoint, info).first->second;
}

const GlyphInfo* GlyphAtlas::Symbol(uint32_t key) {
  // Symbols have their own map, so a key may equal a codepoint without a clash.
  if (auto it = symbols_.find(key); it != symbols_.end()) return &it->second;
  if (full_) return nullptr;
  const SymbolRasteriser rasterise = FindTextSymbol(key);
  if (!rasterise) return nullptr;
  // Symbols draw with or without a font: they are the label's own images.
  SymbolBitmap b = rasterise(pixelSize_);
  int x = 0, y = 0;
  if (!Allocate(b.width, b.height, x, y)) {
    full_ = true;
    return nullptr;
  }
  Blit(x, y, b.width, b.height, b.alpha.data(), b.width);
  GlyphInfo info;
  info.x = x;
  info.y = y;
  info.w = b.width;
  info.h = b.height;
  info.left = b.left;
  info.top = b.top;
  info.advance = b.advance;
  return &symbols_.emplace(key, info).first->second;
}

float GlyphAtlas::Kerning(const GlyphInfo& left, const GlyphInfo& right) const {
  // Index 0 is the missing glyph, which has no meaningful kerning pair.
  if (!face_ || left.glyphIndex == 0 || right.glyphIndex == 0 || !FT_HAS_KERNING(face_->face)) return 0;
  face_->SetPixelSize(pixelSize_);
  FT_Vector delta{0, 0};
  if (FT_Get_Kerning(face_->face, left.glyphIndex, right.glyphIndex, FT_KERNING_DEFAULT, &delta) != 0) return 0;
  return static_cast<float>(delta.x) / 64.0f;
}

std::shared_ptr<const Texture> GlyphAtlas::texture() {
  if (!texture_) texture_ = std::make_shared<Texture>();
  if (dirty_ || !texture_->IsCreated()) {
    // The same size can be updated in place; after Grow() the texture has to be created anew.
    if (texture_->IsCreated() && texture_->width() == width_ && texture_->height() == height_) {
      texture_->Update(pixels_.data());
    } else {
      TextureDef def;
      def.linearFilter = true;
      def.repeat = false;
      texture_->CreateFromRGBA(width_, height_, pixels_.data(), def);
    }
    // Left dirty when creation fails, so the next call tries again.
    if (texture_->IsCreated()) dirty_ = false;
  }
  if (!texture_->IsCreated()) return nullptr;
  return texture_;
}

}  // namespace zw
