// The scale tween's ease and end value, and the floating score texts.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/time.h"
#include "engine/ui/floating_text.h"
#include "engine/ui/tween_scale.h"
#include "ui_fixture.h"

namespace zw::test {
namespace {

TEST(Ease, InAndOut) {
  EXPECT_EQ(EaseInOut(0), 0.0f);
  EXPECT_NEAR(EaseInOut(1), 1.0f, 1e-6f);
  EXPECT_NEAR(EaseInOut(0.5f), 0.5f, 1e-6f);
  // Inputs outside 0 to 1 are clamped: -1 gives the start value and 2 the end value.
  EXPECT_EQ(EaseInOut(-1), 0.0f);
  EXPECT_NEAR(EaseInOut(2), 1.0f, 1e-6f);
  // Slow at both ends, symmetric, and always rising.
  EXPECT_LT(EaseInOut(0.1f), 0.1f);
  EXPECT_GT(EaseInOut(0.9f), 0.9f);
  EXPECT_NEAR(EaseInOut(0.25f) + EaseInOut(0.75f), 1.0f, 1e-6f);
  for (int i = 1; i <= 100; ++i) EXPECT_GE(EaseInOut(i / 100.0f), EaseInOut((i - 1) / 100.0f));
}

class TweenTest : public UiFixture {};

TEST_F(TweenTest, ReachesExactlyTheTargetAndFollowsTheEase) {
  GameObject* o = Object("Popup");
  o->transform().SetLocalScale({0, 0, 0});
  int finished = 0;
  TweenScale* t = TweenScale::Begin(*o, {1, 1, 1}, 0.5f);
  t->onFinished.Add(this, 0, [&] { ++finished; });
  // 0.125 s of the 0.5 s tween is a quarter of the way. The scale runs from 0 to 1 here, so it
  // equals the ease value itself.
  t->Advance(0.125f);
  EXPECT_NEAR(o->transform().localScale().x, EaseInOut(0.25f), 1e-5f);
  t->Advance(0.125f);
  EXPECT_NEAR(o->transform().localScale().x, 0.5f, 1e-5f);
  t->Advance(0.3f);  // past the end
  // Compared without a tolerance: after 0.55 s the scale must be the target itself, not an eased
  // value close to it.
  EXPECT_EQ(o->transform().localScale(), Vec3(1, 1, 1));
  EXPECT_FALSE(t->running());
  EXPECT_EQ(finished, 1);
  t->Advance(1);
  EXPECT_EQ(finished, 1);
}

TEST_F(TweenTest, ScaledTimeStopsWhilePausedUnlessIgnored) {
  GameObject* a = Object("Scaled");
  GameObject* b = Object("Unscaled");
  TweenScale* ta = TweenScale::Begin(*a, {2, 2, 2}, 1);
  TweenScale* tb = TweenScale::Begin(*b, {2, 2, 2}, 1);
  tb->ignoreTimeScale = true;
  engine->time().SetTimeScale(0);
  // 30 frames of 1/60 s are half of the one-second tween, which puts b near 1.5, while a gets no
  // scaled time and stays at 1.
  Frames(30);
  EXPECT_EQ(a->transform().localScale(), Vec3(1, 1, 1));
  EXPECT_GT(b->transform().localScale().x, 1.2f);
  engine->time().SetTimeScale(1);
  Frames(70);
  EXPECT_EQ(a->transform().localScale(), Vec3(2, 2, 2));
  EXPECT_FALSE(ta->running());
}

TEST(FloatingTextFormat, SignsAndZero) {
  struct Case {
    int value;
    const char* text;
  };
  // INT_MIN has no positive int counterpart, so negating it to print its digits would overflow.
  // Its 11 characters and the terminator fit the 16-byte buffer.
  const Case cases[] = {{1000, "+1000"}, {1, "+1"}, {0, "0"}, {-500, "-500"}, {-1, "-1"},
                        {INT_MAX, "+2147483647"}, {INT_MIN, "-2147483648"}};
  for (const Case& c : cases) {
    char buf[16];
    const int n = FormatSignedValue(c.value, buf, sizeof buf);
    EXPECT_STREQ(buf, c.text);
    EXPECT_EQ(n, static_cast<int>(std::string(c.text).size()));
  }
  char tiny[3];
  FormatSignedValue(1234, tiny, sizeof tiny);
  EXPECT_STREQ(tiny, "+1") << "cut to the buffer, still terminated";
}

class FloatingTextTest : public UiFixture {};

TEST_F(FloatingTextTest, ShowsFromThePoolAndExpiresAfterItsStayAndRise) {
  auto* ft = rootObject->AddComponent<FloatingText>();
  ft->poolSize = 3;
  EXPECT_EQ(FloatingText::Find(), ft);
  ft->Show(Vec2(100, 100), 1250, Color::Green(), 0.25f);  // 0.25 s still, then 0.75 s rising
  ft->Show(Vec2(200, 100), -500, Color::Red(), 2.0f);
  EXPECT_EQ(ft->activeCount(), 2);
  EXPECT_STREQ(ft->EntryText(0), "+1250");
  EXPECT_STREQ(ft->EntryText(1), "-500");
  ft->Advance(0.95f);
  EXPECT_EQ(ft->activeCount(), 2);
  // The first text is now 1.05 s old, past its 1 s in total; the second is still inside its 2 s
  // stay.
  ft->Advance(0.1f);
  EXPECT_EQ(ft->activeCount(), 1);
  // A full pool reuses the oldest text.
  ft->Show(Vec2(1, 1), 1, Color::White(), 5);
  ft->Show(Vec2(1, 1), 2, Color::White(), 5);
  // The text -500 still holds one of the three slots, so two calls fill the pool and this one has
  // to evict it.
  ft->Show(Vec2(1, 1), 3, Color::White(), 5);
  EXPECT_EQ(ft->activeCount(), 3);
  std::string all;
  for (int i = 0; i < 3; ++i) all += std::string(ft->EntryText(i)) + " ";
  EXPECT_EQ(all.find("-500"), std::string::npos) << all;
  // Paused game: scaled time holds the texts.
  engine->time().SetTimeScale(0);
  // 600 frames are 10 s, longer than the 5 s stay, so unscaled time would have expired the texts.
  Frames(600);
  EXPECT_EQ(ft->activeCount(), 3);
}

}  // namespace
}  // namespace zw::test
