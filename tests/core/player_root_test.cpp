/*
 * Loads Level_Main or builds a PlayerRoot by hand, and checks the start-up work of its components
 * and the guard that leaves one root when a second appears. Start-up counts the run in Prefs, sets
 * the platform's frame rate and orientation, and sends version events. Captures are therefore made
 * before the scene loads, as the events go out during the load and its first frame. The managers
 * are reached through static instances, so the tests compare pointers before and after a copy
 * wakes up.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "core/player_config.h"
#include "core/player_scene.h"
#include "core/player_singleton.h"
#include "core/player_start_init.h"
#include "core/player_state.h"
#include "core_fixture.h"
#include "engine/analytics.h"
#include "engine/platform.h"
#include "engine/prefs.h"

namespace {

using core_test::CoreTest;

class PlayerRootTest : public CoreTest {};

TEST_F(PlayerRootTest, FirstRunCountsOne) {
  zw::Prefs& prefs = zw::Prefs::Get();
  // The counts below hold only for a store without this key.
  ASSERT_FALSE(prefs.HasKey("RunCount"));
  // With no key stored RunCount answers 1, and it does not count a run itself: the load below
  // would otherwise store 2.
  EXPECT_EQ(PlayerStartInit::RunCount(), 1);
  LoadScene("Level_Main");
  auto* init = world().FindComponent<PlayerStartInit>();
  ASSERT_NE(init, nullptr);
  EXPECT_EQ(init->runCount, 1);
  EXPECT_EQ(prefs.GetInt("RunCount"), 1);
  EXPECT_EQ(PlayerStartInit::RunCount(), 1);
}

TEST_F(PlayerRootTest, FifthRunCountsFive) {
  zw::Prefs::Get().SetInt("RunCount", 4);
  // Until start-up has run, this reads the stored number as it is; start-up then adds one, 4 + 1 =
  // 5.
  EXPECT_EQ(PlayerStartInit::RunCount(), 4);
  LoadScene("Level_Main");
  EXPECT_EQ(world().FindComponent<PlayerStartInit>()->runCount, 5);
  EXPECT_EQ(PlayerStartInit::RunCount(), 5);
}

TEST_F(PlayerRootTest, StartUpSetsFrameRateOrientationAndLeavesTheDesktopWindowed) {
  LoadScene("Level_Main");
  zw::Platform& platform = zw::Platform::Get();
  EXPECT_EQ(platform.targetFrameRate(), 60);
  EXPECT_EQ(platform.vSyncCount(), 1);
  EXPECT_EQ(platform.orientation(), zw::ScreenOrientation::AutoRotation);
  EXPECT_FALSE(platform.fullScreen()) << "a desktop build never forces full screen at start";
}

// Version events: every version entry an unsigned zero, the device family last.
void ExpectVersionEvent(const zw::AnalyticsEvent& e) {
  for (const char* key : {"Major", "Minor", "Build", "Revision"}) {
    const zw::AnalyticsValue* v = e.Find(key);
    ASSERT_NE(v, nullptr) << e.name << " " << key;
    // The type is checked first because std::get throws on another alternative. A failed ASSERT
    // returns from this helper only, so the calling test goes on.
    ASSERT_TRUE(std::holds_alternative<uint32_t>(*v)) << e.name << " " << key;
    EXPECT_EQ(std::get<uint32_t>(*v), 0u);
  }
}

TEST_F(PlayerRootTest, SendsVersionEventsWithThePhoneFamily) {
  zw::AnalyticsCapture capture;
  LoadScene("Level_Main");
  auto game = capture.Named("GameVersion");
  auto device = capture.Named("DeviceVersion");
  // The sizes are asserted because the lines below index the first element.
  ASSERT_EQ(game.size(), 1u);
  ASSERT_EQ(device.size(), 1u);
  ExpectVersionEvent(*game[0]);
  // Four entries means the version numbers alone; the family belongs to the device event.
  EXPECT_EQ(game[0]->entries.size(), 4u);
  ExpectVersionEvent(*device[0]);
  const zw::AnalyticsValue* family = device[0]->Find("Family");
  ASSERT_NE(family, nullptr);
  EXPECT_EQ(std::get<std::string>(*family), "Android");
}

class PlayerRootTvTest : public CoreTest {
 protected:
  // The engine is built in SetUp, after this constructor, so it starts as a TV box.
  PlayerRootTvTest() { config_.androidTV = true; }
};

TEST_F(PlayerRootTvTest, SendsTheTvFamilyOnATvBox) {
  zw::AnalyticsCapture capture;
  LoadScene("Level_Main");
  auto device = capture.Named("DeviceVersion");
  ASSERT_EQ(device.size(), 1u);
  EXPECT_EQ(std::get<std::string>(*device[0]->Find("Family")), "Android.TV");
}

TEST(PlayerRootRuns, TwoRunsWithOneDataFolderCountOneThenTwo) {
  zw_test::TempDir dir;
  // The engine is destroyed at the end of each pass, before the next one opens the same folder, so
  // the count can only survive through the stored data. Pass 1 stores 1, and pass 2 finds it and
  // stores 2.
  for (int run = 1; run <= 2; ++run) {
    zw::EngineDef cfg = core_test::CoreConfig();
    cfg.dataDir = dir.path();
    zw::Engine engine(cfg);
    ASSERT_TRUE(engine.world().LoadScene("Level_Main").ok);
    engine.Run(3);
    EXPECT_EQ(PlayerStartInit::RunCount(), run);
  }
}

// A root made as a scene load makes it: components first, then activation.
zw::GameObject* MakeRoot(zw::World& world, bool dialogs) {
  zw::ObjectDef def;
  def.name = "PlayerRoot";
  // Being inactive holds back every wake-up until all three components are attached.
  def.active = false;
  zw::GameObject* root = world.CreateObject(def);
  // PlayerSingleton is added first so that it wakes first. In a duplicate it must mark the root
  // for removal before PlayerState and PlayerConfig can register themselves as the instances.
  root->AddComponent<PlayerSingleton>()->showTestModeDialogs = dialogs;
  root->AddComponent<PlayerState>();
  root->AddComponent<PlayerConfig>();
  root->SetActive(true);
  return root;
}

TEST_F(PlayerRootTest, DuplicateRootRemovesItselfBeforeItsManagersWakeUp) {
  zw::GameObject* first = MakeRoot(world(), true);
  PlayerState* state = PlayerState::Instance();
  PlayerConfig* config = PlayerConfig::Instance();
  ASSERT_EQ(&state->gameObject(), first);
  EXPECT_TRUE(first->dontDestroyOnLoad());

  zw::GameObject* copy = MakeRoot(world(), true);
  // The copy was marked during its activation. No frame has run since, so the object still exists
  // and can be asked.
  EXPECT_TRUE(copy->pendingDestroy());
  EXPECT_EQ(PlayerState::Instance(), state) << "the copy's PlayerState must not take over";
  EXPECT_EQ(PlayerConfig::Instance(), config);
  EXPECT_EQ(&PlayerSingleton::Instance()->gameObject(), first);

  const auto& shown = zw::Platform::Get().shownMessages();
  // One dialog for each root that woke up; the second comes from the copy and ends with the
  // duplicate text.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].first, "PlayerSingleton");
  EXPECT_EQ(shown[1].first, "PlayerSingleton");
  EXPECT_TRUE(shown[1].second.ends_with(", Instance != null")) << shown[1].second;

  // The frame carries out the removal; until then the world still holds the copy.
  RunFrames(1);
  EXPECT_EQ(CountRoots("PlayerRoot"), 1);
  EXPECT_EQ(PlayerState::Instance(), state);
}

TEST_F(PlayerRootTest, LoadingASceneWithACopyLeavesOneRootAndTheSameManagers) {
  LoadScene("Level_Main");
  PlayerState* state = PlayerState::Instance();
  PlayerConfig* config = PlayerConfig::Instance();
  ASSERT_NE(state, nullptr);
  state->SetState(PlayerState::PlayerStates::LevelSelect);

  PlayerScene::Instance()->LoadSceneAsync(2);
  ASSERT_TRUE(engine().RunUntil([&] { return world().currentSceneName() == "Level_02"; }, 10));
  // Extra frames give the root that Level_02 brings along time to wake up and be removed before
  // the roots are counted.
  RunFrames(2);
  EXPECT_EQ(CountRoots("PlayerRoot"), 1);
  EXPECT_EQ(PlayerState::Instance(), state);
  EXPECT_EQ(PlayerConfig::Instance(), config);
  EXPECT_EQ(PlayerScene::Instance()->GetScene(), 2);
  EXPECT_EQ(PlayerStartInit::RunCount(), 1) << "the copy's start-up never runs";
  EXPECT_TRUE(zw::Platform::Get().shownMessages().empty()) << "the scene files keep the dialogs off";
}

}  // namespace
