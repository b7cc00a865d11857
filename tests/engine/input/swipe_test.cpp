// The swipe recogniser on its own: which gestures are swipes, and the record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/swipe.h"

namespace {

// Plays finger paths straight into the swipe recogniser, with no engine, and checks which of them
// count as swipes and what the record says. Gesture turns each path point into a down, drag or up
// call with its own time stamp, and its handlers log the order of the events and keep the records.
// A test builds a path with Line, plays it, and then compares the log, the accepted swipes and the
// rejection in the last end record.
constexpr float kScreenHeight = 720;

// Drives a recogniser with a path of points given as top-left, y-down pixels
// (as a finger would report them), one point every `step` seconds.
struct Gesture {
  zw::SwipeRecognizer rec;
  std::vector<std::string> events;
  std::vector<zw::Swipe> swipes;
  zw::Swipe lastEnd;

  Gesture() {
    rec.SetScreenSize(1280, kScreenHeight);
    rec.onSwipeStart.Add(this, 0, [this](const zw::Swipe&) { events.push_back("start"); });
    rec.onSwiping.Add(this, 0, [this](const zw::Swipe&) { events.push_back("swiping"); });
    rec.onSwipeEnd.Add(this, 0, [this](const zw::Swipe& s) { events.push_back("end"); lastEnd = s; });
    rec.onSwipe.Add(this, 0, [this](const zw::Swipe& s) { events.push_back("swipe"); swipes.push_back(s); });
  }
  static zw::PointerEvent At(zw::Vec2 pixel, double t) {
    zw::PointerEvent e;
    e.pixel = pixel;
    e.position = {pixel.x, kScreenHeight - pixel.y};
    e.time = t;
    return e;
  }
  void Play(const std::vector<zw::Vec2>& path, double step) {
    double t = 10.0;  // the clock need not start at zero
    EXPECT_TRUE(rec.OnPointerDown(At(path.front(), t)));
    for (size_t i = 1; i < path.size(); ++i) {
      t += step;
      if (i + 1 < path.size()) rec.OnPointerDrag(At(path[i], t));
      else rec.OnPointerUp(At(path[i], t));
    }
  }
};

// Evenly spaced points from a to b (n stretches).
std::vector<zw::Vec2> Line(zw::Vec2 a, zw::Vec2 b, int n) {
  std::vector<zw::Vec2> pts;
  // Both ends are included, so n stretches give n + 1 points, and n must not be zero.
  for (int i = 0; i <= n; ++i) pts.push_back(glm::mix(a, b, static_cast<float>(i) / static_cast<float>(n)));
  return pts;
}

TEST(SwipeRecognizer, UpwardDragIsOneSwipeWithYUpDirectionAndSpeed) {
  Gesture g;
  // 300 px straight up the screen (y down shrinks) in 10 steps of 1/60 s.
  g.Play(Line({640, 600}, {640, 300}, 10), 1.0 / 60.0);
  ASSERT_EQ(g.swipes.size(), 1u);
  const zw::Swipe& s = g.swipes[0];
  EXPECT_FLOAT_EQ(s.startPosition.y, 120);  // 720 - 600
  EXPECT_FLOAT_EQ(s.endPosition.y, 420);
  EXPECT_NEAR(s.direction.x, 0, 1e-4);
  EXPECT_NEAR(s.direction.y, 300, 1e-3) << "an upward finger movement gives a positive y";
  EXPECT_NEAR(s.duration, 10.0 / 60.0, 1e-5);
  EXPECT_NEAR(s.speed, 300.0 / (10.0 / 60.0), 0.1);
  EXPECT_EQ(s.startPixel, zw::Vec2(640, 600));
  EXPECT_EQ(s.endPixel, zw::Vec2(640, 300));
  // Eleven points make one press, nine drags and one release. The end event comes before the swipe
  // event.
  std::vector<std::string> expected{"start"};
  for (int i = 0; i < 9; ++i) expected.push_back("swiping");
  expected.push_back("end");
  expected.push_back("swipe");
  EXPECT_EQ(g.events, expected);
}

TEST(SwipeRecognizer, GesturesThatAreNoSwipe) {
  struct Case {
    const char* what;
    std::vector<zw::Vec2> path;
    double step;
    zw::SwipeRejection rejection;  // None: a swipe
  };
  using R = zw::SwipeRejection;
  std::vector<zw::Vec2> hook = Line({200, 500}, {200, 300}, 8);  // up 200 px ...
  // The corner point is added twice, which puts a step of zero length in the path; that step has
  // no direction and must not count as a turn.
  for (auto p : Line({200, 300}, {450, 300}, 8)) hook.push_back(p);  // ... then 90 degrees right
  std::vector<zw::Vec2> bend = Line({200, 500}, {200, 300}, 8);  // up, then 40 degrees off
  for (auto p : Line({200, 300}, {200 + 200 * 0.643f, 300 - 200 * 0.766f}, 8)) bend.push_back(p);
  std::vector<zw::Vec2> back = Line({200, 500}, {200, 300}, 8);  // up, then straight back down
  for (auto p : Line({200, 300}, {200, 450}, 8)) back.push_back(p);
  // The duration is the number of stretches times the step, so 16 at 0.1 s is 1.6 s. The held
  // press moves only 10 px in 2 s and breaks both limits, which pins down that slowness is
  // reported ahead of shortness.
  std::vector<Case> cases{
      {"a 20 px drag is shorter than the 30 px minimum", Line({100, 100}, {120, 100}, 4), 0.02, R::TooShort},
      {"31 px is long enough", Line({100, 100}, {131, 100}, 4), 0.02, R::None},
      {"a tap", {{100, 100}, {100, 100}}, 0.05, R::TooShort},
      {"1.6 s is slower than the 1.5 s limit", Line({100, 600}, {100, 100}, 16), 0.1, R::TooSlow},
      {"a short press held 2 s is slow, not short", Line({100, 600}, {100, 590}, 2), 1.0, R::TooSlow},
      {"1.4 s is within the limit", Line({100, 600}, {100, 100}, 14), 0.1, R::None},
      {"a right-angle hook turns beyond 60 degrees", hook, 0.02, R::Turned},
      {"a 40 degree bend stays within 60", bend, 0.02, R::None},
      {"turning back", back, 0.02, R::Turned},
  };
  for (const Case& c : cases) {
    Gesture g;
    g.Play(c.path, c.step);
    EXPECT_EQ(g.swipes.size(), c.rejection == R::None ? 1u : 0u) << c.what;
    // Checked for accepted swipes too, whose end record must carry None.
    EXPECT_EQ(g.lastEnd.rejection, c.rejection) << c.what << ": the end record tells why";
    EXPECT_EQ(g.events.front(), "start") << c.what;
    EXPECT_EQ(std::count(g.events.begin(), g.events.end(), "end"), 1) << c.what << ": every start has one end";
  }
}

TEST(SwipeRecognizer, DistancesScaleWithTheScreensShorterSide) {
  // A screen twice the reference (shorter side 1440): 60 px minimum, and the
  // record counts each pixel as half a reference pixel.
  Gesture g;
  g.rec.SetScreenSize(2560, 1440);
  EXPECT_FLOAT_EQ(g.rec.minDistancePixels(), 60);
  g.Play(Line({100, 100}, {150, 100}, 4), 0.02);
  EXPECT_TRUE(g.swipes.empty());
  g.Play(Line({100, 100}, {170, 100}, 4), 0.02);
  ASSERT_EQ(g.swipes.size(), 1u);
  EXPECT_FLOAT_EQ(g.swipes[0].ReferenceLength(), 35);
  EXPECT_FLOAT_EQ(g.swipes[0].ReferenceSpeed(), g.swipes[0].speed * 0.5f);

  // Portrait: the shorter side is the width, so 720x1280 counts as it is.
  struct Case { float w, h, toReference; } cases[] = {{1280, 720, 1}, {720, 1280, 1}, {1920, 1080, 720.0f / 1080}, {1080, 2400, 720.0f / 1080}};
  for (const Case& c : cases) {
    g.rec.SetScreenSize(c.w, c.h);
    EXPECT_FLOAT_EQ(g.rec.toReference(), c.toReference) << c.w << "x" << c.h;
  }
}

TEST(SwipeRecognizer, FollowsOnePointerAndCancelEndsWithoutSwipe) {
  Gesture g;
  zw::PointerEvent first = Gesture::At({100, 500}, 0);
  zw::PointerEvent second = Gesture::At({900, 500}, 0);
  // The first event keeps the default id, so a different one makes this a second finger while the
  // first is still down.
  second.pointerId = 1;
  EXPECT_TRUE(g.rec.OnPointerDown(first));
  EXPECT_FALSE(g.rec.OnPointerDown(second)) << "a second finger is left to other listeners";
  g.rec.OnPointerDrag(Gesture::At({100, 300}, 0.1));
  g.rec.OnPointerCancel(Gesture::At({100, 300}, 0.1));
  EXPECT_EQ(g.events, (std::vector<std::string>{"start", "swiping", "end"}));
  EXPECT_EQ(g.lastEnd.rejection, zw::SwipeRejection::Cancelled);
  // After a cancel the recogniser must have let go of its pointer, or it could not follow the next
  // press.
  EXPECT_FALSE(g.rec.tracking());
}

TEST(SwipeRecognizer, PressAndReleaseInOneInstantHasFiniteSpeed) {
  Gesture g;
  g.Play({{100, 500}, {100, 300}}, 0.0);
  ASSERT_EQ(g.swipes.size(), 1u);
  // Press and release share one time stamp, so the speed is the 200 px divided by the minimum
  // duration and not by zero.
  EXPECT_NEAR(g.swipes[0].speed, 200.0f / zw::SwipeRecognizer::kMinDuration, 1.0f);
}

}  // namespace
