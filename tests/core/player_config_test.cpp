/*
 * Runs a PlayerConfig component in a headless engine and checks its answers about the device, its
 * static instance and its controller flag. The flag comes from polling about once per second of
 * game time. Tests change the joystick names through the Platform singleton and then run a little
 * over a second of frames, because the component notices a change only at its next poll.
 */
#include <gtest/gtest.h>

#include "core/player_config.h"
#include "core/player_state.h"
#include "core_fixture.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/time.h"

namespace {

using core_test::CoreTest;

class PlayerConfigTest : public CoreTest {
 protected:
  // The object is active, so the component wakes inside AddComponent and Instance is set on
  // return.
  PlayerConfig* Make() { return Create("Config")->AddComponent<PlayerConfig>(); }
};

TEST_F(PlayerConfigTest, APhoneIsAMobileDeviceButNoTv) {
  PlayerConfig* c = Make();
  EXPECT_FALSE(c->IsAndroidTV());
  EXPECT_FALSE(c->IsAppleTV());
  EXPECT_FALSE(c->IsTV());
  EXPECT_TRUE(c->IsMobileDevice());
  EXPECT_EQ(PlayerConfig::Instance(), c);
}

class PlayerConfigTvTest : public PlayerConfigTest {
 protected:
  // SetUp builds the engine from config_, so the flag has to be set in the constructor, which runs
  // earlier.
  PlayerConfigTvTest() { config_.androidTV = true; }
};

TEST_F(PlayerConfigTvTest, ATvBoxIsATvAndStillMobile) {
  PlayerConfig* c = Make();
  EXPECT_TRUE(c->IsAndroidTV());
  EXPECT_TRUE(c->IsTV());
  EXPECT_FALSE(c->IsAppleTV());
  EXPECT_TRUE(c->IsMobileDevice());
}

TEST_F(PlayerConfigTest, InstanceFallsBackToAConfigInTheScene) {
  PlayerConfig* first = Make();
  PlayerConfig* second = Make();
  EXPECT_EQ(PlayerConfig::Instance(), second) << "the latest to wake up";
  world().Destroy(&second->gameObject());
  // Destruction is carried out by the frame, so Instance is checked only afterwards.
  RunFrames(1);
  EXPECT_EQ(PlayerConfig::Instance(), first);
  first->gameObject().SetActive(false);
  world().Destroy(&first->gameObject());
  RunFrames(1);
  EXPECT_EQ(PlayerConfig::Instance(), nullptr);
}

TEST_F(PlayerConfigTest, ControllersAreLoggedOnceWhenPluggedAndUnplugged) {
  zw::Platform& platform = zw::Platform::Get();
  // Set before the component exists, so a joystick plugged into the test machine cannot count.
  platform.SetJoystickNamesOverride(std::vector<std::string>{});
  zw::LogCapture log;
  PlayerConfig* c = Make();
  RunSeconds(2);
  EXPECT_FALSE(c->GameControllerConnected());
  EXPECT_EQ(log.Count("Game Controller"), 0);

  // An unnamed joystick counts as a controller.
  platform.SetJoystickNamesOverride(std::vector<std::string>{""});
  // 1.05 seconds is 63 frames at 60 per second, enough for one poll with a small margin.
  RunSeconds(1.05f);
  EXPECT_TRUE(c->GameControllerConnected());
  EXPECT_EQ(log.Count("Game Controller Connected"), 1);
  // Several more polls see the same joystick, and the count must stay at one: only a change is
  // logged.
  RunSeconds(3);
  EXPECT_EQ(log.Count("Game Controller Connected"), 1);

  platform.SetJoystickNamesOverride(std::vector<std::string>{});
  RunSeconds(1.05f);
  EXPECT_FALSE(c->GameControllerConnected());
  EXPECT_EQ(log.Count("Game Controller Disconnected"), 1);
  RunSeconds(3);
  EXPECT_EQ(log.Count("Game Controller Disconnected"), 1);
  EXPECT_EQ(log.Count("Game Controller Connected"), 1);
}

TEST_F(PlayerConfigTest, PollingStallsWhileTimeIsStopped) {
  zw::Platform& platform = zw::Platform::Get();
  platform.SetJoystickNamesOverride(std::vector<std::string>{});
  PlayerConfig* c = Make();
  RunFrames(2);
  zw::Time::Get().SetTimeScale(0);
  platform.SetJoystickNamesOverride(std::vector<std::string>{"Pad"});
  // 180 frames pass, but at time scale 0 game time stands still and the next poll never falls due.
  RunSeconds(3);
  EXPECT_FALSE(c->GameControllerConnected());
  zw::Time::Get().SetTimeScale(1);
  RunSeconds(1.05f);
  EXPECT_TRUE(c->GameControllerConnected());
}

TEST_F(PlayerConfigTest, PollingResumesAfterTheObjectIsShownAgain) {
  zw::Platform& platform = zw::Platform::Get();
  platform.SetJoystickNamesOverride(std::vector<std::string>{});
  PlayerConfig* c = Make();
  RunFrames(2);
  c->gameObject().SetActive(false);
  // No frame runs between hiding and showing, so polling must survive a toggle within one frame.
  c->gameObject().SetActive(true);
  platform.SetJoystickNamesOverride(std::vector<std::string>{"Pad"});
  RunSeconds(1.05f);
  EXPECT_TRUE(c->GameControllerConnected());
}

}  // namespace
