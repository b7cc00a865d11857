// Headless pictures of the interface: labels, symbols, buttons and the other
// widgets drawn over a camera's picture, read back pixel by pixel. With
// ZW_TEST_SCREENSHOTS set to a folder, the pictures are also saved there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/floating_text.h"
#include "engine/ui/label.h"
#include "engine/ui/message_box.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace zw::test {
namespace {

// The camera clears to this colour, so it marks pixels nothing was drawn on. CountNotBackground
// allows only 0.02 per channel around it, about 5 of 255 levels, so a widget drawn in nearly the
// same colour would go uncounted.
const Vec3 kBackground{0.1f, 0.15f, 0.3f};

// Start comes first in each test because the picture's size differs between them. Widgets are then
// made under the root, Frame takes the picture, and Pixel and the two counting helpers read the
// copy it stored.
class UiPicture : public ::testing::Test {
 protected:
  void Start(int w, int h) {
    EngineDef cfg;
    cfg.headless = true;
    cfg.fixedDt = 1 / 60.f;
    cfg.width = w;
    cfg.height = h;
    cfg.skipModules = {"audio", "physics"};
    engine = std::make_unique<Engine>(cfg);
    renderer = engine->GetModule<Renderer>();
    ASSERT_NE(renderer, nullptr);
    if (!renderer->ready()) GTEST_SKIP() << "no GL context on this machine";
    if (!UiSystem::Current()->fonts().HasFont(kDefaultFontPath)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    ObjectDef cam;
    cam.name = "Main Camera";
    Camera* c = engine->world().CreateObject(cam)->AddComponent<Camera>();
    // Clearing to a plain colour gives every pixel without a widget the same known value.
    c->clearMode = CameraClear::Color;
    c->backgroundColor = {kBackground.r, kBackground.g, kBackground.b, 1};
    ObjectDef def;
    def.name = "UI Camera";
    rootObject = engine->world().CreateObject(def);
    rootObject->AddComponent<UIRoot>();
  }
  // The engine goes while the fixture is still whole. The renderer, the root and the widgets from
  // Make are plain pointers into it, so none may be used after this.
  void TearDown() override { engine.reset(); }

  // Without a parent the widget goes under rootObject, which is null until Start has made it.
  template <class W>
  W* Make(const std::string& name, Anchor anchor, Vec2 offset, GameObject* parent = nullptr) {
    ObjectDef def;
    def.name = name;
    def.parent = parent ? parent : rootObject;
    W* w = engine->world().CreateObject(def)->AddComponent<W>();
    w->anchor = anchor;
    w->offset = offset;
    return w;
  }
  Label* MakeLabel(const std::string& name, const std::string& text, Anchor anchor, Vec2 offset, float size) {
    Label* l = Make<Label>(name, anchor, offset);
    l->SetText(text);
    l->fontSize = size;
    return l;
  }

  // Runs one engine frame and replaces the stored picture, so later checks see only the latest
  // shot. The ASSERT needs a void return, and a failed read leaves just this function, not the
  // calling test.
  void Frame(const char* shotName) {
    engine->RunFrame();
    ASSERT_TRUE(renderer->ReadPixels(pixels, width, height));
    if (const char* dir = std::getenv("ZW_TEST_SCREENSHOTS"))
      renderer->SaveScreenshot(std::string(dir) + "/" + shotName + ".png");
  }
  // The picture holds four bytes a pixel, row after row. In one 1280 wide, Pixel(5, 5) starts at
  // byte (5 * 1280 + 5) * 4 = 25620. Alpha is dropped and nothing is range-checked, so x and y
  // must lie inside the picture.
  Vec3 Pixel(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return Vec3(pixels[i], pixels[i + 1], pixels[i + 2]) / 255.0f;
  }
  // Pixels in a screen rectangle that are near a colour.
  int CountNear(const UiRect& r, Vec3 colour, float tol = 0.08f) const {
    int n = 0;
    // The rectangle is cut to the picture, which keeps Pixel in range, and its right and bottom
    // edges are exclusive. An empty rectangle or one wholly outside counts 0.
    for (int y = std::max(0, int(r.y)); y < std::min(height, int(r.bottom())); ++y)
      for (int x = std::max(0, int(r.x)); x < std::min(width, int(r.right())); ++x) {
        const Vec3 p = Pixel(x, y);
        // Each channel must be close on its own; the default 0.08 is about 20 of 255 levels.
        if (std::abs(p.r - colour.r) <= tol && std::abs(p.g - colour.g) <= tol && std::abs(p.b - colour.b) <= tol) ++n;
      }
    return n;
  }
  int CountNotBackground(const UiRect& r) const {
    // The area is not cut to the picture as CountNear's loop is, so the rectangle must lie fully
    // inside it. Pixels beyond the edge would count as drawn.
    const int area = int(r.w) * int(r.h);
    return area - CountNear(r, kBackground, 0.02f);
  }

  std::unique_ptr<Engine> engine;
  Renderer* renderer = nullptr;
  GameObject* rootObject = nullptr;
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
};

TEST_F(UiPicture, LabelsSymbolsAndWidgetsDraw) {
  Start(1280, 720);
  Label* score = MakeLabel("Score", "Score 12345", Anchor::TopLeft, {24, 16}, 40);
  score->bold = true;
  score->shadowColor = {0, 0, 0, 0.7f};
  Label* stars = MakeLabel("Stars", "[c][FFFF00]:*:*[808080]:*[/c]", Anchor::Top, {0, 16}, 56);
  stars->color = {1, 0, 0, 1};  // untinted: the stars keep their own colours
  Label* lock = MakeLabel("Lock", "[c][808080]:#[/c]", Anchor::TopRight, {-24, 16}, 64);
  Label* tinted = MakeLabel("Tinted", "Target: 3000", Anchor::Left, {24, 0}, 32);
  tinted->color = {0, 1, 0, 1};
  MakeLabel("Lines", "Two lines\n[FF8000]with colour[-] and :* stars", Anchor::Center, {0, -60}, 28);
  Button* button = Make<Button>("Button - Pause", Anchor::BottomLeft, {24, -24});
  button->size = {220, 64};
  button->color = {0.2f, 0.5f, 0.9f, 1};
  // MakeLabel has no parent argument, so the caption starts under the root and is moved to the
  // button here.
  MakeLabel("Label", "Pause", Anchor::Center, {0, 0}, 30)->gameObject().SetParent(&button->gameObject(), false);
  auto* slider = Make<Slider>("Slider", Anchor::Bottom, {0, -60});
  slider->SetValue(0.7f, false);
  auto* bar = Make<ProgressBar>("Progress", Anchor::Bottom, {0, -20});
  bar->SetValue(0.4f);
  Make<Toggle>("Toggle", Anchor::BottomRight, {-200, -40})->value = true;
  auto* ft = rootObject->AddComponent<FloatingText>();
  // This shot precedes the floating texts; the second Frame overwrites its pixels, so all checks
  // below read "ui_widgets".
  Frame("ui_warmup");
  ft->Show(Vec2(900, 420), 1250, {0.2f, 1, 0.2f, 1}, 2);
  ft->Show(Vec2(1000, 500), -500, {1, 0.25f, 0.2f, 1}, 2);
  Frame("ui_widgets");

  const UiRect scoreRect = score->ScreenRect();
  EXPECT_GT(scoreRect.w, 150);
  // Text draws inside its rectangle: white glyph pixels, and not a filled box.
  const int white = CountNear(scoreRect, {1, 1, 1});
  EXPECT_GT(white, 300);
  // The dark shadow counts as drawn here too, since only the background is subtracted.
  EXPECT_LT(CountNotBackground(scoreRect), int(scoreRect.w * scoreRect.h * 0.8f));
  // Nothing drawn just below it.
  EXPECT_EQ(CountNotBackground({scoreRect.x, scoreRect.bottom() + 12, scoreRect.w, 20}), 0);

  // Stars: yellow and grey, not tinted red by the label's colour.
  const UiRect starRect = stars->ScreenRect();
  // Two stars are yellow and one is grey, hence a floor twice as high for yellow.
  EXPECT_GT(CountNear(starRect, {1, 1, 0}), 400);
  EXPECT_GT(CountNear(starRect, {0.5f, 0.5f, 0.5f}), 200);
  EXPECT_EQ(CountNear(starRect, {1, 0, 0}, 0.2f), 0);
  // The lock is grey.
  EXPECT_GT(CountNear(lock->ScreenRect(), {0.5f, 0.5f, 0.5f}), 300);
  // A tinted label takes its label's colour.
  EXPECT_GT(CountNear(tinted->ScreenRect(), {0, 1, 0}), 150);
  EXPECT_EQ(CountNear(tinted->ScreenRect(), {1, 1, 1}, 0.1f), 0);
  // The button's face is its colour (the skin's face shades it by 0.94),
  // inside a darker rim, with rounded corners that leave the background.
  const UiRect b = button->ScreenRect();
  const Vec3 face{0.2f * 0.94f, 0.5f * 0.94f, 0.9f * 0.94f};
  // The inset keeps the rim and round corners out of the count. For 220 x 64 pixels it leaves 180
  // x 40 = 7200, of which over 5400 must be face; the caption may take the rest.
  EXPECT_GT(CountNear({b.x + 20, b.y + 12, b.w - 40, b.h - 24}, face), int((b.w - 40) * (b.h - 24) * 0.75f)) << "the face, less its label";
  // A rectangle one pixel wide and high makes this a test of a single pixel, halfway down the left
  // rim.
  EXPECT_EQ(CountNear({b.x + 1, b.y + b.h * 0.5f, 1, 1}, face), 0) << "the rim is darker";
  EXPECT_NEAR(Pixel(static_cast<int>(b.x) + 1, static_cast<int>(b.y) + 1).b, kBackground.b, 0.05f) << "a round corner";
}

TEST_F(UiPicture, PortraitAndGreyscale) {
  Start(720, 1280);
  Label* title = MakeLabel("Title", "You Won!", Anchor::Top, {0, 80}, 64);
  title->bold = true;
  title->color = {1, 0.85f, 0.2f, 1};
  auto* grey = Make<Sprite>("Grey", Anchor::Center, {0, 0});
  grey->size = {200, 100};
  grey->color = {1, 0, 0, 1};
  grey->shader = SpriteShader::TransparentGreyScale;
  MakeLabel("Stars", "[c][FFFF00]:*:*:*[/c]", Anchor::Bottom, {0, -200}, 80);
  Frame("ui_portrait");
  const UiRect t = title->ScreenRect();
  // The title must keep more than 100 pixels clear on either side of the 720 wide picture.
  EXPECT_GT(t.x, 100);
  EXPECT_LT(t.right(), 620);
  EXPECT_GT(CountNear(t, {1, 0.85f, 0.2f}), 500);
  // Red in grey: its luminance (0.299).
  const UiRect g = grey->ScreenRect();
  // The background's blue of 0.3 is almost the same as this grey, so red and green, at 0.1 and
  // 0.15, are what tell the two apart.
  EXPECT_GT(CountNear(g, {0.299f, 0.299f, 0.299f}, 0.03f), int(g.w * g.h * 0.95f));
}

TEST_F(UiPicture, FocusFrameSurroundsTheFocusedButton) {
  Start(1280, 720);
  // With centres 300 apart and widths of 200, a gap of 100 remains between the buttons, so the 6
  // pixel margins checked below cannot overlap.
  auto* a = Make<Button>("A", Anchor::Center, {-150, 0});
  auto* b = Make<Button>("B", Anchor::Center, {150, 0});
  a->size = b->size = {200, 60};
  a->color = b->color = {0.2f, 0.5f, 0.9f, 1};
  UiSystem::Current()->SetFocus(b);
  Frame("ui_focus");
  const Color f = UiSystem::Current()->focusColor;
  const Vec3 focus{f.r, f.g, f.b};
  const UiRect rb = b->ScreenRect();
  const UiRect ra = a->ScreenRect();
  // Only the strip above the button is searched. More than rb.w matches means at least the equal
  // of one full row of frame across the button.
  EXPECT_GT(CountNear({rb.x - 6, rb.y - 6, rb.w + 12, 6}, focus), int(rb.w));
  // This area includes A's own face, so the focus colour must also differ from the buttons' blue
  // by more than the tolerance.
  EXPECT_EQ(CountNear({ra.x - 6, ra.y - 6, ra.w + 12, ra.h + 12}, focus), 0);
}

TEST_F(UiPicture, MessageBoxDimsTheScreen) {
  Start(1280, 720);
  // Show needs the active root made by Start; without one it returns null and uses the platform's
  // box, and nothing would be drawn here.
  MessageBox::Show("Test mode", "PlayerScore::Start shows this box while test mode is on.");
  Frame("ui_message_box");
  // Dimmed corners, the panel in the middle.
  const Vec3 corner = Pixel(5, 5);
  EXPECT_LT(corner.b, kBackground.b - 0.05f);
  // The searched area spans 340 to 940 and 200 to 520, centred on the 1280 x 720 screen.
  EXPECT_GT(CountNear({340, 200, 600, 320}, {1, 1, 1}, 0.1f), 500) << "the text";
}

}  // namespace
}  // namespace zw::test
