// The input module in a headless engine: injection, key and button states,
// pointer dispatch with capture, and swipes from injected pointers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/input/input.h"
#include "input_fixture.h"

namespace {

// Feeds made-up input into a headless engine and checks what comes out as polled state, listener
// calls and swipes. The tests queue events with the Inject calls, run a frame to have them
// processed, and then read the result; nothing shows before that frame. A press is offered to
// pointer listeners by priority, and the recogniser sees it only if none of them takes it. Swipes
// that do get through collect in the inherited swipes_ list.
class InputFixture : public ::testing::Test, protected input_test::InputEngine {
 protected:
  InputFixture() { engine_.RunFrame(); }
  // Injects a straight finger swipe over `frames` frames.
  void Swipe(zw::Vec2 from, zw::Vec2 to, int frames) {
    input_->InjectPointerDown(from);
    engine_.RunFrame();
    for (int i = 1; i <= frames; ++i) {
      // The cast keeps the division in floating point, so the steps run evenly and the last one
      // lands exactly on the end point.
      input_->InjectPointerMove(glm::mix(from, to, static_cast<float>(i) / frames));
      // The release is queued in the same frame as the last move, so the press lasts exactly
      // `frames` frames: 12 frames at 1/60 s give 0.2 s.
      if (i == frames) input_->InjectPointerUp(to);
      engine_.RunFrame();
    }
  }
};

TEST_F(InputFixture, InjectedKeysAndButtonsTakeEffectAtTheNextFrame) {
  input_->InjectKeyDown(zw::Key::Space);
  EXPECT_FALSE(input_->GetKey(zw::Key::Space)) << "queued until the next BeginFrame";
  engine_.RunFrame();
  EXPECT_TRUE(input_->GetKey(zw::Key::Space));
  EXPECT_TRUE(input_->GetKeyDown(zw::Key::Space));
  EXPECT_TRUE(input_->anyKeyDown());
  engine_.RunFrame();
  EXPECT_TRUE(input_->GetKey(zw::Key::Space));
  EXPECT_FALSE(input_->GetKeyDown(zw::Key::Space)) << "down only in the frame it went down";
  input_->InjectKeyUp(zw::Key::Space);
  engine_.RunFrame();
  EXPECT_FALSE(input_->GetKey(zw::Key::Space));
  EXPECT_TRUE(input_->GetKeyUp(zw::Key::Space));
  engine_.RunFrame();
  EXPECT_FALSE(input_->GetKeyUp(zw::Key::Space));

  // The back key: Escape, or a controller's B or Back button.
  struct Case {
    bool key;
    zw::ControllerButton button;
  };
  // Each case is pressed and released before the next, so one case cannot leave the back state set
  // for another. The button of the Escape case is never read.
  for (Case c : {Case{true, {}}, Case{false, zw::ControllerButton::B}, Case{false, zw::ControllerButton::Back}}) {
    if (c.key) input_->InjectKeyDown(zw::Key::Escape);
    else input_->InjectButtonDown(c.button);
    engine_.RunFrame();
    EXPECT_TRUE(input_->GetBackDown());
    // Joystick button 1 must report both controller buttons but not Escape, so its answer has to
    // be the opposite of c.key.
    EXPECT_TRUE(input_->GetJoystickButtonDown(1) != c.key);
    if (c.key) input_->InjectKeyUp(zw::Key::Escape);
    else input_->InjectButtonUp(c.button);
    engine_.RunFrame();
    EXPECT_FALSE(input_->GetBackDown());
  }
  input_->InjectButtonDown(zw::ControllerButton::A);
  engine_.RunFrame();
  EXPECT_TRUE(input_->GetControllerButtonDown(zw::ControllerButton::A));
  EXPECT_FALSE(input_->GetBackDown());
}

TEST_F(InputFixture, PointerStateUsesBothScreenConventions) {
  input_->InjectPointerDown({100, 200});
  engine_.RunFrame();
  EXPECT_TRUE(input_->pointerPressed());
  EXPECT_TRUE(input_->pointerHeld());
  EXPECT_EQ(input_->pointerPixel(), zw::Vec2(100, 200));
  // The position counts y up from the bottom of the 720 px screen, so pixel row 200 becomes 720 -
  // 200 = 520.
  EXPECT_EQ(input_->pointerPosition(), zw::Vec2(100, 520));
  input_->InjectPointerUp({100, 200});
  engine_.RunFrame();
  EXPECT_TRUE(input_->pointerReleased());
  EXPECT_FALSE(input_->pointerHeld());
}

TEST_F(InputFixture, InjectedUpwardSwipeIsOneSwipeWithPositiveY) {
  Swipe({640, 600}, {640, 200}, 12);
  ASSERT_EQ(swipes_.size(), 1u);
  EXPECT_NEAR(swipes_[0].direction.y, 400, 1e-3);
  EXPECT_NEAR(swipes_[0].duration, 12.0f / 60.0f, 1e-4) << "frame-clock duration";
  // 400 px in 0.2 s is 2000 px per second.
  EXPECT_NEAR(swipes_[0].speed, 400 / (12.0f / 60.0f), 1.0f);
}

TEST_F(InputFixture, SwipesAreTimedWithUnscaledTime) {
  // Scaled time stands still at 0, so a duration taken from it would be zero instead of 0.2 s.
  engine_.time().SetTimeScale(0);  // paused
  Swipe({640, 600}, {640, 200}, 12);
  ASSERT_EQ(swipes_.size(), 1u);
  EXPECT_NEAR(swipes_[0].duration, 12.0f / 60.0f, 1e-4);
}

// A listener that takes presses inside a rectangle (like a button) and logs what it gets.
class Button : public zw::PointerListener {
 public:
  explicit Button(float maxX, std::vector<std::string>* log, std::string name)
      : maxX_(maxX), log_(log), name_(std::move(name)) {}
  // Returning true claims the press, and the drags and release that follow then come here.
  // Returning false offers it to the next listener down, and logs nothing, so a declined press
  // leaves no trace.
  bool OnPointerDown(const zw::PointerEvent& e) override {
    if (e.pixel.x > maxX_) return false;
    log_->push_back(name_ + ".down");
    return true;
  }
  void OnPointerDrag(const zw::PointerEvent&) override { log_->push_back(name_ + ".drag"); }
  void OnPointerUp(const zw::PointerEvent&) override { log_->push_back(name_ + ".up"); }

