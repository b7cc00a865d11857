// The interface skin's atlas (every icon painted, each its own shape, smooth
// edges) and the confetti's randomness (the looks' source, never the game's).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/random.h"
#include "engine/ui/confetti.h"
#include "engine/ui/floating_text.h"
#include "engine/ui/skin.h"
#include "ui_fixture.h"

namespace zw::test {
namespace {

TEST(UiSkin, EveryIconIsPaintedWithSmoothEdgesAndLooksLikeNoOther) {
  const std::vector<uint8_t> px = UiSkin::PaintAtlas();
  ASSERT_EQ(px.size(), size_t(UiSkin::kAtlasWidth * UiSkin::kAtlasHeight * 4));
  std::vector<std::vector<uint8_t>> shapes;
  // Counting starts at 1, so the icon with value 0 is not checked. An icon added before Count is
  // covered without a change here.
  for (int i = 1; i < int(UiIcon::Count); ++i) {
    const auto icon = UiIcon(i);
    SCOPED_TRACE(UiIconName(icon));
    EXPECT_EQ(UiIconFromName(UiIconName(icon)), icon);
    const UiRect cell = UiSkin::IconCell(icon);
    std::vector<uint8_t> alpha;
    int solid = 0, partial = 0, borderInk = 0;
    for (int y = 0; y < UiSkin::kCell; ++y)
      for (int x = 0; x < UiSkin::kCell; ++x) {
        // The cell's corner plus x and y gives the texel in the atlas; with four bytes each, + 3
        // picks its alpha.
        const uint8_t a = px[size_t(((int(cell.y) + y) * UiSkin::kAtlasWidth + int(cell.x) + x) * 4 + 3)];
        alpha.push_back(a);
        solid += a == 255;
        partial += a > 0 && a < 255;
        // The outermost texels stay clear, so neighbours never bleed in when filtered.
        if (x == 0 || y == 0 || x == UiSkin::kCell - 1 || y == UiSkin::kCell - 1) borderInk += a > 0;
      }
    EXPECT_GT(solid, 300) << "a shape that reads at a glance";
    EXPECT_LT(solid, UiSkin::kCell * UiSkin::kCell * 3 / 4) << "not a filled square";
    EXPECT_GT(partial, 40) << "anti-aliased edges";
    EXPECT_EQ(borderInk, 0);
    // Only alpha is compared, texel by texel, so two icons differing in colour alone would fail,
    // while a single differing alpha value passes.
    EXPECT_EQ(std::count(shapes.begin(), shapes.end(), alpha), 0) << "the same shape as another icon";
    shapes.push_back(std::move(alpha));
  }
  EXPECT_FALSE(UiIconFromName("unknown").has_value());
  // Comparing inside EXPECT_TRUE keeps a failure from printing the atlas bytes.
  EXPECT_TRUE(UiSkin::PaintAtlas() == px) << "painted the same every time";
}

class ConfettiTest : public UiFixture {};

TEST_F(ConfettiTest, ABurstFallsAwayAndNeverDrawsFromTheGamesRandomSource) {
  auto* confetti = Make<Confetti>("Confetti", Anchor::Stretch, {0, 0}, {0, 0});
  Random& game = Random::Get();
  game.Seed(7);
  // A twin with the same seed yields the same sequence. The last line draws once from each, and
  // they agree only if the burst and its frames left the game's source where it was. Any other
  // draw from either in between would break the comparison.
  Random copy(7);
  confetti->Burst();
  EXPECT_EQ(confetti->falling(), confetti->pieces);
  // The lifetime is turned into frames at 60 a second, and two more cover the fraction int() cuts
  // off: 2.5 seconds would give 152.
  Frames(int(confetti->lifetime * 60) + 2);
  EXPECT_EQ(confetti->falling(), 0);
  EXPECT_EQ(game.Range(0, 1000000), copy.Range(0, 1000000)) << "the game's source was drawn from";
}

TEST_F(ConfettiTest, HitAndMissBurstsFadeAndNeverDrawFromTheGamesRandomSource) {
  auto* text = Make<FloatingText>("Points", Anchor::Stretch, {0, 0}, {0, 0});
  Random& game = Random::Get();
  game.Seed(11);
  Random copy(11);
  text->ShowBurst({640, 300}, BurstKind::Sparkle);
  const int sparkles = text->burstPieces();
  text->ShowBurst({400, 300}, BurstKind::Puff);
  EXPECT_GT(sparkles, 0);
  // No frame runs between the two bursts, so the sparkles are still alive and the puff's pieces
  // add to them.
  EXPECT_GT(text->burstPieces(), sparkles);
  for (int i = 0; i < 30; ++i) text->ShowBurst({640, 300}, BurstKind::Sparkle);  // the pool's oldest are reused
  EXPECT_LE(text->burstPieces(), Bursts::kPieces);
  // Every burst, including the last of the thirty, has to be gone within these 60 frames.
  Frames(60);
  EXPECT_EQ(text->burstPieces(), 0);
  EXPECT_EQ(game.Range(0, 1000000), copy.Range(0, 1000000)) << "the game's source was drawn from";
}

}  // namespace
}  // namespace zw::test
