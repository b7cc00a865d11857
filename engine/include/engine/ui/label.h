#pragma once
// Label: a text widget. The text uses the inline markup of markup.h
// ("[FFFF00]" colours, "[-]", "[c]"..."[/c]", ":*" star, ":#" lock); the
// label's colour tints every part that is not inside [c]...[/c] (its alpha
// fades all of it).
//
//   { "type": "Label", "text": "Score 0", "color": [1, 1, 1, 1], "fontSize": 36,
//     "bold": true, "anchor": "TopLeft", "offset": [24, 16], "align": "Left" }
//
// Size: a label with a size of 0 on an axis (the default) takes its text's
// extent on that axis; with a size, the text is aligned in that box and the
// overflow rule applies (Overflow: drawn past the box; Shrink: the font gets
// smaller until the text fits; Clip: cut at the box's edges). "wrap" breaks
// lines at spaces to fit the box's width; "\n" always breaks a line.
//
// The glyphs are rasterised at the pixel size the label is shown at (font
// size x interface scale x transform scale), so text stays sharp at any
// scale. The text is laid out again only when the text, the size or a layout
// field changed; an unchanged label costs no allocation per frame.
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/glyph_atlas.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/widget.h"

namespace zw {

enum class TextOverflow : uint8_t { Overflow, Shrink, Clip };

class Label : public Widget {
 public:
  Label();

  // The longest text a scene file may give a label.
  static constexpr size_t kMaxSceneTextBytes = 10000;

  float fontSize = 32;  // design units (the em size)
  bool bold = false;
  TextAlign align = TextAlign::Center;
  TextVerticalAlign verticalAlign = TextVerticalAlign::Middle;
  TextOverflow overflow = TextOverflow::Overflow;
  bool wrap = false;
  float lineSpacing = 1;
  // A drop shadow under the text (alpha 0: none), offset in design units.
  Color shadowColor{0, 0, 0, 0};
  Vec2 shadowOffset{2, 2};

  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  // Copies into the label's own buffer (no allocation once it is big enough).
  void SetText(std::string_view text) { text_.assign(text.data(), text.size()); }
  void SetText(const char* text) { text_.assign(text ? text : ""); }

  // ---- after layout (Prepare runs it; the interface module calls it every frame)
  const TextMesh& mesh() const { return mesh_; }
  // Pixel size of the glyphs drawn (smaller than asked when shrunk); 0 before layout.
  int pixelSize() const { return builtPixelSize_; }
  // The text's extent in design units.
  Vec2 textSize() const;
  // How often the text was laid out (tests check that unchanged labels are not).
  int layoutCount() const { return layoutCount_; }
  // The font file used (the root's regular or bold font).
  const std::string& fontPath() const;
  // Lays the text out now for a scale (screen pixels per design unit).
  void Prepare(float pixelsPerUnit) override;

  Vec2 ResolvedSize() const override;
  void Draw(UiDrawContext& ctx, const UiFrame& frame) override;

  static void Reflect(FieldBuilder<Label>& f);

 private:
  std::string text_;
  // What the current layout was made from.
  std::string builtText_;
  std::string builtFont_;
  int builtRequested_ = 0;
  int builtPixelSize_ = 0;
  float builtBoxW_ = -1, builtBoxH_ = -1;
  TextLayoutDef builtDef_;
  TextOverflow builtOverflow_ = TextOverflow::Overflow;
  bool built_ = false;
  float pixelsPerUnit_ = 1;
  std::shared_ptr<GlyphAtlas> atlas_;
  TextMesh mesh_;
  int layoutCount_ = 0;
};

}  // namespace zw