 private:
  float maxX_;
  std::vector<std::string>* log_;
  std::string name_;
};

TEST_F(InputFixture, ListenerThatTakesThePressStopsTheSwipe) {
  std::vector<std::string> log;
  Button low(1280, &log, "low"), high(300, &log, "high");
  input_->AddPointerListener(&low, zw::kUiPointerPriority);
  input_->AddPointerListener(&high, zw::kUiPointerPriority + 1);
  int swipeStarts = 0;
  // Key 1 keeps this handler apart from the ones the fixture registers under key 0 with the same
  // owner. It refers to a local counter while the engine belongs to the fixture, so it is removed
  // before the test body ends.
  input_->swipes().onSwipeStart.Add(this, 1, [&](const zw::Swipe&) { ++swipeStarts; });

  Swipe({100, 600}, {100, 200}, 3);  // inside both: the higher priority takes it
  // Three frames give three moves, and the last frame delivers its move before the release, hence
  // three drags and then the up.
  EXPECT_EQ(log, (std::vector<std::string>{"high.down", "high.drag", "high.drag", "high.drag", "high.up"}));
  log.clear();
  Swipe({800, 600}, {800, 200}, 3);  // declined by "high", taken by "low"
  EXPECT_EQ(log.front(), "low.down");
  EXPECT_EQ(log.back(), "low.up");
  EXPECT_TRUE(swipes_.empty());
  EXPECT_EQ(swipeStarts, 0);

  input_->RemovePointerListener(&low);
  input_->RemovePointerListener(&high);
  log.clear();
  Swipe({800, 600}, {800, 200}, 3);  // nobody above the recogniser any more
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(swipes_.size(), 1u);
  input_->swipes().onSwipeStart.Remove(this, 1);
}

TEST_F(InputFixture, RemovingACapturingListenerDropsItsPress) {
  std::vector<std::string> log;
  Button b(1280, &log, "b");
  input_->AddPointerListener(&b, zw::kUiPointerPriority);
  input_->InjectPointerDown({100, 600});
  engine_.RunFrame();
  // The listener goes away while it holds the press. The later move and release must reach neither
  // it nor the recogniser, which never saw the press begin, yet the pointer must still end up
  // released.
  input_->RemovePointerListener(&b);
  input_->InjectPointerMove({100, 300});
  input_->InjectPointerUp({100, 300});
  engine_.RunFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"b.down"}));
  EXPECT_TRUE(swipes_.empty()) << "the rest of a captured press does not become a swipe";
  EXPECT_FALSE(input_->pointerHeld());
}

}  // namespace
