// The level switcher and the game camera.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "gameplay_fixture.h"

namespace gameplay_test {
namespace {

// Checks what a level change does, working through the level, state and scene objects that the
// fixture builds and then looking at the switcher, the toss controllers and the camera. Some
// effects are asserted as soon as the call returns, others only after a frame has run, so the
// position of each RunFrames matters. The last test needs no fixture and asks a camera for its
// pose directly.
class SwitchTest : public GameplayTest {
 protected:
  void SetUp() override { Build(); }
  // Levels count from 1 while levels_ counts from 0. An object that isn't found reads as inactive,
  // so a false result alone doesn't prove that it exists.
  bool Active(int level, const std::string& name) {
    zw::GameObject* o = levels_[level - 1].root->Find(name);
    return o && o->activeInHierarchy();
  }
  // Above and behind the hit target: at the origin with forward (0, 0, 1) this gives (0, 1.4,
  // -1.6).
  zw::Vec3 Viewpoint(int level) {
    zw::Transform& t = levels_[level - 1].hitTarget->transform();
    return t.position() + zw::Vec3(0, 1.4f, 0) - t.forward() * 1.6f;
  }
};

TEST_F(SwitchTest, ALevelChangeSwapsControllersAndTargetsAndMovesTheCamera) {
  level_->SetLevel(1);
  EXPECT_TRUE(Active(1, "Toss"));
  EXPECT_TRUE(Active(1, "TossTarget1"));
  EXPECT_FALSE(Active(2, "Toss"));
  EXPECT_FALSE(Active(2, "TossTarget1"));
  // Longer than the 0.5 s countdown, so an item is resting when the level changes.
  RunSeconds(0.7f);
  zw::Handle<zw::GameObject> resting = levels_[0].toss->restingItem();
  ASSERT_TRUE(resting.Get());

  // Level 2 also has a third volume but no second one.
  zw::GameObject* third = Inactive("TossTarget3", levels_[1].root);
  // The third volume was created inactive, so only this call can have switched it on, and the gap
  // at number two must not end the search.
  level_->SetLevel(2);
  EXPECT_FALSE(Active(1, "Toss"));
  EXPECT_FALSE(Active(1, "TossTarget1"));
  EXPECT_TRUE(Active(2, "Toss"));
  EXPECT_TRUE(Active(2, "TossTarget1"));
  EXPECT_TRUE(third->activeInHierarchy());
  RunFrames(1);
  EXPECT_FALSE(resting.Get()) << "the old controller's resting item is gone";
  EXPECT_EQ(gameCamera_->cameraPosition(), Viewpoint(2));
  EXPECT_EQ(levels_[1].toss->tossedCount(), 0);
  // One frame has run since the restart: 0.5 - 1/60, about 0.483.
  EXPECT_FLOAT_EQ(levels_[1].toss->countDown(), 0.5f - 1 / 60.f);
}

TEST_F(SwitchTest, TheCameraGlidesOutsideTheMainSceneAndSnapsAtTheEnd) {
  level_->SetLevel(2);
  const zw::Vec3 start = cameraObject_->transform().position();
  RunFrames(1);
  const zw::Vec3 after = cameraObject_->transform().position();
  const float total = glm::distance(start, Viewpoint(2));
  // One frame covers dt * smooth = 1/20 of the way.
  EXPECT_NEAR(glm::distance(start, after), total / 20, 0.01f);
  // Covering a twentieth of the remainder per frame would leave 0.95^360, about 1e-8 of the
  // distance, so the exact comparison below counts on the snap.
  RunSeconds(6);
  EXPECT_EQ(cameraObject_->transform().position(), Viewpoint(2));
  // Facing a point above and just behind the hit target.
  const zw::Vec3 lookAt = levels_[1].hitTarget->transform().position() + zw::Vec3(0, 0.9f, -0.3f);
  // Both vectors have unit length, so 1 means the same direction; the tolerance allows about 0.8
  // degrees.
  EXPECT_NEAR(glm::dot(cameraObject_->transform().forward(), glm::normalize(lookAt - Viewpoint(2))), 1, 1e-4);

  // Paused: dt is 0 and the camera holds still.
  level_->SetLevel(1);
  // Paused straight after the level change, while the camera still has a way to go; at its goal it
  // would hold still anyway.
  state_->SetState(PlayerState::PlayerStates::Paused);
  const zw::Vec3 held = cameraObject_->transform().position();
  RunFrames(10);
  EXPECT_EQ(cameraObject_->transform().position(), held);
  state_->SetState(PlayerState::PlayerStates::Playing);
}

TEST_F(SwitchTest, InTheMainSceneTheCameraJumps) {
  scene_->scene = PlayerScene::kMainScene;
  level_->SetLevel(2);
  RunFrames(1);
  EXPECT_EQ(cameraObject_->transform().position(), Viewpoint(2));
}

TEST_F(SwitchTest, AMissingLevelRootKeepsTheOldLevel) {
  level_->SetLevel(1);
  zw::LogCapture log;
  level_->SetLevel(PlayerLevel::kAlwaysAcceptedLevel);  // accepted, but there is no Level_10
  EXPECT_TRUE(log.Contains("Warning: nextLevel == null"));
  EXPECT_TRUE(Active(1, "Toss"));
  EXPECT_TRUE(Active(1, "TossTarget1"));
  EXPECT_FALSE(Active(2, "Toss"));
}

TEST_F(SwitchTest, AResetRestartsTheActiveController) {
  Play(1);
  Throw(300);
  RunSeconds(1.1f);
  Toss& toss = *levels_[0].toss;
  ASSERT_EQ(toss.tossedCount(), 1);
  zw::Handle<zw::GameObject> resting = toss.restingItem();
  ASSERT_TRUE(resting.Get());

  // The counters are back before any frame runs, hence the full 0.5 here, but the old item is only
  // checked as gone a frame later.
  state_->ResetGame();
  EXPECT_EQ(toss.tossedCount(), 0);
  EXPECT_FLOAT_EQ(toss.countDown(), 0.5f);
  EXPECT_EQ(score_->GetTossItemsLeft(), 10);
  RunFrames(1);
  EXPECT_FALSE(resting.Get());
}

TEST_F(SwitchTest, PlayingReanchorsTheFloatingTextsOnTheNextFrame) {
  level_->SetLevel(1);
  state_->SetState(PlayerState::PlayerStates::Playing);
  EXPECT_TRUE(switcher_->hudUpdatePending());
  EXPECT_NE(anchor_->target.Get(), levels_[0].target) << "not within the state change";
  RunFrames(1);
  EXPECT_FALSE(switcher_->hudUpdatePending());
  EXPECT_EQ(anchor_->target.Get(), levels_[0].target);
  EXPECT_TRUE(anchor_->enabled());

  // Another level: the anchor follows its volume once play starts again.
  level_->SetLevel(2);
  // The state is already Playing, so it has to be left and entered again to start play anew.
  state_->SetState(PlayerState::PlayerStates::LevelSelect);
  state_->SetState(PlayerState::PlayerStates::Playing);
  RunFrames(1);
  EXPECT_EQ(anchor_->target.Get(), levels_[1].target);
}

TEST(ThirdPersonCameraPose, APortraitScreenTakesThePortraitPoseWhereTheSceneGivesOne) {
  ThirdPersonCamera cam;
  cam.distanceBehind = 1.5f;
  cam.distanceUp = 2.0f;
  cam.lookAtBehind = -0.5f;
  cam.lookAtAbove = 0.7f;
  cam.minHorizontalFov = 64;
  struct Case {
    const char* name;
    float portraitUp;  // 0: the scene gives no portrait pose
    float aspect;
    float wantUp, wantFov;
  };
  const Case cases[] = {
      {"landscape", 3.0f, 16.0f / 9.0f, 2.0f, 64},
      {"ultra-wide keeps the landscape pose", 3.0f, 2400.0f / 1080.0f, 2.0f, 64},
      {"portrait", 3.0f, 9.0f / 16.0f, 3.0f, 46},
      {"portrait without a pose of its own", 0, 9.0f / 16.0f, 2.0f, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The other two portrait values are set in every case, so a zero here must by itself bring
    // back the whole landscape pose.
    cam.portraitDistanceUp = c.portraitUp;
    cam.portraitDistanceBehind = 2.6f;
    cam.portraitMinHorizontalFov = 46;
    const ThirdPersonCamera::Pose pose = cam.PoseFor(c.aspect);
    EXPECT_FLOAT_EQ(pose.distanceUp, c.wantUp);
    EXPECT_FLOAT_EQ(pose.minHorizontalFov, c.wantFov);
    EXPECT_FLOAT_EQ(pose.distanceBehind, c.portraitUp > 0 && c.aspect < 1 ? 2.6f : 1.5f);
  }
}

}  // namespace
}  // namespace gameplay_test
