/*
 * Paints every shape of the interface skin in code and draws widgets from it. The distance
 * functions give how far a point lies from a shape's edge, Coverage turns that into alpha, and
 * PaintAtlas writes the result into one texture: row 0 holds body, shadow, focus ring and puff,
 * the rows below hold the icons. The drawing methods fetch that texture through atlas(), which
 * builds it on first use and yields null when it could not be made, so they then draw nothing. The
 * cell constants serve both painting and drawing and must change together.
 */
#include "engine/ui/skin.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "engine/render/texture.h"
#include "engine/ui/draw_context.h"

namespace zw {
namespace {

// The position of a name is its enum value, with the empty entry 0 standing for None. A new
// enumerator needs its name at the same place; otherwise the array ends in a null pointer, which
// UiIconFromName would compare against.
constexpr std::array<const char*, static_cast<size_t>(UiIcon::Count)> kIconNames = {
    "", "play", "pause", "restart", "levels", "next", "previous", "settings", "sound", "help", "back", "lock", "star"};

// ---- signed distances (negative inside), in icon units: the cell spans -1..1, y down.
float Len(Vec2 p) { return std::sqrt(p.x * p.x + p.y * p.y); }

float Circle(Vec2 p, Vec2 c, float r) { return Len(p - c) - r; }

// The box is shrunk by round and the distance then reduced by it, so half is the full outer size
// including the rounding. With half 31 and round 24, the point (31, 0) gives q = (24, -7), length
// 24, minus 24 = 0: exactly on the edge.
float Box(Vec2 p, Vec2 c, Vec2 half, float round = 0) {
  const Vec2 q = glm::abs(p - c) - half + Vec2(round);
  return Len(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - round;
}

// Projects p onto the line and clamps to its ends, which makes the ends round with radius r. The
// points a and b must differ, since the squared length is a divisor.
float Segment(Vec2 p, Vec2 a, Vec2 b, float r) {
  const Vec2 pa = p - a, ba = b - a;
  const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return Len(pa - ba * h) - r;
}

// The nearest edge gives the size of the distance, and the side of all three edges gives its sign.
float Triangle(Vec2 p, Vec2 p0, Vec2 p1, Vec2 p2) {
  const Vec2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
  const Vec2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
  const Vec2 pq0 = v0 - e0 * std::clamp(glm::dot(v0, e0) / glm::dot(e0, e0), 0.0f, 1.0f);
  const Vec2 pq1 = v1 - e1 * std::clamp(glm::dot(v1, e1) / glm::dot(e1, e1), 0.0f, 1.0f);
  const Vec2 pq2 = v2 - e2 * std::clamp(glm::dot(v2, e2) / glm::dot(e2, e2), 0.0f, 1.0f);
  // The winding sign lets the corners come in either order; without it one order would turn the
  // triangle inside out.
  const float s = e0.x * e2.y - e0.y * e2.x > 0 ? 1.0f : -1.0f;
  // Squared distances are compared so that a single square root at the end is enough. dy is
  // positive only when p is on the inner side of all three edges.
  const float dx = std::min({glm::dot(pq0, pq0), glm::dot(pq1, pq1), glm::dot(pq2, pq2)});
  const float dy = std::min({s * (v0.x * e0.y - v0.y * e0.x), s * (v1.x * e1.y - v1.y * e1.x),
                             s * (v2.x * e2.y - v2.y * e2.x)});
  return -std::sqrt(dx) * (dy < 0 ? -1.0f : 1.0f);
}

// A ring of radius r and half thickness t about c, kept where the angle
// (degrees, atan2 with y down: 0 right, -90 up) lies in [from, to]; round ends.
float Arc(Vec2 p, Vec2 c, float r, float t, float from, float to) {
  const Vec2 d = p - c;
  // atan2 yields -180 to 180, so a range cannot run across the left side in one call. Restart
  // therefore joins two arcs that meet at 180 and -180.
  const float a = glm::degrees(std::atan2(d.y, d.x));
  if (a >= from && a <= to) return std::abs(Len(d) - r) - t;
  // Outside the range the nearest part is one of the two end caps, each a circle as wide as the
  // band.
  const auto end = [&](float deg) {
    const float rad = glm::radians(deg);
    return Circle(p, c + Vec2(std::cos(rad), std::sin(rad)) * r, t);
  };
  return std::min(end(from), end(to));
}

float Star(Vec2 p, float r, float inner) {
  // Five points, one straight up: the distance to the star polygon's edges.
  std::array<Vec2, 10> v;
  for (int i = 0; i < 10; ++i) {
    const float a = glm::radians(-90.0f + 36.0f * static_cast<float>(i));
    // Even corners are the tips at r, odd ones the notches at r * inner.
    const float rr = i % 2 == 0 ? r : r * inner;
    v[static_cast<size_t>(i)] = {std::cos(a) * rr, std::sin(a) * rr};
  }
  float d = 1e9f;
  bool inside = false;
  // j trails i by one and starts at 9, so the first edge closes the polygon from the last corner
  // to the first.
  for (size_t i = 0, j = 9; i < 10; j = i++) {
    const Vec2 a = v[j], b = v[i];
    d = std::min(d, Segment(p, a, b, 0));
    // Even-odd test: each edge crossed by a ray to the right flips inside. The first condition
    // holds only when the ends differ in y, so the division is never by zero.
    if (((b.y > p.y) != (a.y > p.y)) && (p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x)) inside = !inside;
  }
  return inside ? -d : d;
}

// The cosine has eight peaks in a turn; multiplying by 2.5 and clamping flattens them into teeth.
// The rim thus moves between radius 0.45 and 0.71, and the max with the negated circle cuts the
// hole. On the tooth flanks this is only an approximate distance.
float Gear(Vec2 p) {
  const float a = std::atan2(p.y, p.x);
  const float teeth = std::clamp(std::cos(a * 8.0f) * 2.5f, -1.0f, 1.0f);
  const float outer = Len(p) - (0.58f + 0.13f * teeth);
  return std::max(outer, -Circle(p, {0, 0}, 0.24f));
}

// Shapes are joined with min and cut with max of a negated distance; subtracting a constant from
// the result fattens and rounds the outline. A value without a picture returns 1, far enough
// outside to paint nothing.
float IconDistance(UiIcon icon, Vec2 p) {
  switch (icon) {
    case UiIcon::Play: return Triangle(p, {-0.42f, -0.62f}, {0.62f, 0}, {-0.42f, 0.62f}) - 0.06f;
    case UiIcon::Pause:
      return std::min(Box(p, {-0.3f, 0}, {0.15f, 0.62f}, 0.06f), Box(p, {0.3f, 0}, {0.15f, 0.62f}, 0.06f));
    case UiIcon::Restart:
      // The two arcs leave a gap from -95 to -70 degrees, near the top, where the arrowhead sits.
      return std::min(Arc(p, {0, 0.05f}, 0.55f, 0.12f, -180.0f + 110.0f, 180.0f),
                      std::min(Arc(p, {0, 0.05f}, 0.55f, 0.12f, -180.0f, -95.0f),
                               Triangle(p, {0.42f, -0.5f}, {-0.02f, -0.86f}, {-0.02f, -0.14f}) - 0.02f));
    case UiIcon::Levels: {
      float d = 1e9f;
      for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
          d = std::min(d, Box(p, {0.56f * static_cast<float>(x), 0.56f * static_cast<float>(y)}, {0.2f, 0.2f}, 0.07f));
      return d;
    }
    case UiIcon::Next:
      return std::min(Segment(p, {-0.22f, -0.58f}, {0.32f, 0}, 0.15f), Segment(p, {0.32f, 0}, {-0.22f, 0.58f}, 0.15f));
    case UiIcon::Previous:
      return std::min(Segment(p, {0.22f, -0.58f}, {-0.32f, 0}, 0.15f), Segment(p, {-0.32f, 0}, {0.22f, 0.58f}, 0.15f));
    case UiIcon::Settings: return Gear(p);
    case UiIcon::Sound: {
      // Two triangles sharing a diagonal form the four-cornered horn, as there is no distance
      // function for a quadrilateral.
      const float body = std::min(Box(p, {-0.5f, 0}, {0.16f, 0.2f}, 0.04f),
                                  std::min(Triangle(p, {-0.42f, -0.2f}, {0.0f, -0.58f}, {0.0f, 0.58f}),
                                           Triangle(p, {-0.42f, -0.2f}, {0.0f, 0.58f}, {-0.42f, 0.2f})));
      return std::min(body, std::min(Arc(p, {0.0f, 0}, 0.34f, 0.07f, -45, 45), Arc(p, {0.0f, 0}, 0.62f, 0.07f, -48, 48)));
    }
    case UiIcon::Help:
      return std::min({Arc(p, {0, -0.3f}, 0.3f, 0.12f, -180, 90), Segment(p, {0, 0.0f}, {0, 0.22f}, 0.12f),
                       Circle(p, {0, 0.6f}, 0.14f)});
    case UiIcon::Back:
      return std::min({Segment(p, {-0.55f, 0}, {0.6f, 0}, 0.12f), Segment(p, {-0.55f, 0}, {-0.12f, -0.45f}, 0.12f),
                       Segment(p, {-0.55f, 0}, {-0.12f, 0.45f}, 0.12f)});
    case UiIcon::Lock: {
      const float shackle = std::min({Arc(p, {0, -0.22f}, 0.32f, 0.1f, -180, 0),
                                      Segment(p, {-0.32f, -0.22f}, {-0.32f, 0.0f}, 0.1f),
                                      Segment(p, {0.32f, -0.22f}, {0.32f, 0.0f}, 0.1f)});
      const float body = Box(p, {0, 0.3f}, {0.52f, 0.38f}, 0.1f);
      // The keyhole is cut from the body before the shackle is joined, so the cut cannot touch the
      // shackle.
      const float hole = std::min(Circle(p, {0, 0.22f}, 0.1f), Box(p, {0, 0.38f}, {0.045f, 0.14f}));
      return std::min(shackle, std::max(body, -hole));
    }
    case UiIcon::Star: return Star(p, 0.92f, 0.46f) - 0.02f;
    case UiIcon::None:
    case UiIcon::Count: break;
  }
  return 1;
}

// Softens the edge over one pixel: 1 from half a pixel inside, 0.5 on the edge, 0 from half a
// pixel outside. Both arguments must use the same unit: row 0 passes 1 texel, the icons pass a
// texel's size in icon units.
float Coverage(float distance, float pixel) { return std::clamp(0.5f - distance / pixel, 0.0f, 1.0f); }

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Distance to a rounded box centred in a 64-texel cell, in texels.
float CellBox(float x, float y, float half, float radius) {
  const Vec2 p{x - 32.0f, y - 32.0f};
  return Box(p, {0, 0}, {half, half}, radius);
}

// The nine-slice cells of row 0: corners are this many texels wide.
constexpr float kBodyCorner = 25, kBodyRadius = 24, kBodyRim = 3;
// The corner takes half the cell, so the shadow's middle slices have no texel width and stretch
// the centre line.
constexpr float kShadowCorner = 32, kShadowInset = 16;
constexpr float kRingCorner = 30, kRingInset = 6, kRingWidth = 4;

}  // namespace

// The search starts at 1 so that an empty name finds nothing instead of None. Names must match
// exactly.
std::optional<UiIcon> UiIconFromName(std::string_view name) {
  for (size_t i = 1; i < kIconNames.size(); ++i)
    if (name == kIconNames[i]) return static_cast<UiIcon>(i);
  return std::nullopt;
}

const char* UiIconName(UiIcon icon) {
  const auto i = static_cast<size_t>(icon);
  return i < kIconNames.size() ? kIconNames[i] : "";
}

// Icons fill eight cells a row from row 1 on, with None taking no cell. Value 12 gives i = 11,
// hence column 3 and row 2. None itself would land at a negative x, so callers must exclude it.
UiRect UiSkin::IconCell(UiIcon icon) {
  const int i = static_cast<int>(icon) - 1;
  return {static_cast<float>((i % 8) * kCell), static_cast<float>((1 + i / 8) * kCell), kCell, kCell};
}

std::vector<uint8_t> UiSkin::PaintAtlas() {
  std::vector<uint8_t> px(static_cast<size_t>(kAtlasWidth * kAtlasHeight * 4), 0);
  const auto put = [&](int x, int y, float value, float alpha) {
    uint8_t* p = &px[static_cast<size_t>((y * kAtlasWidth + x) * 4)];
    p[0] = p[1] = p[2] = Byte(value);
    p[3] = Byte(alpha);
  };
  for (int y = 0; y < kCell; ++y) {
    for (int x = 0; x < kCell; ++x) {
      // Samples are taken at texel centres, which keeps the shapes symmetric in the cell.
      const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
      // Body: a light face, a darker rim and a bright line inside the top rim.
      const float d = CellBox(fx, fy, 32 - 1, kBodyRadius);
      // Down the middle column, texel 0 is empty, 1 to 3 are rim, 4 and 5 the bright line, and the
      // face follows. The rim value also fills the transparent outside, so a filtered edge sample
      // does not darken.
      float value = d > -kBodyRim ? 0.6f : 0.94f;
      if (d <= -kBodyRim && d > -kBodyRim - 2.5f && fy < 32) value = 1.0f;
      put(x, y, value, Coverage(d, 1));
      // Shadow: a soft rounded blot that falls off over its outer texels.
      const float s = CellBox(fx, fy, 32 - kShadowInset, kShadowInset);
      // With half size and radius both 16 this box is a circle. Alpha is 0.5 up to 6 texels inside
      // it, about 0.41 on its edge, and reaches 0 another 16 texels out, at the cell's border.
      const float t = std::clamp((s + 6.0f) / (kShadowInset + 6.0f), 0.0f, 1.0f);
      put(kCell + x, y, 0, 0.5f * (1 - t * t * (3 - 2 * t)));
      // Focus ring: a band just outside a rounded box.
      const float r = CellBox(fx, fy, 32 - kRingInset, kRingCorner - kRingInset);
      put(2 * kCell + x, y, 1, Coverage(std::abs(r - kRingWidth * 0.5f) - kRingWidth * 0.5f, 1));
      // Puff: a white disc fading from its middle to nothing at its edge.
      const float u = std::clamp(Len({fx - 32, fy - 32}) / 31.0f, 0.0f, 1.0f);
      put(3 * kCell + x, y, 1, (1 - u * u) * (1 - u * u));
    }
  }
  for (int i = 1; i < static_cast<int>(UiIcon::Count); ++i) {
    const auto icon = static_cast<UiIcon>(i);
    const UiRect cell = IconCell(icon);
    const float pixel = 2.0f / kCell;
    for (int y = 0; y < kCell; ++y)
      for (int x = 0; x < kCell; ++x) {
        const Vec2 p{(static_cast<float>(x) + 0.5f) * pixel - 1, (static_cast<float>(y) + 0.5f) * pixel - 1};
        put(static_cast<int>(cell.x) + x, static_cast<int>(cell.y) + y, 1, Coverage(IconDistance(icon, p), pixel));
      }
  }
  return px;
}

const std::shared_ptr<const Texture>& UiSkin::atlas(const UiDrawContext& ctx) {
  if (!tried_ && ctx.drawing()) {
    // Set before the attempt, so a failed creation is not repeated every frame; shown_ then stays
    // null.
    tried_ = true;
    const std::vector<uint8_t> pixels = PaintAtlas();
    atlas_ = std::make_shared<Texture>();
    if (atlas_->CreateFromRGBA(kAtlasWidth, kAtlasHeight, pixels.data())) shown_ = atlas_;
  }
  return shown_;
}

// corner is measured in atlas texels and cornerPx in screen pixels; px must already be in pixels.
// With middle false the centre quad is left out.
void UiSkin::NineSlice(UiDrawContext& ctx, const UiRect& px, int cellX, int cellY, float corner, float cornerPx,
                       Color color, bool middle) {
  const std::shared_ptr<const Texture>& tex = atlas(ctx);
  if (!tex || px.w <= 0 || px.h <= 0) return;
  // Corners may take at most half of each side, or they would overlap. At 40 by 100 pixels a
  // corner of 30 becomes 20, and the middle column, now of zero width, is skipped below.
  const float c = std::min({cornerPx, px.w * 0.5f, px.h * 0.5f});
  const float xs[4] = {px.x, px.x + c, px.right() - c, px.right()};
  const float ys[4] = {px.y, px.y + c, px.bottom() - c, px.bottom()};
  const float u0 = static_cast<float>(cellX * kCell), v0 = static_cast<float>(cellY * kCell);
  const float us[4] = {u0, u0 + corner, u0 + kCell - corner, u0 + kCell};
  const float vs[4] = {v0, v0 + corner, v0 + kCell - corner, v0 + kCell};
  const float W = kAtlasWidth, H = kAtlasHeight;
  OverlayQuad q;
  q.texture = tex;
  q.color = color.ToVec4();
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j] || (!middle && i == 1 && j == 1)) continue;
      q.position = {xs[i], ys[j]};
      q.size = {xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
      q.uvMin = {us[i] / W, vs[j] / H};
      q.uvMax = {us[i + 1] / W, vs[j + 1] / H};
      q.clip = {0, 0, 0, 0};
      ctx.PixelQuad(q);
    }
}

