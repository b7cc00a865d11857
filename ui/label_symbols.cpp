// The label symbols of the game: ":*" a five-pointed filled star, ":H" a
// pointing hand, ":#" a padlock, ":G" an open padlock (unlocking) and "!>" a play button on a
// screen (watching a video), small vector images rasterised with 4x4 samples a pixel into
// coverage (0..255), registered with the interface toolkit at start-up.
#include <algorithm>
#include <cmath>

#include "engine/ui/text_symbols.h"

namespace {

using zw::SymbolBitmap;

constexpr int kSamples = 4;  // per axis
constexpr float kPi = 3.14159265358979f;

struct Vec {
  float x, y;
};

// Even-odd point-in-polygon test.
bool InPolygon(const Vec* poly, int n, float x, float y) {
  bool inside = false;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    const Vec& a = poly[i];
    const Vec& b = poly[j];
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

bool InRoundedRect(float x, float y, float x0, float y0, float x1, float y1, float r) {
  if (x < x0 || x > x1 || y < y0 || y > y1) return false;
  const float cx = std::clamp(x, x0 + r, x1 - r);
  const float cy = std::clamp(y, y0 + r, y1 - r);
  const float dx = x - cx, dy = y - cy;
  return dx * dx + dy * dy <= r * r;
}

template <class Inside>
void Fill(SymbolBitmap& b, float originX, float originY, Inside inside) {
  b.alpha.assign(static_cast<size_t>(b.width) * static_cast<size_t>(b.height), 0);
  for (int py = 0; py < b.height; ++py) {
    for (int px = 0; px < b.width; ++px) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          const float x = static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSamples - originX;
          const float y = static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSamples - originY;
          if (inside(x, y)) ++hits;
        }
      b.alpha[static_cast<size_t>(py) * static_cast<size_t>(b.width) + static_cast<size_t>(px)] =
          static_cast<uint8_t>((hits * 255 + kSamples * kSamples / 2) / (kSamples * kSamples));
    }
  }
}

SymbolBitmap Star(int size) {
  const float s = static_cast<float>(size);
  const float width = 0.92f * s;
  const float outer = width / (2.0f * std::sin(72.0f * kPi / 180.0f));
  const float inner = outer * 0.40f;
  Vec poly[10];
  for (int k = 0; k < 10; ++k) {
    const float a = (-90.0f + 36.0f * static_cast<float>(k)) * kPi / 180.0f;
    const float r = (k % 2 == 0) ? outer : inner;
    poly[k] = {r * std::cos(a), r * std::sin(a)};
  }
  const float starHeight = outer * (1.0f + std::cos(36.0f * kPi / 180.0f));
  SymbolBitmap b;
  b.width = static_cast<int>(std::ceil(width)) + 2;
  b.height = static_cast<int>(std::ceil(starHeight)) + 2;
  // The star's middle sits at about half the height of a capital letter.
  const float middleAboveBaseline = 0.36f * s;
  b.top = static_cast<int>(std::lround(middleAboveBaseline + starHeight * 0.5f)) + 1;
  b.left = std::max(0, static_cast<int>(std::lround(0.04f * s)) - 1);
  b.advance = std::round(width + 0.10f * s);
  Fill(b, static_cast<float>(b.width) * 0.5f, 1.0f + outer, [&](float x, float y) { return InPolygon(poly, 10, x, y); });
  return b;
}

// A padlock; an open one has its shackle raised, the left leg out of the body.
SymbolBitmap Lock(int size, bool open) {
  const float s = static_cast<float>(size);
  const float w = 0.66f * s;
  const float h = 0.84f * s;
  const float bodyTop = 0.45f * h;
  const float bodyH = h - bodyTop;
  const float corner = 0.12f * w;
  const float ro = 0.34f * w;            // shackle, outer radius
  const float ri = ro - std::max(0.13f * w, 1.2f);  // inner radius
  const float cx = w * 0.5f;
  const float holeY = bodyTop + 0.38f * bodyH;
  const float holeR = std::max(0.11f * w, 0.9f);
  const float slotW = std::max(0.08f * w, 0.8f);
  const float slotBottom = bodyTop + 0.76f * bodyH;
  const float lift = open ? 0.22f * h : 0.0f;  // how far the shackle is pulled out

  SymbolBitmap b;
  b.width = static_cast<int>(std::ceil(w)) + 2;
  b.height = static_cast<int>(std::ceil(h)) + 2;
  b.top = static_cast<int>(std::lround(h)) + 1;
  b.height += static_cast<int>(std::ceil(lift));
  const float originY = 1.0f + lift;
  b.left = std::max(0, static_cast<int>(std::lround(0.05f * s)) - 1);
  b.advance = std::round(w + 0.12f * s);
  b.top += static_cast<int>(std::ceil(lift));
  Fill(b, 1.0f, originY, [&](float x, float y) {
    if (InRoundedRect(x, y, 0, bodyTop, w, h, corner)) {
      const float dx = x - cx, dy = y - holeY;
      const bool hole = dx * dx + dy * dy <= holeR * holeR || (std::abs(dx) <= slotW * 0.5f && y >= holeY && y <= slotBottom);
      return !hole;
    }
    // The shackle: half a ring on top, two legs down into the body.
    const float dx = x - cx;
    const float sy = y + lift;  // the shackle's own height
    if (sy <= ro) {
      const float dy = sy - ro;
      const float d2 = dx * dx + dy * dy;
      return d2 <= ro * ro && d2 >= ri * ri;
    }
    const float legEnd = open ? ro + 0.5f * (bodyTop - ro) : bodyTop + 0.5f;
    if (y <= bodyTop + 0.5f && (dx > 0 || sy <= legEnd)) {
      const float ax = std::abs(dx);
      return ax <= ro && ax >= ri;
    }
    return false;
  });
  return b;
}

