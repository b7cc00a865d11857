/*
 * Places parsed text as glyph rectangles inside a box. BreakLines first divides the items into
 * lines and measures them, then LayoutText aligns each line and emits one quad per visible glyph,
 * using the same advances and kerning so that measured and drawn widths agree. TextMesh runs
 * parsing and layout in order and keeps the buffers between builds, so repeated builds can reuse
 * their memory.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>
#include <cmath>

namespace zw {
namespace {

const GlyphInfo* InfoFor(const TextItem& item, GlyphAtlas& atlas) {
  switch (item.kind) {
    case TextItem::Kind::Glyph: return atlas.Glyph(item.code);
    case TextItem::Kind::Symbol: return atlas.Symbol(item.code);
    case TextItem::Kind::LineBreak: return nullptr;
  }
  return nullptr;
}

bool IsSpace(const TextItem& item) { return item.kind == TextItem::Kind::Glyph && item.code == ' '; }

// Splits the items into lines (explicit breaks, and wrapping at spaces).
void BreakLines(const std::vector<TextItem>& items, GlyphAtlas& atlas, const TextLayoutDef& def,
                std::vector<TextLayoutScratch::Line>& lines) {
  lines.clear();
  const bool wrap = def.wrap && def.boxWidth > 0;
  TextLayoutScratch::Line line;
  float pen = 0;
  const GlyphInfo* previous = nullptr;
  size_t lastSpace = SIZE_MAX;  // index of the last space on this line
  float widthBeforeSpace = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const TextItem& item = items[i];
    if (item.kind == TextItem::Kind::LineBreak) {
      // A line's end is exclusive, so the break item itself belongs to no line.
      line.end = i;
      line.width = pen;
      lines.push_back(line);
      line = {};
      line.begin = i + 1;
      pen = 0;
      previous = nullptr;
      lastSpace = SIZE_MAX;
      continue;
    }
    const GlyphInfo* g = InfoFor(item, atlas);
    if (!g) continue;
    float advance = g->advance;
    if (previous) advance += atlas.Kerning(*previous, *g);
    // A line keeps at least one item even if that is wider than the box, which guarantees
    // progress. Spaces never cause a wrap; they may hang over the edge.
    if (wrap && pen + advance > def.boxWidth && i > line.begin && !IsSpace(item)) {
      if (lastSpace != SIZE_MAX) {
        // Break at the last space; the text after it starts the next line.
        line.end = lastSpace;
        // The space is dropped from both lines. With a box of 50 and every advance 10, "abc def"
        // overflows at 'e': the first line is "abc" with width 30, and 'd' is measured again at
        // pen 10 before 'e' is added.
        line.width = widthBeforeSpace;
        lines.push_back(line);
        line = {};
        line.begin = lastSpace + 1;
        lastSpace = SIZE_MAX;
        // Measure again what moved to the new line.
        pen = 0;
        previous = nullptr;
        for (size_t k = line.begin; k < i; ++k) {
          const GlyphInfo* gk = InfoFor(items[k], atlas);
          if (!gk) continue;
          pen += gk->advance + (previous ? atlas.Kerning(*previous, *gk) : 0);
          previous = gk;
        }
        // Kerning depends on the neighbour, so the current glyph's advance is worked out again for
        // its new place.
        advance = g->advance + (previous ? atlas.Kerning(*previous, *g) : 0);
      } else {
        // One word longer than the box: break inside it.
        line.end = i;
        line.width = pen;
        lines.push_back(line);
        line = {};
        line.begin = i;
        pen = 0;
        previous = nullptr;
        advance = g->advance;
      }
    }
    if (IsSpace(item)) {
      lastSpace = i;
      // Taken before the space's own advance is added, so a line broken here has no trailing blank
      // in its width.
      widthBeforeSpace = pen;
    }
    pen += advance;
    previous = g;
  }
  // The last line is added even when empty, so text ending in a line break counts one more line.
  line.end = items.size();
  line.width = pen;
  lines.push_back(line);
}

}  // namespace

TextExtent LayoutText(const std::vector<TextItem>& items, GlyphAtlas& atlas, const TextLayoutDef& def,
                      std::vector<GlyphQuad>& quads, TextLayoutScratch& scratch) {
  quads.clear();
  TextExtent extent;
  if (items.empty()) return extent;
  BreakLines(items, atlas, def, scratch.lines);

  const float lineStep = std::round(atlas.lineHeight() * def.lineSpacing);
  extent.lines = static_cast<int>(scratch.lines.size());
  for (const auto& l : scratch.lines) extent.width = std::max(extent.width, l.width);
  // The first line needs the full ascent and descent, and each further line adds one step. The
  // descender is negative below the baseline: two lines with step 30, ascender 20 and descender -6
  // are 30 + 26 = 56 high.
  extent.height = static_cast<float>(extent.lines - 1) * lineStep + (atlas.ascender() - atlas.descender());

  // Without a box size the text's own extent stands in, so lines align against the widest one and
  // the top stays at 0.
  const float boxW = def.boxWidth > 0 ? def.boxWidth : extent.width;
  const float boxH = def.boxHeight > 0 ? def.boxHeight : extent.height;
  float top = 0;
  if (def.verticalAlign == TextVerticalAlign::Middle) top = (boxH - extent.height) * 0.5f;
  else if (def.verticalAlign == TextVerticalAlign::Bottom) top = boxH - extent.height;

  for (size_t li = 0; li < scratch.lines.size(); ++li) {
    const auto& line = scratch.lines[li];
    float x = 0;
    if (def.align == TextAlign::Center) x = (boxW - line.width) * 0.5f;
    else if (def.align == TextAlign::Right) x = boxW - line.width;
    // Whole pixels, so every glyph lands on the screen's pixel grid.
    float pen = std::round(x);
    // The first baseline and the line step are both rounded, so every baseline falls on a whole
    // pixel.
    const float baseline = std::round(top + atlas.ascender()) + static_cast<float>(li) * lineStep;
    const GlyphInfo* previous = nullptr;
    for (size_t i = line.begin; i < line.end; ++i) {
      const TextItem& item = items[i];
      const GlyphInfo* g = InfoFor(item, atlas);
      if (!g) continue;
      if (previous) pen += atlas.Kerning(*previous, *g);
      // A glyph without an area, such as a space, moves the pen but makes no quad.
      if (g->w > 0 && g->h > 0) {
        GlyphQuad q;
        q.x = std::round(pen) + static_cast<float>(g->left);
        // Here y grows downwards while the glyph's top is measured up from the baseline, hence the
        // subtraction.
        q.y = baseline - static_cast<float>(g->top);
        q.w = g->w;
        q.h = g->h;
        q.u = g->x;
        q.v = g->y;
        q.color = item.color;
        q.tinted = item.tinted;
        quads.push_back(q);
      }
      // The pen keeps its fraction and only the quad's position is rounded, so rounding errors do
      // not add up along the line.
      pen += g->advance;
      previous = g;
    }
  }
  return extent;
}

void TextMesh::Reserve(size_t items) {
  items_.reserve(items);
  // An item makes at most one quad, so the same count is enough for both.
  quads_.reserve(items);
  scratch_.lines.reserve(4);
}

// The returned extent is the member itself, so the next Build or Clear changes it.
const TextExtent& TextMesh::Build(std::string_view text, GlyphAtlas& atlas, const TextLayoutDef& def) {
  ParseMarkup(text, items_);
  extent_ = LayoutText(items_, atlas, def, quads_, scratch_);
  return extent_;
}

void TextMesh::Clear() {
  items_.clear();
  quads_.clear();
  extent_ = {};
}

}  // namespace zw
