// Where the shadow map's box goes as the view stands or moves (no drawing
// needed): a still view gets the snug box, a moving one a box that lasts it
// several frames, and every frame's box holds the view.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/world.h"
#include "render/shadow_box.h"

namespace zw::test {
namespace {

constexpr int kMap = 1024;
const Vec3 kSun = glm::normalize(Vec3(0.3f, -1, 0.4f));

class ShadowBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineDef cfg;
    cfg.headless = true;
    cfg.createModules = false;
    engine = std::make_unique<Engine>(cfg);
    for (Camera*& c : cams) c = engine->world().CreateObject(ObjectDef{})->AddComponent<Camera>();
  }
  std::unique_ptr<Engine> engine;
  Camera* cams[2] = {};
  ShadowBoxTracker tracker;
};

TEST_F(ShadowBoxTest, AStillViewKeepsTheSnugBoxAndSmallMovesKeepTheBox) {
  const Vec3 c(10, 2, -30);
  const ShadowBox fit = FitShadowBox(c, 24, kMap);
  EXPECT_TRUE(fit.Holds(c, 24));
  for (uint64_t f = 1; f <= 5; ++f) EXPECT_EQ(tracker.Choose(cams[0], f, kSun, c, 24, kMap), fit) << f;
  // A drift of a few centimetres a frame stays in the same box for a while.
  for (uint64_t f = 6; f <= 20; ++f)
    EXPECT_EQ(tracker.Choose(cams[0], f, kSun, c + Vec3(0.02f * (f - 5), 0, 0), 24, kMap), fit) << f;
}

TEST_F(ShadowBoxTest, AFastMoveRedrawsEveryFewFramesAndTheStopGoesBackToTheSnugBox) {
  // Like the camera's glide onto a level: 16 m in the first frame, slowing down.
  Vec3 c(0, 2, 0);
  uint64_t f = 1;
  tracker.Choose(cams[0], f, kSun, c, 24.5f, kMap);
  ShadowBox last;
  int changes = 0, frames = 0;
  for (float step = 16; step > 0.05f; step *= 0.9f) {
    c.x += step;
    const ShadowBox box = tracker.Choose(cams[0], ++f, kSun, c, 24.5f, kMap);
    ASSERT_TRUE(box.Holds(c, 24.5f)) << "frame " << f;
    changes += !(box == last);
    last = box;
    ++frames;
  }
  EXPECT_LE(changes * 3, frames) << changes << " new boxes in " << frames << " frames";
  // Standing still: the next frame has the box a still view has.
  EXPECT_EQ(tracker.Choose(cams[0], ++f, kSun, c, 24.5f, kMap), FitShadowBox(c, 24.5f, kMap));
}

TEST_F(ShadowBoxTest, AnotherCameraALightChangeOrAGapStartsFromTheSnugBox) {
  const Vec3 c(0, 2, 0), moved(6, 2, 0);
  struct Case {
    const char* what;
    int camera;
    uint64_t frame;
    Vec3 sun;
  };
  const Case cases[] = {
      {"another camera", 1, 2, kSun},
      {"the sun turned", 0, 2, glm::normalize(Vec3(0.2f, -1, 0.4f))},
      {"a frame not drawn in between", 0, 3, kSun},
  };
  for (const Case& k : cases) {
    tracker.Reset();
    tracker.Choose(cams[0], 1, kSun, c, 24, kMap);
    EXPECT_EQ(tracker.Choose(cams[k.camera], k.frame, k.sun, moved, 24, kMap), FitShadowBox(moved, 24, kMap)) << k.what;
  }
  // The same camera moving on in the next frame gets a box that leads it.
  tracker.Reset();
  tracker.Choose(cams[0], 1, kSun, c, 24, kMap);
  const ShadowBox lead = tracker.Choose(cams[0], 2, kSun, moved, 24, kMap);
  EXPECT_GT(lead.radius, FitShadowBox(moved, 24, kMap).radius);
  EXPECT_TRUE(lead.Holds(moved + Vec3(6 * kShadowLeadFrames, 0, 0), 24));
}

}  // namespace
}  // namespace zw::test