// A rounded screen with a play triangle cut out of it.
SymbolBitmap Play(int size) {
  const float s = static_cast<float>(size);
  const float w = 0.92f * s;
  const float h = 0.66f * s;
  const float corner = 0.16f * h;
  // The triangle: pointing right, centred, a little right of the middle.
  const float th = 0.46f * h;
  const float tw = th * 0.87f;
  const float tx = w * 0.5f - tw * 0.38f;
  const float ty = h * 0.5f;
  const Vec tri[3] = {{tx, ty - th * 0.5f}, {tx + tw, ty}, {tx, ty + th * 0.5f}};
  SymbolBitmap b;
  b.width = static_cast<int>(std::ceil(w)) + 2;
  b.height = static_cast<int>(std::ceil(h)) + 2;
  // Centred on half the height of a capital letter, as the star.
  b.top = static_cast<int>(std::lround(0.36f * s + h * 0.5f)) + 1;
  b.left = std::max(0, static_cast<int>(std::lround(0.04f * s)) - 1);
  b.advance = std::round(w + 0.12f * s);
  Fill(b, 1.0f, 1.0f, [&](float x, float y) {
    return InRoundedRect(x, y, 0, 0, w, h, corner) && !InPolygon(tri, 3, x, y);
  });
  return b;
}

// A hand pointing up with its index finger, the fingertip at the top a
// little left of the middle (where it touches).
SymbolBitmap Hand(int size) {
  const float s = static_cast<float>(size);
  const float w = 0.78f * s;
  const float h = 1.0f * s;
  SymbolBitmap b;
  b.width = static_cast<int>(std::ceil(w)) + 2;
  b.height = static_cast<int>(std::ceil(h)) + 2;
  b.top = static_cast<int>(std::lround(0.8f * s)) + 1;
  b.left = 0;
  b.advance = std::round(w + 0.08f * s);
  Fill(b, 1.0f, 1.0f, [&](float x, float y) {
    const float finger = 0.25f * w;
    if (InRoundedRect(x, y, 0.30f * w, 0, 0.30f * w + finger, 0.62f * h, finger * 0.5f)) return true;  // index finger
    if (InRoundedRect(x, y, 0.30f * w, 0.42f * h, w * 0.97f, h, 0.16f * w)) return true;            // fist
    return InRoundedRect(x, y, 0.02f * w, 0.52f * h, 0.42f * w, 0.72f * h, 0.09f * w);               // thumb
  });
  return b;
}

SymbolBitmap StarSymbol(int pixelSize) { return Star(std::max(pixelSize, 4)); }
SymbolBitmap LockSymbol(int pixelSize) { return Lock(std::max(pixelSize, 4), false); }
SymbolBitmap OpenLockSymbol(int pixelSize) { return Lock(std::max(pixelSize, 4), true); }
SymbolBitmap PlaySymbol(int pixelSize) { return Play(std::max(pixelSize, 4)); }
SymbolBitmap HandSymbol(int pixelSize) { return Hand(std::max(pixelSize, 4)); }

}  // namespace

ZW_REGISTER_TEXT_SYMBOL(star, '*', StarSymbol);
ZW_REGISTER_TEXT_SYMBOL(lock, '#', LockSymbol);
ZW_REGISTER_TEXT_SYMBOL(open_lock, 'G', OpenLockSymbol);
ZW_REGISTER_TEXT_SYMBOL(hand, 'H', HandSymbol);
ZW_REGISTER_TEXT_SYMBOL_CODE(play, '!', '>', PlaySymbol);
