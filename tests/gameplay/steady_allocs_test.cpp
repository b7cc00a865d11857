// Steady play takes nothing from the heap: once a level is under way (the
// camera has arrived, an item has been thrown, has landed and the next one
// rests on the pedestal), frames of every playable scene, drawn, make no
// heap allocation outside the graphics driver. Builds that count no
// allocations (AddressSanitizer owns malloc there) skip this.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/player_scene.h"
#include "engine/alloc_count.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "gameplay/toss.h"
#include "support/engine_fixture.h"
#include "testing/script_hooks.h"

namespace {

struct SteadyCase {
  int scene;
  int level;
};

class SteadyAllocsTest : public zw_test::EngineTest, public ::testing::WithParamInterface<SteadyCase> {};

uint64_t GameAllocs() {
  const zw::alloc::Counts c = zw::alloc::MainThread();
  return c.total - c.driver;
}

TEST_P(SteadyAllocsTest, SteadyPlayFramesAllocateNothingOutsideTheDriver) {
  if (!zw::alloc::Counting()) GTEST_SKIP() << "this build counts no allocations (AddressSanitizer owns malloc)";
  const SteadyCase c = GetParam();
  zw::EngineDef cfg = zw_test::HeadlessConfig();
  cfg.width = 320;  // drawn, but small: the driver's time is not what is measured
  cfg.height = 180;
  cfg.skipModules = {"audio"};
  engine_ = std::make_unique<zw::Engine>(cfg);
  zw::SceneLoadResult r = world().LoadScene(PlayerScene::SceneFileName(c.scene));
  ASSERT_TRUE(r.ok) << r.error;
  RunFrames(2);
  ASSERT_EQ(gameplay_script::StartLevel(c.level), "");
  zw::GameObject* root = world().FindWithTag("Level_" + std::to_string(c.level));
  ASSERT_NE(root, nullptr);
  Toss* toss = root->GetComponentInChildren<Toss>();
  ASSERT_NE(toss, nullptr);
  // The camera glides there and the first item comes up; it is thrown, lands
  // and the next one comes up.
  RunFrames(90);
  toss->AutoToss();
  // The automatic throw is a gentle one (forceMin): it may come to rest near
  // the pedestal and fade out, which must happen before the frames measured.
  RunFrames(480);

  std::vector<std::string> allocating;
  uint64_t total = 0;
  for (int frame = 0; frame < 300; ++frame) {
    const uint64_t before = GameAllocs();
    engine_->RunFrame();
    const uint64_t made = GameAllocs() - before;
    total += made;
    if (made && allocating.size() < 10) allocating.push_back(std::to_string(frame) + ": " + std::to_string(made));
  }
  EXPECT_EQ(total, 0u) << "frames with allocations (frame: count): " << testing::PrintToString(allocating);
}

std::string CaseName(const testing::TestParamInfo<SteadyCase>& info) {
  return "Scene" + std::to_string(info.param.scene) + "Level" + std::to_string(info.param.level);
}

// A level of each scene with its moving parts: scene 1's busiest level, the
// drifting rafts and sliding goal of scene 3, the circling props of scene 4.
INSTANTIATE_TEST_SUITE_P(PlayableScenes, SteadyAllocsTest,
                         ::testing::Values(SteadyCase{1, 9}, SteadyCase{2, 5}, SteadyCase{3, 5}, SteadyCase{4, 5}),
                         CaseName);

}  // namespace
