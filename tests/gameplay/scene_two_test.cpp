// The playable scene 2 (the ranch) as shipped: it plays its own tune through
// the shared music player, and in every level the wind that carries the
// thrown items blows the way the level shows it: the windsock, the arrow on
// the wind mat and the dust all point downwind.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/world.h"
#include "gameplay/scene_music.h"
#include "gameplay/toss.h"
#include "gameplay/wind_blown.h"
#include "scenery/windmill.h"
#include "support/engine_fixture.h"

namespace {

constexpr int kLevels = 9;

class SceneTwoTest : public zw_test::EngineTest {
 protected:
  void SetUp() override {
    zw::EngineDef cfg = zw_test::HeadlessConfig();
    cfg.skipModules = {"render", "audio"};
    engine_ = std::make_unique<zw::Engine>(cfg);
    zw::SceneLoadResult r = world().LoadScene("Level_02");
    ASSERT_TRUE(r.ok) << r.error;
    RunFrames(2);
  }
};

// The heading of a direction on the ground, in degrees.
float Heading(zw::Vec3 v) { return glm::degrees(std::atan2(v.x, v.z)); }
float HeadingGap(float a, float b) {
  float d = std::fmod(std::fabs(a - b), 360.0f);
  return d > 180 ? 360 - d : d;
}

TEST_F(SceneTwoTest, PlaysTheRanchTuneOnTheSharedMusicPlayer) {
  zw::GameObject* music = world().FindByPath("HUD/Music");
  ASSERT_NE(music, nullptr);
  auto* player = music->GetComponent<zw::AudioSource>();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->clipName(), "music-ranch");
  EXPECT_TRUE(player->isMusic());  // still under the music volume
}

// A tune the game does not have leaves the music as it was.
TEST_F(SceneTwoTest, AnUnknownTuneLeavesTheMusicAlone) {
  zw::GameObject* o = Inactive("Elsewhere");
  auto* player = o->AddComponent<zw::AudioSource>();
  player->SetClip("music");
  auto* unknown = o->AddComponent<SceneMusic>();
  unknown->musicPlayer = player;
  unknown->clip = "no_such_tune";
  o->SetActive(true);
  RunFrames(1);
  EXPECT_EQ(player->clipName(), "music");
}

TEST_F(SceneTwoTest, EveryLevelShowsTheWindThatCarriesItsItems) {
  for (int level = 1; level <= kLevels; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    zw::GameObject* root = world().FindWithTag("Level_" + std::to_string(level));
    ASSERT_NE(root, nullptr);
    zw::GameObject* toss = root->Find("Toss");
    ASSERT_NE(toss, nullptr);
    Toss* controller = toss->GetComponent<Toss>();
    ASSERT_NE(controller, nullptr);
    ASSERT_FALSE(controller->tossObjects.empty());

    // Every item of the level drifts with the same wind once thrown.
    zw::Vec3 wind{0, 0, 0};
    for (const auto& item : controller->tossObjects) {
      ASSERT_NE(item.Get(), nullptr);
      const WindBlown* blown = item.Get()->GetComponent<WindBlown>();
      ASSERT_NE(blown, nullptr) << item.Get()->name();
      if (glm::length(wind) == 0) wind = blown->force;
      EXPECT_EQ(blown->force, wind) << item.Get()->name();
    }
    ASSERT_GT(glm::length(wind), 0.1f);
    EXPECT_EQ(wind.y, 0);
    const float heading = Heading(wind);

    zw::GameObject* arrow = root->Find("Wind Mat/Arrow");
    ASSERT_NE(arrow, nullptr);
    EXPECT_LT(HeadingGap(Heading(arrow->transform().forward()), heading), 1.0f);

    zw::GameObject* dust = root->Find("Wind/Dust");
    ASSERT_NE(dust, nullptr);
    EXPECT_LT(HeadingGap(Heading(dust->transform().forward()), heading), 1.0f);

    zw::GameObject* sock = root->Find("Windsock");
    ASSERT_NE(sock, nullptr);
    const Windmill* mill = sock->GetComponent<Windmill>();
    ASSERT_NE(mill, nullptr);
    EXPECT_LT(HeadingGap(Heading(mill->GetWindDirection() * zw::kForward), heading), 1.0f);
  }
}

}  // namespace
