// Placement: the root's scale rule, anchors, pivots, nesting, transform
// scale, screen rectangles, and labels laid out only when something changed.
#include <gtest/gtest.h>

#include "engine/platform.h"
#include "ui_fixture.h"

namespace zw::test {
namespace {

// Checks each side on its own, so one failure shows every component that is off by more than 0.01.
void ExpectRect(const UiRect& got, UiRect want) {
  EXPECT_NEAR(got.x, want.x, 0.01f);
  EXPECT_NEAR(got.y, want.y, 0.01f);
  EXPECT_NEAR(got.w, want.w, 0.01f);
  EXPECT_NEAR(got.h, want.h, 0.01f);
}

TEST(UIRootScale, ShortSideMapsToShortSideAndTheDesignFits) {
  struct Case {
    int w, h;
    float scale;
  };
  // The scale is the smaller of long side / 1280 and short side / 720, whichever way the screen is
  // turned. 1024x768 gives 0.8 and 1.07, so 0.8; 1080x2400 gives 1.875 and 1.5, so 1.5.
  const Case cases[] = {
      {1280, 720, 1.0f},  {720, 1280, 1.0f},  {1920, 1080, 1.5f}, {1080, 1920, 1.5f},
      {1024, 768, 0.8f},  {1080, 2400, 1.5f}, {640, 360, 0.5f},   {2560, 1080, 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_NEAR(UIRoot::ScaleFor(c.w, c.h, 1280, 720), c.scale, 1e-5f);
  }
  EXPECT_EQ(UIRoot::ScaleFor(0, 720, 1280, 720), 1.0f) << "a bad size does not divide by zero";
}

class LayoutTest : public UiFixture {};

TEST_F(LayoutTest, AnchorsPlaceWidgetsOnTheCanvasEdges) {
  const Vec2 s{100, 50};
  auto* tl = Make<Widget>("tl", Anchor::TopLeft, {20, 20}, s);
  auto* br = Make<Widget>("br", Anchor::BottomRight, {-20, -20}, s);
  auto* top = Make<Widget>("top", Anchor::Top, {0, 10}, s);
  auto* centre = Make<Widget>("c", Anchor::Center, {0, 0}, s);
  auto* pivoted = Make<Widget>("p", Anchor::Center, {0, 0}, s);
  pivoted->pivot = {0, 0};
  // A stretched widget's size is added to the canvas size: 1280 - 40 = 1240 and 720 - 40 = 680,
  // centred with 20 left on each side.
  auto* fill = Make<Widget>("fill", Anchor::Stretch, {0, 0}, {-40, -40});
  ExpectRect(tl->DesignRect(), {20, 20, 100, 50});
  // Offsets count from the anchored corner to the widget's same corner: 1280 - 20 - 100 = 1160 and
  // 720 - 20 - 50 = 650.
  ExpectRect(br->DesignRect(), {1160, 650, 100, 50});
  ExpectRect(top->DesignRect(), {590, 10, 100, 50});
  ExpectRect(centre->DesignRect(), {590, 335, 100, 50});
  // With pivot {0, 0} the top-left corner sits on the canvas centre, where the default pivot puts
  // the middle, at 590, 335.
  ExpectRect(pivoted->DesignRect(), {640, 360, 100, 50});
  ExpectRect(fill->DesignRect(), {20, 20, 1240, 680});

  // Portrait: the canvas is 720 x 1280 design units and the corners follow.
  engine->platform().SetScreenSize(720, 1280);
  ExpectRect(br->DesignRect(), {600, 1210, 100, 50});
  ExpectRect(br->ScreenRect(), {600, 1210, 100, 50});
  // A bigger screen scales pixels, not the design layout.
  engine->platform().SetScreenSize(1920, 1080);
  ExpectRect(br->DesignRect(), {1160, 650, 100, 50});
  // The scale is 1080 / 720 = 1.5, so 20 becomes 30 and 100 x 50 becomes 150 x 75.
  ExpectRect(tl->ScreenRect(), {30, 30, 150, 75});
}

TEST_F(LayoutTest, ChildrenFollowTheirParentAndItsScale) {
  auto* panel = Make<Widget>("Panel", Anchor::Center, {0, 0}, {400, 200});
  auto* child = Make<Widget>("Child", Anchor::TopLeft, {10, 10}, {50, 50}, &panel->gameObject());
  // The panel spans 440 to 840 across and 260 to 460 down, so 10 in from its corner is 450, 270.
  ExpectRect(child->DesignRect(), {450, 270, 50, 50});
  // An object without a widget passes its parent's frame on.
  GameObject* group = Object("Group", &panel->gameObject());
  auto* inGroup = Make<Widget>("InGroup", Anchor::BottomRight, {0, 0}, {50, 50}, group);
  ExpectRect(inGroup->DesignRect(), {790, 410, 50, 50});
  // Scaling the panel's transform grows it about its pivot, children included.
  panel->transform().SetLocalScale({2, 2, 1});
  ExpectRect(panel->DesignRect(), {240, 160, 800, 400});
  // The panel's corner moved to 240, 160, and the child's offset doubles with its size: 240 + 20 =
  // 260 and 160 + 20 = 180.
  ExpectRect(child->DesignRect(), {260, 180, 100, 100});
}

TEST_F(LayoutTest, CollectOrdersByDepthThenTreeOrderAndSkipsInactive) {
  auto* a = Make<Widget>("A", Anchor::Center, {0, 0}, {10, 10});
  auto* b = Make<Widget>("B", Anchor::Center, {0, 0}, {10, 10});
  auto* aChild = Make<Widget>("A1", Anchor::Center, {0, 0}, {10, 10}, &a->gameObject());
  auto* front = Make<Widget>("Front", Anchor::Center, {0, 0}, {10, 10});
  front->depth = 5;
  a->depth = 0;
  auto* hidden = Make<Widget>("Hidden", Anchor::Center, {0, 0}, {10, 10});
  hidden->gameObject().SetActive(false);
  auto* off = Make<Widget>("Off", Anchor::Center, {0, 0}, {10, 10});
  // Disables the widget component only. Its object stays active, so UnderOff is still collected
  // while Off itself is not.
  off->SetEnabled(false);
  auto* underOff = Make<Widget>("UnderOff", Anchor::Center, {0, 0}, {10, 10}, &off->gameObject());

  std::vector<UiSystem::Entry> entries;
  ui->Collect(*root, entries);
  std::vector<Widget*> order;
  for (auto& e : entries) order.push_back(e.widget);
  // A1 comes before B because a child follows its parent directly at equal depth. Front goes last
  // for its depth of 5, although it was created before UnderOff.
  EXPECT_EQ(order, (std::vector<Widget*>{a, aChild, b, underOff, front}));
}

TEST_F(LayoutTest, LabelTakesItsTextSizeAndLaysOutOnlyOnChange) {
  if (!ui->fonts().HasFont(kDefaultFontPath)) GTEST_SKIP() << "no font";
  // The zero size leaves the label's width and height to its text.
  auto* label = Make<Label>("Label", Anchor::TopLeft, {0, 0}, {0, 0});
  label->fontSize = 32;
  label->SetText("Score 0");
  Frames();
  // Taken as a baseline after the first frames, so the test does not depend on how many layouts
  // the setup needed.
  const int layouts = label->layoutCount();
  const UiRect r = label->DesignRect();
  EXPECT_GT(r.w, 80);
  EXPECT_NEAR(r.h, label->textSize().y, 0.01f);
  EXPECT_EQ(label->pixelSize(), 32);
  Frames(5);
  label->SetText("Score 0");
  Frames(2);
  EXPECT_EQ(label->layoutCount(), layouts) << "same text, same size: no new layout";
  label->SetText("Score 10");
  Frames();
  EXPECT_EQ(label->layoutCount(), layouts + 1);
  // Shown bigger, the glyphs are rasterised bigger (not stretched).
  engine->platform().SetScreenSize(1920, 1080);
  Frames();
  // 32 design units at a scale of 1.5 are 48 pixels.
  EXPECT_EQ(label->pixelSize(), 48);
}

TEST_F(LayoutTest, ShrinkFitsTheBoxAndClipKeepsTheSize) {
  if (!ui->fonts().HasFont(kDefaultFontPath)) GTEST_SKIP() << "no font";
  auto* label = Make<Label>("Label", Anchor::Center, {0, 0}, {120, 40});
  label->fontSize = 40;
  label->overflow = TextOverflow::Shrink;
  label->SetText("A rather long title");
  Frames();
  EXPECT_LT(label->pixelSize(), 40);
  // Allows half a unit over the 120-unit box.
  EXPECT_LE(label->mesh().extent().width, 120.5f);
  // Changing the overflow mode alone, with the text untouched, must bring the label back to its
  // full 40 pixels.
  label->overflow = TextOverflow::Clip;
  Frames();
  EXPECT_EQ(label->pixelSize(), 40);
}

}  // namespace
}  // namespace zw::test
