// Keyboard and controller focus: the neighbour chosen for each direction,
// and arrow keys, the D-pad and the confirm keys through input injection.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/focus_nav.h"
#include "engine/ui/message_box.h"
#include "engine/ui/slider.h"
#include "ui_fixture.h"

namespace zw::test {
namespace {

// A 3 x 2 grid of 100 x 50 controls, 150 apart across and 100 down:
//   0 1 2
//   3 4 5
std::vector<UiRect> Grid() {
  std::vector<UiRect> r;
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 3; ++col) r.push_back({150.0f * col, 100.0f * row, 100, 50});
  return r;
}

TEST(FocusNav, PicksTheNearestControlInTheDirection) {
  const std::vector<UiRect> g = Grid();
  struct Case {
    int from;
    NavDirection d;
    int want;
  };
  const Case cases[] = {
      {0, NavDirection::Right, 1}, {1, NavDirection::Right, 2}, {2, NavDirection::Right, -1},
      {0, NavDirection::Down, 3},  {4, NavDirection::Up, 1},    {3, NavDirection::Up, 0},
      {5, NavDirection::Left, 4},  {3, NavDirection::Left, -1}, {1, NavDirection::Down, 4},
      {0, NavDirection::Up, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("from " + std::to_string(c.from) + " dir " + std::to_string(static_cast<int>(c.d)));
    EXPECT_EQ(FindNeighbour(g, c.from, c.d), c.want);
  }
  EXPECT_EQ(FirstFocus(g), 0);
}

TEST(FocusNav, PrefersTheControlInLineOverANearerOneOffToTheSide) {
  // From A, "right": B is straight across but farther, C nearer but well below.
  const std::vector<UiRect> r = {{0, 0, 100, 50}, {400, 0, 100, 50}, {180, 200, 100, 50}};
  EXPECT_EQ(FindNeighbour(r, 0, NavDirection::Right), 1);
  // A slightly lower control in the next column still counts as the same row.
  const std::vector<UiRect> s = {{0, 100, 100, 50}, {150, 110, 100, 50}, {150, 300, 100, 50}};
  EXPECT_EQ(FindNeighbour(s, 0, NavDirection::Right), 1);
  EXPECT_EQ(FirstFocus(s), 0);
}

class FocusKeys : public UiFixture {};

TEST_F(FocusKeys, ArrowsShowThenMoveTheFocusAndConfirmPresses) {
  Button* a = MakeButton("a", Anchor::Center, {-200, -60});
  Button* b = MakeButton("b", Anchor::Center, {0, -60});
  Button* c = MakeButton("c", Anchor::Center, {200, -60});
  Button* d = MakeButton("d", Anchor::Center, {-200, 60});
  c->isEnabled = false;  // skipped
  Frames();
  EXPECT_FALSE(ui->focusVisible());
  Key(Key::Right);  // the first press only shows the focus
  EXPECT_TRUE(ui->focusVisible());
  EXPECT_EQ(ui->focused(), a);
  EXPECT_TRUE(a->focused());
  EXPECT_EQ(a->state(), Button::State::Hover) << "the focused button looks hovered";
  Key(Key::Right);
  EXPECT_EQ(ui->focused(), b);
  EXPECT_FALSE(a->focused());
  Key(Key::Right);
  EXPECT_EQ(ui->focused(), b) << "the disabled button is skipped, nothing lies beyond";
  input->InjectButtonDown(ControllerButton::DPadLeft);
  Frames();
  input->InjectButtonUp(ControllerButton::DPadLeft);
  Frames();
  EXPECT_EQ(ui->focused(), a);
  Key(Key::Down);
  EXPECT_EQ(ui->focused(), d);
  Key(Key::Return);
  input->InjectButtonDown(ControllerButton::A);
  Frames();
  input->InjectButtonUp(ControllerButton::A);
  Frames();
  Key(Key::Space);
  EXPECT_EQ(clicked, (std::vector<std::string>{"d", "d", "d"}));
  // A touch hides the focus; the confirm key then presses nothing.
  Tap({5, 5});
  EXPECT_FALSE(ui->focusVisible());
  Key(Key::Return);
  EXPECT_EQ(clicked.size(), 3u);
}

TEST_F(FocusKeys, FocusedSliderTakesLeftAndRight) {
  Button* above = MakeButton("above", Anchor::Center, {0, -100});
  auto* slider = Make<Slider>("Slider", Anchor::Center, {0, 0}, {300, 20});
  slider->SetValue(0.5f, false);
  Frames();
  ui->SetFocus(slider);
  Key(Key::Right);
  EXPECT_NEAR(slider->value(), 0.6f, 1e-5f);
  EXPECT_EQ(ui->focused(), slider);
  Key(Key::Up);
  EXPECT_EQ(ui->focused(), above);
}

TEST_F(FocusKeys, MessageBoxKeepsTheFocus) {
  MakeButton("beneath", Anchor::Center, {0, 0});
  Frames();
  Key(Key::Down);  // focus shown on the only button
  MessageBox* box = MessageBox::Show("T", "x");
  Frames();
  EXPECT_EQ(ui->focused(), box->okButton());
  Key(Key::Up);
  Key(Key::Down);
  EXPECT_EQ(ui->focused(), box->okButton());
  Key(Key::Return);
  EXPECT_FALSE(box->isOpen());
  EXPECT_TRUE(clicked.empty());
}

class TvFocus : public UiFixture {
 protected:
  EngineDef Config() override {
    EngineDef c = UiFixture::Config();
    c.androidTV = true;
    return c;
  }
};

TEST_F(TvFocus, FocusShowsFromTheStart) {
  MakeButton("first", Anchor::TopLeft, {20, 20});
  MakeButton("second", Anchor::TopLeft, {300, 20});
  Frames();
  EXPECT_TRUE(ui->focusVisible());
  ASSERT_NE(ui->focused(), nullptr);
  EXPECT_EQ(ui->focused()->gameObject().name(), "first");
  Key(Key::Return);
  EXPECT_EQ(clicked, (std::vector<std::string>{"first"}));
}

}  // namespace
}  // namespace zw::test
