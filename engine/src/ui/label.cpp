/*
 * Lays out a text into glyph quads and draws them with an optional shadow. Prepare does the costly
 * work and remembers each input it used, so it returns early while nothing has changed; Draw,
 * textSize and ResolvedSize only read its result and need it to have run first. Layout is done in
 * whole pixels, and sizes are handed back in design units.
 */
#include "engine/ui/label.h"

#include <algorithm>
#include <cmath>

#include "engine/render/overlay.h"
#include "engine/ui/draw_context.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_system.h"
#include "ui/glyph_quad.h"

namespace zw {

Label::Label() {
  // Zero on an axis lets the text decide: Prepare sets no box there and ResolvedSize fills in the
  // measured extent.
  size = {0, 0};
  mesh_.Reserve(32);
  builtText_.reserve(32);
}

void Label::Reflect(FieldBuilder<Label>& f) {
  ReflectWidget(f);
  f.Field("text", &Label::text_)
      .MaxLength(kMaxSceneTextBytes)
      .Field("fontSize", &Label::fontSize)
      .Field("bold", &Label::bold)
      .Enum("align", &Label::align,
            {{"Left", TextAlign::Left}, {"Center", TextAlign::Center}, {"Centre", TextAlign::Center},
             {"Right", TextAlign::Right}})
      .Enum("verticalAlign", &Label::verticalAlign,
            {{"Top", TextVerticalAlign::Top}, {"Middle", TextVerticalAlign::Middle},
             {"Bottom", TextVerticalAlign::Bottom}})
      .Enum("overflow", &Label::overflow,
            {{"Overflow", TextOverflow::Overflow}, {"Shrink", TextOverflow::Shrink}, {"Clip", TextOverflow::Clip}})
      .Field("wrap", &Label::wrap)
      .Field("lineSpacing", &Label::lineSpacing)
      .Field("shadowColor", &Label::shadowColor)
      .Field("shadowOffset", &Label::shadowOffset);
}

const std::string& Label::fontPath() const {
  // The result is a reference, so the fallback paths need storage that outlives the call.
  static const std::string regular = kDefaultFontPath;
  static const std::string boldFont = kDefaultBoldFontPath;
  if (const UIRoot* r = UIRoot::Of(gameObject())) return bold ? r->boldFontPath : r->fontPath;
  return bold ? boldFont : regular;
}

void Label::Prepare(float pixelsPerUnit) {
  // The negated test also catches a value that is not a number. It keeps textSize from dividing by
  // zero.
  if (!(pixelsPerUnit > 0)) pixelsPerUnit = 1;
  pixelsPerUnit_ = pixelsPerUnit;
  const int requested = std::clamp(static_cast<int>(std::lround(fontSize * pixelsPerUnit)), 1, FontCache::kMaxPixelSize);
  const float boxW = size.x > 0 ? std::round(size.x * pixelsPerUnit) : 0;
  const float boxH = size.y > 0 ? std::round(size.y * pixelsPerUnit) : 0;
  TextLayoutDef def;
  def.boxWidth = boxW;
  def.boxHeight = boxH;
  def.align = align;
  def.verticalAlign = verticalAlign;
  def.wrap = wrap;
  def.lineSpacing = lineSpacing;
  const std::string& font = fontPath();
  // Compares the requested size, not the one Shrink arrived at. If 40 was shrunk to 30, comparing
  // with 30 would lay the label out again on every call.
  if (built_ && requested == builtRequested_ && boxW == builtBoxW_ && boxH == builtBoxH_ && def == builtDef_ &&
      overflow == builtOverflow_ && text_ == builtText_ && font == builtFont_)
    return;

  // Leaving here records nothing as built, so the next Prepare tries again.
  UiSystem* ui = UiSystem::Current();
  if (!ui) return;  // no interface module: nothing to lay out with
  FontCache& fonts = ui->fonts();
  // A new atlas only when the size or font changed, so changing text costs no look-up.
  if (!atlas_ || builtPixelSize_ != requested || font != builtFont_) atlas_ = fonts.Atlas(font, requested);
  mesh_.Build(text_, *atlas_, def);
  int pixelSize = requested;
  if (overflow == TextOverflow::Shrink && (boxW > 0 || boxH > 0)) {
    // Smaller glyphs until the text fits (a few tries: sizes do not scale exactly).
    for (int attempt = 0; attempt < 6 && pixelSize > 1; ++attempt) {
      const TextExtent& e = mesh_.extent();
      // Half a pixel of tolerance keeps rounding in the box or the measured text from costing
      // another try.
      const bool fitsW = boxW <= 0 || e.width <= boxW + 0.5f;
      const bool fitsH = boxH <= 0 || e.height <= boxH + 0.5f;
      if (fitsW && fitsH) break;
      // The axis that overflows most decides. Text 200 wide at size 40 in a box of 150 gives 0.75,
      // so size 30 is tried next.
      float factor = 1;
      if (!fitsW) factor = std::min(factor, boxW / e.width);
      if (!fitsH) factor = std::min(factor, boxH / e.height);
      int next = static_cast<int>(std::floor(static_cast<float>(pixelSize) * factor));
      // Makes sure each try is smaller than the last, by a sixteenth but at least one pixel.
      if (next >= pixelSize) next = pixelSize - std::max(1, pixelSize / 16);
      pixelSize = std::max(1, next);
      atlas_ = fonts.Atlas(font, pixelSize);
      mesh_.Build(text_, *atlas_, def);
    }
  }
  builtText_.assign(text_);
  if (font != builtFont_) builtFont_ = font;
  builtRequested_ = requested;
  // Kept apart from the requested size: after a shrink, atlas_ holds the smaller glyphs, and the
  // next layout must see the difference to fetch the requested size again.
  builtPixelSize_ = pixelSize;
  builtBoxW_ = boxW;
  builtBoxH_ = boxH;
  builtDef_ = def;
  builtOverflow_ = overflow;
  built_ = true;
  ++layoutCount_;
}

Vec2 Label::textSize() const {
  const TextExtent& e = mesh_.extent();
  return {e.width / pixelsPerUnit_, e.height / pixelsPerUnit_};
}

Vec2 Label::ResolvedSize() const {
  // Each axis is resolved by itself, so a label can have a fixed width and a height that follows
  // its wrapped text.
  Vec2 s = size;
  if (s.x <= 0 || s.y <= 0) {
    const Vec2 t = textSize();
    if (s.x <= 0) s.x = t.x;
    if (s.y <= 0) s.y = t.y;
  }
  return s;
}

void Label::Draw(UiDrawContext& ctx, const UiFrame& frame) {
  if (!ctx.drawing() || !atlas_ || mesh_.quads().empty()) return;
  std::shared_ptr<const Texture> tex = atlas_->texture();
  if (!tex) return;
  atlas_->Touch(ctx.frame);
  const UiRect px = ctx.ToPixels(frame.rect);
  const Vec2 origin{std::round(px.x), std::round(px.y)};
  // Only Clip passes the label's rectangle; Overflow and Shrink pass zeros, so text that still
  // does not fit after shrinking runs over the box.
  const Vec4 clip = overflow == TextOverflow::Clip ? Vec4(px.x, px.y, px.w, px.h) : Vec4(0, 0, 0, 0);
  const float invW = 1.0f / static_cast<float>(atlas_->width());
  const float invH = 1.0f / static_cast<float>(atlas_->height());
  const float fade = color.a * frame.alpha;
  if (fade <= 0) return;

  OverlayQuad q;
  q.texture = std::move(tex);
  q.clip = clip;
  const auto submit = [&](const GlyphQuad& g, Vec2 at, Vec4 c) {
    PlaceGlyph(q, g, at, invW, invH);
    q.color = c;
    ctx.PixelQuad(q);
  };
  // All shadows go first, so no glyph's shadow falls on its neighbour. They take the glyph's alpha
  // but not its colour.
  if (shadowColor.a > 0) {
    const Vec2 shift{std::round(shadowOffset.x * pixelsPerUnit_), std::round(shadowOffset.y * pixelsPerUnit_)};
    for (const GlyphQuad& g : mesh_.quads())
      submit(g, origin + shift, {shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a * g.color.a * fade});
  }
  for (const GlyphQuad& g : mesh_.quads()) {
    Vec4 c{g.color.r, g.color.g, g.color.b, g.color.a * fade};
    // Glyphs not marked as tinted keep their own colour and follow only the label's alpha.
    if (g.tinted) {
      c.r *= color.r;
      c.g *= color.g;
      c.b *= color.b;
    }
    submit(g, origin, c);
  }
}

ZW_REGISTER_COMPONENT(Label);

}  // namespace zw
