// The scene behind the interface rests while the game is not played: drawn
// every few frames on the pages, the menus, a pause and the game-over card,
// every frame in play.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/player_state.h"
#include "core/scene_frame_rate.h"
#include "engine/engine.h"
#include "engine/render/renderer.h"
#include "engine/world.h"
#include "support/engine_fixture.h"
#include "support/test_env.h"

namespace {

using S = PlayerState::PlayerStates;

class SceneFrameRateTest : public zw_test::EngineTest {
 protected:
  void SetUp() override {
    zw::EngineDef cfg = zw_test::HeadlessConfig();
    cfg.width = 160;
    cfg.height = 90;
    cfg.dataDir = tmp_.path();
    cfg.skipModules = {"audio"};
    engine_ = std::make_unique<zw::Engine>(cfg);
    renderer = engine_->GetModule<zw::Renderer>();
    ASSERT_NE(renderer, nullptr);
  }
  zw_test::TempDir tmp_;
  zw::Renderer* renderer = nullptr;
};

TEST_F(SceneFrameRateTest, EachStateSetsTheRenderersSceneInterval) {
  zw::ObjectDef def;
  def.name = "State";
  auto* state = world().CreateObject(def)->AddComponent<PlayerState>();
  const int rest = scene_frame_rate::kRestingInterval;
  const struct {
    S state;
    int interval;
  } cases[] = {{S::Start, scene_frame_rate::kStartPageInterval},
               {S::LevelSelect, rest},  {S::Playing, 1}, {S::Paused, rest},
               {S::Playing, 1},     {S::GameOver, rest},    {S::Loading, rest}, {S::Undefined, 1}};
  for (const auto& c : cases) {
    state->SetState(c.state);
    EXPECT_EQ(renderer->sceneFrameInterval(), c.interval) << "state " << static_cast<int>(c.state);
  }

  // Without the game's state the scene is drawn every frame again.
  state->SetState(S::Paused);
  world().Destroy(&state->gameObject());
  RunFrames(1);
  EXPECT_EQ(renderer->sceneFrameInterval(), 1);

  // A run that keeps its last frame as a picture never rests.
  auto* again = world().CreateObject(def)->AddComponent<PlayerState>();
  scene_frame_rate::SetRestingEnabled(false);
  again->SetState(S::Paused);
  scene_frame_rate::SetRestingEnabled(true);
  EXPECT_EQ(renderer->sceneFrameInterval(), 1);
}

// The main page's camera circles the set piece, and scene 1's scenery moves
// behind its level menu: both scenes change every frame, and are drawn only
// at their turns.
TEST_F(SceneFrameRateTest, AMovingSceneBehindTheMainPageOrALevelMenuIsDrawnOnlyEveryFewFrames) {
  if (!renderer->ready()) GTEST_SKIP() << "no GL context on this machine";
  const struct {
    const char* scene;
    S state;
  } cases[] = {{"Level_Main", S::Start}, {"Level_01", S::LevelSelect}};
  for (const auto& c : cases) {
    zw::SceneLoadResult r = world().LoadScene(c.scene);
    ASSERT_TRUE(r.ok) << r.error;
    RunFrames(2);
    ASSERT_EQ(PlayerState::Instance()->State(), c.state) << c.scene;
    renderer->SetSceneFrameInterval(1);  // as in play: a scene that moves is drawn every frame
    const int n = 4 * scene_frame_rate::IntervalFor(c.state);
    int drawn = 0;
    for (int i = 0; i < n; ++i) {
      RunFrames(1);
      drawn += renderer->stats().sceneDrawn ? 1 : 0;
    }
    EXPECT_EQ(drawn, n) << c.scene << " stands still";
    scene_frame_rate::Apply(c.state);
    RunFrames(1);
    drawn = 0;
    for (int i = 0; i < n; ++i) {
      RunFrames(1);
      drawn += renderer->stats().sceneDrawn ? 1 : 0;
    }
    EXPECT_EQ(drawn, 4) << c.scene;
  }
}

}  // namespace
