// Presses through the input module's injection: clicks reach the top-most
// widget, presses on widgets never become swipes, message boxes block what
// is beneath them, scripts tap widgets by name, sliders and toggles report.
#include <gtest/gtest.h>

#include "engine/script/script.h"
#include "engine/ui/message_box.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "ui_fixture.h"

namespace zw::test {
namespace {

class Interaction : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    input->swipes().onSwipeStart.Add(this, 0, [this](const Swipe&) { ++swipeStarts; });
    input->swipes().onSwipe.Add(this, 0, [this](const Swipe&) { ++swipes; });
  }
  void SwipeUp(Vec2 from) {
    input->InjectPointerDown(from);
    Frames();
    for (int i = 1; i <= 5; ++i) {
      input->InjectPointerMove(from + Vec2(0, -40.0f * static_cast<float>(i)));
      Frames();
    }
    input->InjectPointerUp(from + Vec2(0, -200));
    Frames();
  }
  int swipeStarts = 0;
  int swipes = 0;
};

TEST_F(Interaction, TapsClickTheTopMostButton) {
  // Three buttons over one another at the centre.
  Button* low = MakeButton("low", Anchor::Center, {0, 0});
  Button* high = MakeButton("high", Anchor::Center, {0, 0});
  high->depth = 3;
  MakeButton("later", Anchor::Center, {0, 0});  // same depth as low, later in the tree
  Tap({640, 360});
  EXPECT_EQ(clicked, (std::vector<std::string>{"high"}));

  clicked.clear();
  high->gameObject().SetActive(false);  // inactive: neither drawn nor hit
  Tap({640, 360});
  EXPECT_EQ(clicked, (std::vector<std::string>{"later"}));

  // A second root with a higher depth covers the first.
  ObjectDef def;
  def.name = "Overlay Root";
  GameObject* top = engine->world().CreateObject(def);
  top->AddComponent<UIRoot>()->depth = 1;
  MakeButton("overlay", Anchor::Center, {0, 0}, {200, 60}, top);
  clicked.clear();
  Tap({640, 360});
  EXPECT_EQ(clicked, (std::vector<std::string>{"overlay"}));
  (void)low;
}

TEST_F(Interaction, ClickNeedsPressAndReleaseOnTheButton) {
  MakeButton("b", Anchor::Center, {0, 0}, {200, 60});
  // Pressed on it, released off it: no click.
  input->InjectPointerDown({640, 360});
  Frames();
  input->InjectPointerMove({640, 600});
  Frames();
  input->InjectPointerUp({640, 600});
  Frames();
  EXPECT_TRUE(clicked.empty());
  // Dragged off and back on before the release: a click.
  input->InjectPointerDown({640, 360});
  Frames();
  input->InjectPointerMove({640, 600});
  Frames();
  input->InjectPointerMove({650, 365});
  Frames();
  input->InjectPointerUp({650, 365});
  Frames();
  EXPECT_EQ(clicked.size(), 1u);
  // Pressed elsewhere and released on it: no click.
  input->InjectPointerDown({100, 100});
  Frames();
  input->InjectPointerUp({640, 360});
  Frames();
  EXPECT_EQ(clicked.size(), 1u);
}

TEST_F(Interaction, PressesOnWidgetsNeverBecomeSwipes) {
  Button* b = MakeButton("b", Anchor::Bottom, {0, -40}, {300, 120});
  const Vec2 onButton = b->ScreenRect().center();
  SwipeUp(onButton);
  EXPECT_EQ(swipeStarts, 0);
  EXPECT_EQ(swipes, 0);
  EXPECT_TRUE(clicked.empty()) << "released off the button";

  // A disabled button still keeps the press from the swipe recogniser.
  b->isEnabled = false;
  Tap(onButton);
  SwipeUp(onButton);
  EXPECT_EQ(swipeStarts, 0);
  EXPECT_TRUE(clicked.empty());

  // Away from any widget, and through a plain label, swipes work.
  Make<Widget>("Plain", Anchor::Center, {0, 0}, {400, 400});
  SwipeUp({640, 500});
  EXPECT_EQ(swipes, 1);
  // Once the button's object is inactive, presses pass through to swipes.
  b->gameObject().SetActive(false);
  SwipeUp(onButton);
  EXPECT_EQ(swipes, 2);
}

