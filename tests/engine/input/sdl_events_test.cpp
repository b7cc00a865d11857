// Real SDL events (pushed into SDL's queue) take the same path as injected ones.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/input/input.h"

namespace {

// Pushes real SDL events into SDL's queue and checks that running a frame turns them into the same
// key, pointer, swipe and quit results that injection gives. SetUp starts the video subsystem,
// empties the queue and adds a non-headless input module; the test then alternates Push with
// RunFrame. If video cannot start, the test is skipped.
class SdlEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no SDL video: " << SDL_GetError();
    // The queue belongs to the process, so events left by the video start or an earlier test are
    // dropped before the engine can read them.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    zw::EngineDef c;
    c.createModules = false;
    c.fixedDt = 1.0f / 60.0f;
    c.width = 1000;
    c.height = 500;
    engine_ = std::make_unique<zw::Engine>(c);
    zw::InputDef def;
    def.headless = false;  // headless input ignores real events
    engine_->AddModule(std::make_unique<zw::Input>(def));
    input_ = zw::Input::Current();
    input_->swipes().onSwipe.Add(this, 0, [this](const zw::Swipe& s) { swipes_.push_back(s); });
  }
  void TearDown() override {
    // The engine goes first, while the SDL subsystem it reads from is still running.
    engine_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  // SDL copies the event into its queue, so a local is enough; a result other than 1 means it was
  // filtered out or failed.
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  static SDL_Event Finger(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = 42;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  std::unique_ptr<zw::Engine> engine_;
  zw::Input* input_ = nullptr;
  std::vector<zw::Swipe> swipes_;
};

TEST_F(SdlEventsTest, KeysFingersAndQuitAreTranslated) {
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_ESCAPE;
  Push(key);
  engine_->RunFrame();
  EXPECT_TRUE(input_->GetKeyDown(zw::Key::Escape));
  EXPECT_TRUE(input_->GetBackDown());

  // A finger from the middle of the screen up by 40% of its height, in
  // normalised coordinates; SDL's synthetic mouse copy of it is ignored.
  Push(Finger(SDL_FINGERDOWN, 0.5f, 0.8f));
  SDL_Event synthetic{};
  synthetic.type = SDL_MOUSEBUTTONDOWN;
  synthetic.button.which = SDL_TOUCH_MOUSEID;
  synthetic.button.button = SDL_BUTTON_LEFT;
  Push(synthetic);
  engine_->RunFrame();
  EXPECT_EQ(input_->pointerCount(), 1);
  // Normalised coordinates times the window size: 0.5 * 1000 = 500 and 0.8 * 500 = 400.
  EXPECT_EQ(input_->pointerPixel(), zw::Vec2(500, 400));
  for (int i = 1; i <= 5; ++i) {
    // Each step climbs 0.08 * 500 = 40 px, so five steps end at 0.4 of the height, where the
    // finger lifts.
    Push(Finger(SDL_FINGERMOTION, 0.5f, 0.8f - 0.08f * static_cast<float>(i)));
    if (i == 5) Push(Finger(SDL_FINGERUP, 0.5f, 0.4f));
    engine_->RunFrame();
  }
  ASSERT_EQ(swipes_.size(), 1u);
  EXPECT_NEAR(swipes_[0].direction.y, 200, 1e-2);  // 40% of 500 px, upwards
  EXPECT_FALSE(swipes_[0].mouse);
  EXPECT_EQ(input_->pointerCount(), 0);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  // RunFrame returns false once the quit event has been read.
  EXPECT_FALSE(engine_->RunFrame());
  EXPECT_TRUE(engine_->platform().quitRequested());
}

}  // namespace
