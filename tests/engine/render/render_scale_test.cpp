// The render scale: how the scale is chosen and kept, and that a scaled or
// smoothed 3D picture still fills the screen under a full-resolution overlay.
#include <gtest/gtest.h>

#include "render_fixture.h"
#include "render/render_scale.h"

namespace zw {
namespace {

TEST(RenderScaleGovernor, TheWarmUpPicksTheLargestScaleThatFitsItsTime) {
  struct Case {
    double full, half;  // ms for a drawing at scale 1 and 0.5
    float scale;
  };
  const Case cases[] = {
      {6, 2, 1.0f},     // fits at full scale
      {14, 4, 0.8f},    // a + b s^2 with a 0.67, b 13.3: 0.8 is the largest step under 11 ms
      {20, 6, 0.7f},    // b 18.7, a 1.3
      {40, 12, 0.5f},   // nothing fits: the smallest
      {11, 11, 1.0f},   // no cost per pixel at all
  };
  for (const Case& c : cases) {
    RenderScaleGovernor g;
    EXPECT_FALSE(g.warmedUp());
    g.FromWarmUp(c.full, c.half);
    EXPECT_TRUE(g.warmedUp());
    EXPECT_FLOAT_EQ(g.scale(), c.scale) << c.full << " / " << c.half;
    EXPECT_TRUE(g.antiAlias());
  }
  // With the smoothing pass: kept while a step of at least 0.75 fits with
  // it, else left off and the step picked without it.
  struct AaCase {
    double full, half, aa;
    float scale;
    bool antiAlias;
  };
  const AaCase aaCases[] = {
      {6, 2, 3, 1.0f, true},    // 9 ms with it at full scale
      {14, 4, 3, 0.7f, false},      // with it only 0.7 would fit: without it, 0.8
      {15.5, 4.25, 2, 0.75f, true},  // a 0.5, b 15: 0.75 takes 8.9 + 2 ms, 0.8 would take 12.1
  };
  for (const AaCase& c : aaCases) {
    RenderScaleGovernor g;
    g.FromWarmUp(c.full, c.half, c.aa);
    EXPECT_EQ(g.antiAlias(), c.antiAlias) << c.full << " / " << c.half << " / " << c.aa;
    EXPECT_FLOAT_EQ(g.scale(), c.antiAlias ? c.scale : 0.8f) << c.full << " / " << c.half << " / " << c.aa;
  }
}

TEST(RenderScaleGovernor, PlayAdjustsItOnlyWhenItStopsAndNeverBackToAStepThatWasTooSlow) {
  RenderScaleGovernor g;
  g.FromWarmUp(20, 6, 5);  // 0.7, no room for anti-aliasing
  ASSERT_FALSE(g.antiAlias());
  auto play = [&g](int frames, double ms) {
    for (int i = 0; i < frames; ++i) g.AddPlayInterval(ms);
    return g.EndOfPlay();
  };
  // Too short a game says nothing.
  EXPECT_FALSE(play(RenderScaleGovernor::kMinPlayFrames - 1, 40));
  EXPECT_FLOAT_EQ(g.scale(), 0.7f);
  // Quick frames: one step up; then slow ones: back down, and that step is
  // not tried again however quick the next games are.
  EXPECT_TRUE(play(300, 8));
  EXPECT_FLOAT_EQ(g.scale(), 0.75f);
  EXPECT_TRUE(play(300, 22));
  EXPECT_FLOAT_EQ(g.scale(), 0.7f);
  EXPECT_FALSE(play(300, 8));
  EXPECT_FLOAT_EQ(g.scale(), 0.7f);
  // One slow frame in a hundred is not enough to step down.
  for (int i = 0; i < 297; ++i) g.AddPlayInterval(16.7);
  for (int i = 0; i < 3; ++i) g.AddPlayInterval(40);
  EXPECT_FALSE(g.EndOfPlay());
  // Slow throughout: down to the smallest step and no further.
  for (int i = 0; i < 10; ++i) play(300, 30);
  EXPECT_FLOAT_EQ(g.scale(), RenderScaleGovernor::kMin);

  // Too slow with the smoothing pass: the pass goes first, then the scale.
  RenderScaleGovernor smooth;
  smooth.FromWarmUp(6, 2, 3);
  ASSERT_TRUE(smooth.antiAlias());
  for (int i = 0; i < 300; ++i) smooth.AddPlayInterval(20);
  EXPECT_TRUE(smooth.EndOfPlay());
  EXPECT_FALSE(smooth.antiAlias());
  EXPECT_FLOAT_EQ(smooth.scale(), 1.0f);
  for (int i = 0; i < 300; ++i) smooth.AddPlayInterval(20);
  EXPECT_TRUE(smooth.EndOfPlay());
  EXPECT_FLOAT_EQ(smooth.scale(), 0.9f);

  // Stretching the picture costs too: the step must pay for it, and the
  // cheapest is taken when nothing fits.
  RenderScaleGovernor stretch;
  stretch.FromWarmUp(12, 4.5, 0, 3);  // b 10, a 2: 0.8 would take 11.4, 0.75 10.6
  EXPECT_FLOAT_EQ(stretch.scale(), 0.75f);
  stretch = {};
  stretch.FromWarmUp(12, 10.5, 0, 3);  // b 2, a 10: nothing fits, full scale is cheapest
  EXPECT_FLOAT_EQ(stretch.scale(), 1.0f);

  // The screen sets the floor: 540 rows on the shorter side.
  struct Screen {
    int w, h;
    float lowest;
  };
  for (const Screen& sc : {Screen{1280, 720, 0.75f}, Screen{720, 1280, 0.75f}, Screen{1920, 1080, 0.5f},
                           Screen{640, 360, 1.0f}}) {
    RenderScaleGovernor floor;
    floor.SetScreen(sc.w, sc.h);
    floor.FromWarmUp(40, 12);  // nothing fits
    EXPECT_FLOAT_EQ(floor.scale(), sc.lowest) << sc.w << "x" << sc.h;
    for (int i = 0; i < 300; ++i) floor.AddPlayInterval(30);
    floor.EndOfPlay();
    EXPECT_FLOAT_EQ(floor.scale(), sc.lowest) << sc.w << "x" << sc.h;
  }

  // A fixed scale stays, clamped to the range.
  RenderScaleGovernor fixed;
  fixed.Fix(0.2f);
  EXPECT_TRUE(fixed.warmedUp());
  EXPECT_FLOAT_EQ(fixed.scale(), 0.5f);
  fixed.FromWarmUp(40, 12);
  EXPECT_FALSE(play(300, 30));
  for (int i = 0; i < 300; ++i) fixed.AddPlayInterval(30);
  EXPECT_FALSE(fixed.EndOfPlay());
  EXPECT_FLOAT_EQ(fixed.scale(), 0.5f);
}

using test::Near;
using test::RenderFixture;

// Half scale with the smoothing pass: the scene still covers the screen (a
// box on the left half, the background on the right, a camera rectangle
// where it belongs), while an overlay quad keeps its exact pixels; a still
// frame gives the same picture from the kept scene image.
TEST_F(RenderFixture, AScaledPictureFillsTheScreenUnderASharpOverlay) {
  renderer->SetRenderScale(0.5f);
  EXPECT_FLOAT_EQ(renderer->renderScale(), 0.5f);
  Camera* cam = MakeCamera({0, 0, -5}, {0, 0, 1, 1});
  MakeBox({-3, 0, 0}, {6, 20, 1}, {1, 0, 0, 1});
  Camera* inset = MakeCamera({0, 0, -5}, {0, 1, 0, 1});
  inset->rect = {0.75f, 0.75f, 0.25f, 0.25f};  // bottom-right corner
  inset->depth = 1;
  cam->depth = 0;
  auto submit = [this] {
    OverlayQuad q;
    q.position = {10, 10};
    q.size = {1, 1};
    q.color = {1, 1, 1, 1};
    renderer->SubmitOverlayQuad(q);
  };
  submit();
  Frame();
  EXPECT_FLOAT_EQ(renderer->stats().renderScale, 0.5f);
  EXPECT_TRUE(Near(Pixel(width / 8, height / 2), {1, 0, 0}));
  EXPECT_TRUE(Near(Pixel(width / 2 + 8, height / 4), {0, 0, 1}));
  EXPECT_TRUE(Near(Pixel(width - 4, height - 4), {0, 1, 0}));
  EXPECT_TRUE(Near(Pixel(width / 2 + 8, height - 4), {0, 0, 1}));
  // The overlay at full resolution: one pixel, its neighbours untouched.
  EXPECT_TRUE(Near(Pixel(10, 10), {1, 1, 1}));
  EXPECT_TRUE(Near(Pixel(11, 10), {1, 0, 0}));
  EXPECT_TRUE(Near(Pixel(10, 11), {1, 0, 0}));
  const std::vector<uint8_t> first = pixels;
  // A scene still for two frames is kept; the third puts it back.
  for (int i = 0; i < 2; ++i) {
    submit();
    Frame();
  }
  EXPECT_TRUE(renderer->stats().sceneReused);
  EXPECT_EQ(pixels, first);
  // Back at full scale without smoothing: the same colours where they were.
  renderer->SetRenderScale(1.0f);
  submit();
  Frame();
  EXPECT_FLOAT_EQ(renderer->stats().renderScale, 1.0f);
  EXPECT_TRUE(renderer->stats().sceneDrawn);
  EXPECT_TRUE(Near(Pixel(width / 8, height / 2), {1, 0, 0}));
  EXPECT_TRUE(Near(Pixel(width - 4, height - 4), {0, 1, 0}));
}

}  // namespace
}  // namespace zw
