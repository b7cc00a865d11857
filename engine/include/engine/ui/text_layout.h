#pragma once
// Text layout: places parsed text items (see markup.h) as glyph quads in
// pixels, with line breaks, optional word wrap and alignment in a box. Used
// by labels and floating texts; it needs the glyph atlas but no drawing
// context, so layouts can be checked without a GPU.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/markup.h"

namespace zw {

enum class TextAlign : uint8_t { Left, Center, Right };
enum class TextVerticalAlign : uint8_t { Top, Middle, Bottom };

struct TextLayoutDef {
  // The box the text is aligned in, pixels; a side <= 0 aligns against the
  // text's own extent on that axis.
  float boxWidth = 0;
  float boxHeight = 0;
  TextAlign align = TextAlign::Left;
  TextVerticalAlign verticalAlign = TextVerticalAlign::Top;
  bool wrap = false;        // break lines at spaces to stay inside boxWidth
  float lineSpacing = 1;    // times the font's line height
  bool operator==(const TextLayoutDef&) const = default;
};

struct GlyphQuad {
  float x = 0, y = 0;  // top-left, pixels from the box's top-left
  int w = 0, h = 0;    // pixels (the same size in the atlas)
  int u = 0, v = 0;    // top-left in the atlas, pixels
  Color color;
  bool tinted = true;
};

struct TextExtent {
  float width = 0;   // the longest line
  float height = 0;  // from the first line's ascender to the last line's descender
  int lines = 0;
};

// Reused working lists, so a layout no longer than the last allocates nothing.
struct TextLayoutScratch {
  struct Line {
    size_t begin = 0, end = 0;  // item range (end excluded; breaks and wrapping spaces left out)
    float width = 0;
  };
  std::vector<Line> lines;
};

// Lays the items out into quads (cleared first) and returns the extent.
TextExtent LayoutText(const std::vector<TextItem>& items, GlyphAtlas& atlas, const TextLayoutDef& def,
                      std::vector<GlyphQuad>& quads, TextLayoutScratch& scratch);

// Markup text turned into quads, with the lists kept between builds.
class TextMesh {
 public:
  void Reserve(size_t items);
  // Parses and lays out the text with this atlas.
  const TextExtent& Build(std::string_view text, GlyphAtlas& atlas, const TextLayoutDef& def);
  const std::vector<GlyphQuad>& quads() const { return quads_; }
  const std::vector<TextItem>& items() const { return items_; }
  const TextExtent& extent() const { return extent_; }
  void Clear();

 private:
  std::vector<TextItem> items_;
  std::vector<GlyphQuad> quads_;
  TextLayoutScratch scratch_;
  TextExtent extent_;
};

}  // namespace zw
