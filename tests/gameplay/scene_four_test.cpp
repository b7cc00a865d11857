// The playable scene 4 (the night graveyard) as shipped: the colour cauldron
// takes an orb only while its brew glows the orb's colour, and the scene plays
// its own tune. (Every scene's levels are checked in scene_levels_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/extensions.h"
#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/light.h"
#include "engine/world.h"
#include "gameplay/boomerang.h"
#include "gameplay/toss.h"
#include "gameplay/toss_projectile.h"
#include "gameplay/toss_target.h"
#include "gameplay/wind_blown.h"
#include "scoring/player_level.h"
#include "support/engine_fixture.h"

namespace {

constexpr int kLevels = 9;

class SceneFourTest : public zw_test::EngineTest {
 protected:
  virtual std::vector<std::string> Skipped() const { return {"render", "audio"}; }
  void SetUp() override {
    zw::EngineDef cfg = zw_test::HeadlessConfig();
    cfg.skipModules = Skipped();
    engine_ = std::make_unique<zw::Engine>(cfg);
    zw::SceneLoadResult r = world().LoadScene("Level_04");
    ASSERT_TRUE(r.ok) << r.error;
    RunFrames(2);
  }
  void RunSeconds(float s) { RunFrames(static_cast<int>(std::ceil(s * 60))); }
  zw::GameObject* LevelRoot(int n) { return world().FindWithTag("Level_" + std::to_string(n)); }
};

TEST_F(SceneFourTest, TheCauldronTakesOnlyTheOrbOfItsCurrentColour) {
  zw::GameObject* root = LevelRoot(7);
  ASSERT_NE(root, nullptr);
  zw::GameObject* volume = Extensions::Search(root, "TossTarget3");
  ASSERT_NE(volume, nullptr);
  TossTarget* cauldron = volume->GetComponent<TossTarget>();
  ASSERT_NE(cauldron, nullptr);
  // The item templates are inactive: take them from the toss controller.
  Toss* toss = Extensions::Search(root, "Toss")->GetComponent<Toss>();
  ASSERT_NE(toss, nullptr);
  zw::GameObject* red = nullptr;
  zw::GameObject* green = nullptr;
  for (auto& t : toss->tossObjects) {
    if (t.Get() && t->name() == "RedOrb") red = t.Get();
    if (t.Get() && t->name() == "GreenOrb") green = t.Get();
  }
  ASSERT_NE(red, nullptr);
  ASSERT_NE(green, nullptr);
  // The brew starts red and turns green after its first hold.
  EXPECT_TRUE(cauldron->Matches(*red));
  EXPECT_FALSE(cauldron->Matches(*green));
  RunSeconds(7);
  EXPECT_FALSE(cauldron->Matches(*red));
  EXPECT_TRUE(cauldron->Matches(*green));
}

// With sound: the scene plays its own tune on the display's music player.
class SceneFourSoundTest : public SceneFourTest {
 protected:
  std::vector<std::string> Skipped() const override { return {"render"}; }
};

TEST_F(SceneFourSoundTest, PlaysTheGraveyardsOwnTune) {
  zw::GameObject* player = world().FindByPath("HUD/Music");
  ASSERT_NE(player, nullptr);
  auto* music = player->GetComponent<zw::AudioSource>();
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->clipName(), "music-night");
  EXPECT_TRUE(music->isPlaying());
}

}  // namespace
