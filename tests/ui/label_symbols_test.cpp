// The game's label symbols: ":*" draws a star, ":#" a padlock, ":G" an open
// padlock and "!>" a play button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/ui/text_symbols.h"

namespace {

// Looks the two-character code up and runs its rasteriser at the given pixel size. A code without
// a symbol gives a null rasteriser, which becomes a default bitmap instead of a crash, so the
// tests check the size before they sample pixels.
zw::SymbolBitmap Draw(char key, int pixelSize, char prefix = ':') {
  const zw::SymbolRasteriser rasterise = zw::FindTextSymbol(zw::SymbolCode(prefix, key));
  return rasterise ? rasterise(pixelSize) : zw::SymbolBitmap{};
}

// Samples by fractions of the drawn bitmap, with y running down from the top row, so the checks do
// not depend on the exact size. At width 48, fx 0.5 reads column 24; fx 1.0 would give 48 and is
// clamped to 47. The bitmap must not be empty, or the clamp's upper bound would be -1.
uint8_t At(const zw::SymbolBitmap& b, float fx, float fy) {
  const int x = std::clamp(static_cast<int>(fx * static_cast<float>(b.width)), 0, b.width - 1);
  const int y = std::clamp(static_cast<int>(fy * static_cast<float>(b.height)), 0, b.height - 1);
  return b.alpha[static_cast<size_t>(y * b.width + x)];
}

TEST(LabelSymbols, StarIsAFilledFivePointedStar) {
  const zw::SymbolBitmap s = Draw('*', 48);
  ASSERT_GT(s.width, 30);
  ASSERT_GT(s.height, 30);
  EXPECT_EQ(At(s, 0.5f, 0.55f), 255) << "the body is filled";
  EXPECT_GT(At(s, 0.5f, 0.08f), 100) << "the top point";
  EXPECT_EQ(At(s, 0.5f, 0.97f), 0) << "a notch between the two lower points";
  EXPECT_EQ(At(s, 0.1f, 0.1f), 0) << "the corners are empty";
  EXPECT_EQ(At(s, 0.9f, 0.1f), 0);
  EXPECT_GT(At(s, 0.12f, 0.42f), 100) << "the left point";
  EXPECT_GT(At(s, 0.88f, 0.42f), 100) << "the right point";
  EXPECT_EQ(At(s, 0.12f, 0.6f), 0) << "below the left point";
  // Left and right halves mirror each other.
  int asym = 0;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      asym += std::abs(int(s.alpha[size_t(y * s.width + x)]) - int(s.alpha[size_t(y * s.width + (s.width - 1 - x))]));
  // The loop meets each mirrored pair twice, once from either side. The limit is an average
  // difference below 4 alpha steps per pixel, which leaves room for slightly uneven edges.
  EXPECT_LT(asym, s.width * s.height * 4);
}

TEST(LabelSymbols, LockHasShackleBodyAndKeyhole) {
  const zw::SymbolBitmap s = Draw('#', 48);
  ASSERT_GT(s.width, 20);
  EXPECT_EQ(At(s, 0.2f, 0.85f), 255) << "the body";
  EXPECT_EQ(At(s, 0.5f, 0.68f), 0) << "the keyhole";
  EXPECT_EQ(At(s, 0.5f, 0.25f), 0) << "inside the shackle";
  EXPECT_GT(At(s, 0.5f, 0.04f), 100) << "the top of the shackle";
  EXPECT_EQ(At(s, 0.04f, 0.2f), 0) << "beside the shackle";
  // 0.84 * 48 is 40.32, which rounds to 40, so the expected top is 41.
  EXPECT_EQ(s.top, static_cast<int>(std::lround(0.84f * 48)) + 1) << "stands on the baseline";
}

TEST(LabelSymbols, OpenLockHasItsShackleRaisedAndOpenOnTheLeft) {
  const zw::SymbolBitmap closed = Draw('#', 48);
  const zw::SymbolBitmap open = Draw('G', 48);
  ASSERT_GT(open.width, 20);
  EXPECT_GT(open.height, closed.height) << "the raised shackle adds height";
  // Top less height gives the bottom edge, so the extra height must all go upwards.
  EXPECT_EQ(open.top - open.height, closed.top - closed.height) << "the body stands where the closed one does";
  // Between the shackle's bend and the body: the right leg only.
  EXPECT_EQ(At(open, 0.24f, 0.42f), 0) << "the left leg is out of the body";
  EXPECT_GT(At(open, 0.76f, 0.42f), 100) << "the right leg";
  EXPECT_GT(At(closed, 0.24f, 0.36f), 100) << "a closed lock has its left leg there";
  EXPECT_EQ(At(open, 0.2f, 0.9f), 255) << "the body";
}

TEST(LabelSymbols, PlayIsAScreenWithATriangleCutOut) {
  const zw::SymbolBitmap s = Draw('>', 48, '!');
  ASSERT_GT(s.width, 30);
  EXPECT_EQ(At(s, 0.5f, 0.5f), 0) << "the triangle";
  EXPECT_EQ(At(s, 0.15f, 0.5f), 255) << "the screen left of it";
  EXPECT_EQ(At(s, 0.85f, 0.5f), 255) << "and right of it";
  EXPECT_EQ(At(s, 0.5f, 0.1f), 255) << "above it";
  // The prefix is part of the key: the same '>' is found after '!' only.
  EXPECT_EQ(zw::FindTextSymbol(zw::SymbolCode(':', '>')), nullptr) << "\":>\" stays text";
}

}  // namespace