TEST_F(Interaction, MessageBoxBlocksEverythingBeneath) {
  MakeButton("beneath", Anchor::TopLeft, {20, 20});
  int closed = 0;
  MessageBox* box = MessageBox::Show("Title", "Some text");
  ASSERT_NE(box, nullptr);
  box->onClose.Add(this, 0, [&] { ++closed; });
  Frames();
  EXPECT_TRUE(box->isOpen());
  EXPECT_EQ(ui->modal(), box);
  Tap({120, 50});
  SwipeUp({640, 650});
  EXPECT_TRUE(clicked.empty());
  EXPECT_EQ(swipeStarts, 0);

  // A second message waits for the first to be closed.
  MessageBox::Show("Second", "Next");
  EXPECT_EQ(box->queued(), 1);
  Tap(box->okButton()->ScreenRect().center());
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(box->isOpen());
  EXPECT_EQ(box->titleLabel()->text(), "Second");
  Tap(box->okButton()->ScreenRect().center());
  EXPECT_EQ(closed, 2);
  EXPECT_FALSE(box->isOpen());
  EXPECT_EQ(ui->modal(), nullptr);
  Tap({120, 50});
  EXPECT_EQ(clicked, (std::vector<std::string>{"beneath"}));
}

TEST_F(Interaction, MessageBoxDestroyedAloneLeavesItsOkButtonSafeToClick) {
  MessageBox* box = MessageBox::Show("Title", "Some text");
  ASSERT_NE(box, nullptr);
  Button* ok = box->okButton();
  Handle<Button> okHandle(ok);
  engine->world().Destroy(box);  // the component only: its panel and button stay
  Frames();
  ASSERT_TRUE(okHandle.Get());
  EXPECT_EQ(ok->onClick.Count(), 0) << "the box's handler went with it";
  ok->Click();
}

TEST_F(Interaction, MessageBoxWithoutARootUsesThePlatformBox) {
  rootObject->SetActive(false);
  EXPECT_EQ(MessageBox::Show("Hello", "World"), nullptr);
  ASSERT_EQ(engine->platform().shownMessages().size(), 1u);
  EXPECT_EQ(engine->platform().shownMessages()[0].first, "Hello");
}

TEST_F(Interaction, ScriptsTapWidgetsByPath) {
  GameObject* panel = Object("Panel - Pause");
  MakeButton("Button - Resume", Anchor::Right, {-40, 0}, {200, 60}, panel);
  ScriptRunner runner;
  ASSERT_TRUE(runner.LoadText("tap \"UI Camera/Panel - Pause/Button - Resume\"\nframes 2\n"));
  for (int i = 0; i < 10 && !runner.finished(); ++i) {
    runner.Step(*engine);
    engine->RunFrame();
  }
  EXPECT_FALSE(runner.failed()) << runner.error();
  EXPECT_EQ(clicked, (std::vector<std::string>{"Button - Resume"}));
}

TEST_F(Interaction, SliderAndToggleReportTheirChanges) {
  auto* slider = Make<Slider>("Slider", Anchor::Center, {0, 0}, {400, 30});
  std::vector<float> values;
  Slider* reporter = nullptr;
  slider->onChange.Add(this, 0, [&](float v) {
    values.push_back(v);
    reporter = Slider::current();
  });
  // Press at a quarter of the track, drag to the right end and beyond.
  input->InjectPointerDown({540, 360});
  Frames();
  input->InjectPointerMove({1000, 380});
  Frames();
  input->InjectPointerUp({1000, 380});
  Frames();
  ASSERT_EQ(values.size(), 2u);
  EXPECT_NEAR(values[0], 0.25f, 1e-4f);
  EXPECT_EQ(values[1], 1.0f);
  EXPECT_EQ(reporter, slider);
  EXPECT_EQ(Slider::current(), nullptr) << "only while the handlers run";
  slider->numberOfSteps = 5;
  slider->SetValue(0.3f);
  EXPECT_EQ(slider->value(), 0.25f);

  auto* toggle = Make<Toggle>("Toggle", Anchor::TopLeft, {10, 10}, {40, 40});
  toggle->playClickSound = false;
  std::vector<bool> states;
  Toggle* toggleReporter = nullptr;
  toggle->onChange.Add(this, 0, [&](bool v) {
    states.push_back(v);
    toggleReporter = Toggle::current();
  });
  Tap({30, 30});
  Tap({30, 30});
  EXPECT_EQ(states, (std::vector<bool>{true, false}));
  EXPECT_EQ(toggleReporter, toggle);
  toggle->Set(false);
  EXPECT_EQ(states.size(), 2u) << "no change, no report";
}

}  // namespace
}  // namespace zw::test
