// Glyph atlases, the star and lock symbols, and text layout (no GPU needed).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/log.h"
#include "engine/ui/font_cache.h"
#include "engine/ui/text_layout.h"

namespace zw {
namespace {

// Fetches glyph atlases from a font cache, rasterises characters into them on demand, and lays
// strings out as quads with TextMesh::Build. Results are mostly compared by ratio, order or
// tolerance, because exact glyph shapes depend on the installed font. Tests on this fixture are
// skipped when the default font is absent, while the missing-font test stands outside it and makes
// its own cache. Each Build replaces the mesh's earlier quads, so they must be read before the
// next call.
class TextFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fonts.HasFont(kDefaultFontPath)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  }
  FontCache fonts;
};

TEST_F(TextFixture, AtlasRasterisesGlyphsOnceAtTheAskedSize) {
  auto small = fonts.Atlas(kDefaultFontPath, 16);
  auto big = fonts.Atlas(kDefaultFontPath, 64);
  EXPECT_EQ(fonts.Atlas(kDefaultFontPath, 16), small) << "one atlas per font and size";
  const GlyphInfo* a16 = small->Glyph('A');
  const GlyphInfo* a64 = big->Glyph('A');
  ASSERT_TRUE(a16 && a64);
  // 64 / 16 gives a ratio of 4; glyph heights are whole pixels, so rounding needs the slack.
  EXPECT_NEAR(static_cast<float>(a64->h) / static_cast<float>(a16->h), 4.0f, 0.5f);
  EXPECT_EQ(small->Glyph('A'), a16) << "cached";
  // 'A' was asked for twice but stored once, and the 64 pixel atlas keeps its own glyphs.
  EXPECT_EQ(small->glyphCount(), 1);
  // Coverage landed in the atlas: the glyph's cell holds opaque pixels.
  int opaque = 0;
  for (int y = a64->y; y < a64->y + a64->h; ++y)
    for (int x = a64->x; x < a64->x + a64->w; ++x) opaque += big->AlphaAt(x, y) > 200;
  EXPECT_GT(opaque, a64->w * a64->h / 6);
  // A space has an advance and nothing to draw.
  const GlyphInfo* space = small->Glyph(' ');
  ASSERT_TRUE(space);
  EXPECT_GT(space->advance, 0);
  EXPECT_EQ(space->w, 0);
}

TEST_F(TextFixture, AtlasGrowsWithoutMovingGlyphs) {
  auto atlas = fonts.Atlas(kDefaultFontPath, 90);
  const int h0 = atlas->height();
  // Copied by value, so the position from before the growth is still there to compare with.
  const GlyphInfo first = *atlas->Glyph('W');
  // These two loops add 94 printable ASCII characters and 64 accented Latin ones, enough to
  // outgrow the first height.
  for (uint32_t c = 33; c < 127; ++c) ASSERT_TRUE(atlas->Glyph(c)) << c;
  for (uint32_t c = 0xC0; c <= 0xFF; ++c) ASSERT_TRUE(atlas->Glyph(c)) << c;
  EXPECT_GT(atlas->height(), h0);
  const GlyphInfo* again = atlas->Glyph('W');
  EXPECT_EQ(again->x, first.x);
  EXPECT_EQ(again->y, first.y);
}

TEST(FontCacheMissing, LogsOnceAndDrawsNothing) {
  LogCapture log;
  FontCache fonts;
  EXPECT_FALSE(fonts.HasFont("/no/such/font.ttf"));
  auto atlas = fonts.Atlas("/no/such/font.ttf", 20);
  auto again = fonts.Atlas("/no/such/font.ttf", 30);
  // A missing font still yields an atlas object, so callers can pass it on to Build.
  ASSERT_TRUE(atlas && again);
  EXPECT_EQ(atlas->Glyph('A'), nullptr);
  // One HasFont call and two sizes of the same missing file together log its path once.
  EXPECT_EQ(log.Count("/no/such/font.ttf"), 1);
  // Laying text out without a font gives no quads, and no crash.
  TextMesh mesh;
  mesh.Build("Score 10", *atlas, {});
  EXPECT_TRUE(mesh.quads().empty());
}

