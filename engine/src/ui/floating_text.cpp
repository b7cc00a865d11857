/*
 * Shows numbers and short texts that stay at a point, then rise and fade, along with bursts of
 * sparkles or puffs. Show and ShowText take an entry from a fixed pool and fill it, Advance ages
 * the entries and frees the finished ones, Prepare lays out their glyphs for the current pixel
 * size, and Draw places them. An entry appears only after a Prepare has followed its Show. Start
 * points are kept in design units when there is a UIRoot and are scaled to pixels in Draw.
 */
#include "engine/ui/floating_text.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/render/camera.h"
#include "engine/render/overlay.h"
#include "engine/time.h"
#include "engine/ui/draw_context.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"
#include "ui/glyph_quad.h"

namespace zw {

// Writes the value with its sign, 5 as "+5" and 0 as plain "0", and returns the length without the
// terminator. Text that does not fit is cut at the end: -123 in a buffer of 3 becomes "-1".
int FormatSignedValue(int value, char* buf, int bufSize) {
  if (!buf || bufSize <= 0) return 0;
  char tmp[16];
  int n = 0;
  long long v = value;  // the magnitude of INT_MIN does not fit an int
  const bool negative = v < 0;
  if (negative) v = -v;
  do {
    // Digits come out lowest first, so the copy below reads tmp backwards.
    tmp[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v > 0);
  int len = 0;
  if (value > 0 && len < bufSize - 1) buf[len++] = '+';
  if (negative && len < bufSize - 1) buf[len++] = '-';
  while (n > 0 && len < bufSize - 1) buf[len++] = tmp[--n];
  buf[len] = '\0';
  return len;
}

FloatingText::FloatingText() {
  anchor = Anchor::Stretch;
  size = {0, 0};
  depth = 5000;
}

void FloatingText::Reflect(FieldBuilder<FloatingText>& f) {
  ReflectWidget(f);
  f.Field("fontSize", &FloatingText::fontSize)
      .Field("bold", &FloatingText::bold)
      .Field("driftDistance", &FloatingText::driftDistance)
      .Field("floatDuration", &FloatingText::floatDuration)
      .Field("ignoreTimeScale", &FloatingText::ignoreTimeScale)
      .Field("poolSize", &FloatingText::poolSize)
      .Field("shadowColor", &FloatingText::shadowColor);
}

FloatingText* FloatingText::Find() {
  World* w = World::Current();
  if (!w) return nullptr;
  for (FloatingText* t : w->FindComponents<FloatingText>())
    if (t->enabled()) return t;
  return nullptr;
}

void FloatingText::EnsurePool() {
  // At least one entry, because TakeSlot falls back on the front of the pool.
  const size_t n = static_cast<size_t>(std::clamp(poolSize, 1, 256));
  if (pool_.size() == n) return;
  pool_.resize(n);
  for (Entry& e : pool_) e.mesh.Reserve(32);
}

void FloatingText::Awake() { EnsurePool(); }

// Picks a free entry, or the one shown longest ago, and resets everything but the text, which the
// caller must fill in. It makes the pool itself when needed, so a text can be shown before Awake.
FloatingText::Entry& FloatingText::TakeSlot(Vec2 screenPoint, Color c, float stayDuration) {
  EnsurePool();
  Entry* slot = nullptr;
  for (Entry& e : pool_)
    if (!e.active) { slot = &e; break; }
  if (!slot) {  // all busy: the oldest goes
    slot = &pool_.front();
    for (Entry& e : pool_)
      if (e.serial < slot->serial) slot = &e;
  }
  const UIRoot* r = UIRoot::Of(gameObject());
  slot->active = true;
  slot->start = r ? r->ScreenToDesign(screenPoint) : screenPoint;
  slot->age = 0;
  slot->stay = stayDuration > 0 ? stayDuration : 0.0f;
  slot->color = c;
  // Negative means Draw uses driftDistance; ShowText replaces it with the caller's drift.
  slot->drift = -1;
  slot->serial = ++serial_;
  // Marks the glyphs as out of date: Draw skips the entry until Prepare has built it, so the
  // slot's former text never shows.
  slot->builtSize = 0;
  return *slot;
}

void FloatingText::Show(Vec2 screenPoint, int value, Color c, float stayDuration) {
  Entry& slot = TakeSlot(screenPoint, c, stayDuration);
  slot.textLength = FormatSignedValue(value, slot.text.data(), static_cast<int>(slot.text.size()));
}

void FloatingText::ShowText(Vec2 screenPoint, std::string_view text, Color c, float stayDuration, float drift) {
  Entry& slot = TakeSlot(screenPoint, c, stayDuration);
  // One byte is kept back for the terminator; longer text is cut.
  const size_t n = std::min(text.size(), slot.text.size() - 1);
  std::copy_n(text.data(), n, slot.text.data());
  slot.text[n] = '\0';
  slot.textLength = static_cast<int>(n);
  slot.drift = drift;
}

void FloatingText::Show(Vec3 worldPoint, const Camera& camera, int value, Color c, float stayDuration) {
  const Vec3 s = camera.WorldToScreenPoint(worldPoint);
  // Written as a negated test so that a depth that is not a number is rejected too.
  if (!(s.z > 0)) return;  // behind the camera
  Show(Vec2(s.x, s.y), value, c, stayDuration);
}

int FloatingText::activeCount() const {
  return static_cast<int>(std::count_if(pool_.begin(), pool_.end(), [](const Entry& e) { return e.active; }));
}

// The index counts active entries in pool order, not by age, so it shifts when an earlier entry
// expires. The pointer leads into the pool and its text changes when the slot is reused. An index
// out of range gives an empty string.
const char* FloatingText::EntryText(int index) const {
  int i = 0;
  for (const Entry& e : pool_) {
    if (!e.active) continue;
    if (i++ == index) return e.text.data();
  }
  return "";
}

void FloatingText::Update() {
  const Time& t = Time::Get();
  Advance(ignoreTimeScale ? t.unscaledDeltaTime() : t.deltaTime());
}

void FloatingText::ShowBurst(Vec2 screenPoint, BurstKind kind) {
  const UIRoot* r = UIRoot::Of(gameObject());
  bursts_.Emit(r ? r->ScreenToDesign(screenPoint) : screenPoint, kind);
}

void FloatingText::Advance(float dt) {
  bursts_.Advance(dt);
  for (Entry& e : pool_) {
    if (!e.active) continue;
    e.age += std::max(dt, 0.0f);
    // With a stay of 0.5 and a floatDuration of 1, the entry is freed at age 1.5. Negative
    // durations count as 0.
    if (e.age >= e.stay + std::max(floatDuration, 0.0f)) e.active = false;
  }
}

void FloatingText::Prepare(float pixelsPerUnit) {
  pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 1;
  const int size = std::clamp(static_cast<int>(std::lround(fontSize * pixelsPerUnit_)), 1, FontCache::kMaxPixelSize);
  UiSystem* ui = UiSystem::Current();
  if (!ui) return;
  if (!atlas_ || atlasSize_ != size) {
    const UIRoot* r = UIRoot::Of(gameObject());
    atlas_ = ui->fonts().Atlas(r ? (bold ? r->boldFontPath : r->fontPath) : (bold ? kDefaultBoldFontPath : kDefaultFontPath),
                               size);
    atlasSize_ = size;
  }
  TextLayoutDef def;
  def.align = TextAlign::Center;
  // Only new entries, or those built for another pixel size, are laid out again.
  for (Entry& e : pool_)
    if (e.active && e.builtSize != size) {
      e.mesh.Build(std::string_view(e.text.data(), static_cast<size_t>(e.textLength)), *atlas_, def);
      e.builtSize = size;
    }
}

void FloatingText::Draw(UiDrawContext& ctx, const UiFrame& frame) {
  if (!ctx.drawing()) return;
  bursts_.Draw(ctx, frame.alpha);
  if (!atlas_) return;
  std::shared_ptr<const Texture> tex;
  for (const Entry& e : pool_) {
    if (!e.active || e.builtSize == 0) continue;
    // The texture is fetched once per Draw, at the first entry that is built, so an idle widget
    // does not touch the atlas.
    if (!tex) {
      tex = atlas_->texture();
      if (!tex) return;
      atlas_->Touch(ctx.frame);
    }
    // Still during the stay, then rising and fading.
    const float t = floatDuration > 0 ? std::clamp((e.age - e.stay) / floatDuration, 0.0f, 1.0f) : 1.0f;
    // Halfway through the rise (t = 0.5) the text has covered 0.75 of the distance.
    const float rise = (e.drift >= 0 ? e.drift : driftDistance) * (1.0f - (1.0f - t) * (1.0f - t));  // fast, then slowing
    const float fade = (t < 0.5f ? 1.0f : 1.0f - (t - 0.5f) * 2.0f) * frame.alpha * e.color.a * color.a;
    if (fade <= 0) continue;
    const TextExtent& ext = e.mesh.extent();
    const Vec2 centre = (e.start - Vec2(0, rise)) * ctx.scale;
    // Whole pixels keep the glyphs sharp, though the rise then moves in pixel steps.
    const Vec2 origin{std::round(centre.x - ext.width * 0.5f), std::round(centre.y - ext.height * 0.5f)};
    const float invW = 1.0f / static_cast<float>(atlas_->width());
    const float invH = 1.0f / static_cast<float>(atlas_->height());
    OverlayQuad q;
    q.texture = tex;
    const float shadowShift = std::max(1.0f, std::round(2.0f * pixelsPerUnit_));
    // Pass 0 draws the whole shadow and pass 1 the text over it; a shadow without alpha starts at
    // pass 1.
    for (int pass = shadowColor.a > 0 ? 0 : 1; pass < 2; ++pass) {
      const Vec2 at = pass == 0 ? origin + Vec2(shadowShift, shadowShift) : origin;
      const Vec4 c = pass == 0 ? Vec4(shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a * fade)
                               : Vec4(e.color.r * color.r, e.color.g * color.g, e.color.b * color.b, fade);
      for (const GlyphQuad& g : e.mesh.quads()) {
        PlaceGlyph(q, g, at, invW, invH);
        q.color = c;
        ctx.PixelQuad(q);
      }
    }
  }
}

ZW_REGISTER_COMPONENT(FloatingText);

}  // namespace zw