void UiSkin::Panel(UiDrawContext& ctx, const UiRect& rect, Color fill, float radius, float shadow, float alpha) {
  if (!ctx.drawing() || fill.a * alpha <= 0) return;
  const UiRect px = ctx.ToPixels(rect);
  const float radiusPx = std::max(radius * ctx.scale, 2.0f);
  if (shadow > 0) {
    // The blot's edge texel maps onto the panel's edge; its soft margin spreads beyond it.
    // The blot's corner is as round as its spread, so a round panel takes a wider one.
    const float spread = std::max({shadow * ctx.scale * 1.6f, std::min(radiusPx, std::min(px.w, px.h) * 0.5f) * 0.8f, 4.0f});
    // With shadow 10, scale 1 and a small radius, spread is 16 and drop 10, so the shadow shows 6
    // pixels above the panel and 26 below. It is drawn first so that the body covers it.
    const float drop = shadow * ctx.scale;
    const UiRect s{px.x - spread, px.y - spread + drop, px.w + 2 * spread, px.h + 2 * spread};
    // Its middle lies under the panel (the drop is less than the spread).
    NineSlice(ctx, s, 1, 0, kShadowCorner, spread * kShadowCorner / kShadowInset, {0, 0, 0, fill.a * alpha},
              drop >= spread || fill.a * alpha < 1);
  }
  // The body's edge lies one texel inside the cell, so 25 corner texels carry a radius of 24; the
  // ratio makes the visible radius equal radiusPx.
  NineSlice(ctx, px, 0, 0, kBodyCorner, radiusPx * kBodyCorner / kBodyRadius, Color{fill.r, fill.g, fill.b, fill.a * alpha});
}