TEST_F(TextFixture, LayoutAlignsBreaksAndWraps) {
  auto atlas = fonts.Atlas(kDefaultFontPath, 20);
  TextMesh mesh;
  const TextExtent one = mesh.Build("Hello", *atlas, {});
  EXPECT_EQ(one.lines, 1);
  EXPECT_EQ(mesh.quads().size(), 5u);
  EXPECT_GT(one.width, 40);

  // Centred and right-aligned in a box.
  TextLayoutDef def;
  def.boxWidth = 300;
  def.boxHeight = 100;
  def.align = TextAlign::Center;
  def.verticalAlign = TextVerticalAlign::Middle;
  mesh.Build("Hello", *atlas, def);
  const float left = mesh.quads().front().x;
  const float right = mesh.quads().back().x + static_cast<float>(mesh.quads().back().w);
  // Measures the drawn edges, which differ slightly from the glyphs' advances, hence the 3 pixels
  // of slack around 300 / 2 = 150.
  EXPECT_NEAR((left + right) * 0.5f, 150, 3);
  def.align = TextAlign::Right;
  mesh.Build("Hello", *atlas, def);
  EXPECT_NEAR(mesh.quads().back().x + static_cast<float>(mesh.quads().back().w), 300, 3);

  // "\n" starts a new line one line height lower.
  const TextExtent two = mesh.Build("A\nA", *atlas, {});
  EXPECT_EQ(two.lines, 2);
  ASSERT_EQ(mesh.quads().size(), 2u);
  // The step is the rounded line height, which keeps lines a whole number of pixels apart.
  EXPECT_NEAR(mesh.quads()[1].y - mesh.quads()[0].y, std::round(atlas->lineHeight()), 0.01f);
  EXPECT_EQ(mesh.quads()[0].x, mesh.quads()[1].x);

  // Wrapping breaks at spaces to stay inside the width.
  TextLayoutDef wrap;
  wrap.boxWidth = 90;
  wrap.wrap = true;
  const TextExtent w = mesh.Build("one two three four", *atlas, wrap);
  EXPECT_GE(w.lines, 3);
  EXPECT_LE(w.width, 90);
  // 3 + 3 + 5 + 4 = 15 letters; spaces make no quads.
  EXPECT_EQ(mesh.quads().size(), 15u) << "the letters only";
}

TEST_F(TextFixture, SymbolsAndColoursReachTheQuads) {
  auto atlas = fonts.Atlas(kDefaultFontPath, 32);
  TextMesh mesh;
  mesh.Build("[c][FFFF00]:*[808080]:#[/c]x", *atlas, {});
  ASSERT_EQ(mesh.quads().size(), 3u);
  EXPECT_EQ(mesh.quads()[0].color, Color(1, 1, 0, 1));
  EXPECT_FALSE(mesh.quads()[0].tinted);
  EXPECT_FALSE(mesh.quads()[1].tinted);
  EXPECT_TRUE(mesh.quads()[2].tinted);
  // The test square advances by the full 32 pixels, so the lock starts well past 20.
  EXPECT_GT(mesh.quads()[1].x, mesh.quads()[0].x + 20) << "the star takes room";
}

TEST_F(TextFixture, RebuildingTheSameLengthReusesStorage) {
  auto atlas = fonts.Atlas(kDefaultFontPath, 24);
  TextMesh mesh;
  mesh.Reserve(32);
  mesh.Build("Score 1234", *atlas, {});
  const GlyphQuad* data = mesh.quads().data();
  mesh.Build("Score 5678", *atlas, {});
  // An unchanged data pointer shows that the second build did not reallocate.
  EXPECT_EQ(mesh.quads().data(), data);
}

}  // namespace
}  // namespace zw