void UiSkin::Ring(UiDrawContext& ctx, const UiRect& rect, Color color, float radius, float thickness) {
  if (!ctx.drawing()) return;
  const UiRect px = ctx.ToPixels(rect);
  // The ring's band is kRingWidth texels; scale the cell so it is thickness wide.
  const float texel = std::max(thickness * ctx.scale / kRingWidth, 0.5f);
  // Growing by the inset puts the inner edge of the band on the edge of rect, so the ring
  // surrounds the control without covering it.
  const float grow = kRingInset * texel;
  const UiRect r{px.x - grow, px.y - grow, px.w + 2 * grow, px.h + 2 * grow};
  // The lower bound stops a small radius from squeezing the corner texels, which would thin the
  // band there.
  const float cornerPx = std::max(radius * ctx.scale + grow, kRingCorner * texel);
  NineSlice(ctx, r, 2, 0, kRingCorner, cornerPx, color, false);
}

void UiSkin::Puff(UiDrawContext& ctx, const UiRect& rect, Color color) {
  const std::shared_ptr<const Texture>& tex = atlas(ctx);
  if (!tex || color.a <= 0) return;
  // The largest centred square is used so that the disc stays round in an oblong rect.
  const float side = std::min(rect.w, rect.h);
  const UiRect square{rect.x + (rect.w - side) * 0.5f, rect.y + (rect.h - side) * 0.5f, side, side};
  const float u0 = 3.0f * kCell / kAtlasWidth, u1 = 4.0f * kCell / kAtlasWidth, v1 = static_cast<float>(kCell) / kAtlasHeight;
  ctx.Rect(square, color, tex, {u0, 0, u1, v1});
}

void UiSkin::Icon(UiDrawContext& ctx, const UiRect& rect, UiIcon icon, Color color, float rotationDeg) {
  if (icon == UiIcon::None || icon == UiIcon::Count) return;
  const std::shared_ptr<const Texture>& tex = atlas(ctx);
  if (!tex) return;
  const float side = std::min(rect.w, rect.h);
  const UiRect square{rect.x + (rect.w - side) * 0.5f, rect.y + (rect.h - side) * 0.5f, side, side};
  const UiRect cell = IconCell(icon);
  if (color.a <= 0 || side <= 0) return;
  const UiRect px = ctx.ToPixels(square);
  // The quad is filled in directly, in pixels, so that it can carry the rotation.
  OverlayQuad q;
  q.position = {px.x, px.y};
  q.size = {px.w, px.h};
  q.uvMin = {cell.x / kAtlasWidth, cell.y / kAtlasHeight};
  q.uvMax = {cell.right() / kAtlasWidth, cell.bottom() / kAtlasHeight};
  q.color = color.ToVec4();
  q.texture = tex;
  q.rotationDeg = rotationDeg;
  ctx.PixelQuad(q);
}

}  // namespace zw
