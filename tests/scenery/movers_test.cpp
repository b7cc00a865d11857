// The small scenery movers: the camera circling a point, the hovering item,
// the beating button and the raft gliding to and fro. All of them stand still while the game is paused.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/world.h"
#include "scenery/hover_spin.h"
#include "scenery/pulse_scale.h"
#include "scenery/shuttle.h"
#include "scenery/turntable_orbit.h"
#include "support/engine_fixture.h"

namespace {

class MoversTest : public zw_test::EngineTest {
 protected:
  void SetUp() override {
    zw::EngineDef cfg = zw_test::HeadlessConfig();
    cfg.createModules = false;
    engine_ = std::make_unique<zw::Engine>(cfg);
  }

  // An inactive object placed at `at`.
  zw::GameObject* Inactive(const char* name, zw::Vec3 at = {0, 0, 0}) {
    zw::ObjectDef def;
    def.name = name;
    def.active = false;
    def.localPosition = at;
    return engine_->world().CreateObject(def);
  }
};

void ExpectNear(zw::Vec3 a, zw::Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(MoversTest, TheOrbitCirclesItsCentreLookingAtItAndHoldsStillWhilePaused) {
  zw::GameObject* cam = Inactive("Camera");
  auto* orbit = cam->AddComponent<TurntableOrbit>();
  orbit->center = {1, 0.5f, 2};
  orbit->radius = 6;
  orbit->height = 2;
  orbit->startAngle = 350;
  orbit->degreesPerSecond = 30;
  cam->SetActive(true);
  RunFrames(1);
  const float first = orbit->angle();
  EXPECT_GE(first, 350.0f);
  // A second later it has turned 30 degrees, past a whole turn, wrapped.
  RunFrames(60);
  EXPECT_NEAR(orbit->angle(), first + 30 - 360, 1e-2f);

  const zw::Vec3 at = cam->transform().position();
  const zw::Vec3 flat = at - orbit->center;
  EXPECT_NEAR(std::hypot(flat.x, flat.z), 6, 1e-3f);
  EXPECT_NEAR(flat.y, 2, 1e-3f);
  ExpectNear(cam->transform().forward(), glm::normalize(orbit->center - at));

  zw::Time::Get().SetTimeScale(0);
  RunFrames(30);
  ExpectNear(cam->transform().position(), at);
  zw::Time::Get().SetTimeScale(1);
}

TEST_F(MoversTest, AHoveringItemBobsAboutWhereItStartedAndTurns) {
  zw::GameObject* item = Inactive("Item", {0, 1, 0});
  auto* hover = item->AddComponent<HoverSpin>();
  hover->bobHeight = 0.1f;
  hover->bobPeriod = 1;
  hover->degreesPerSecond = 90;
  item->SetActive(true);
  RunFrames(1);  // started
  const zw::Vec3 facingBefore = item->transform().forward();
  float low = 10, high = -10;
  for (int i = 0; i < 60; ++i) {
    RunFrames(1);
    const float y = item->transform().position().y;
    low = std::min(low, y);
    high = std::max(high, y);
  }
  EXPECT_NEAR(high, 1.1f, 2e-3f);
  EXPECT_NEAR(low, 0.9f, 2e-3f);
  // A whole period: back home, turned a quarter about its vertical axis only.
  EXPECT_NEAR(item->transform().position().y, 1.0f, 1e-3f);
  EXPECT_NEAR(item->transform().up().y, 1.0f, 1e-4f);
  EXPECT_NEAR(glm::dot(item->transform().forward(), facingBefore), 0, 1e-3f);  // a quarter turn

  zw::Time::Get().SetTimeScale(0);
  const zw::Vec3 at = item->transform().position();
  const zw::Vec3 facing = item->transform().forward();
  RunFrames(20);
  ExpectNear(item->transform().position(), at);
  ExpectNear(item->transform().forward(), facing);
  zw::Time::Get().SetTimeScale(1);
}

TEST_F(MoversTest, APulseNeverShrinksBelowItsStartAndRestsWhenHidden) {
  zw::GameObject* button = Inactive("Button");
  button->transform().SetLocalScale({2, 2, 1});
  auto* pulse = button->AddComponent<PulseScale>();
  pulse->amount = 0.1f;
  pulse->period = 1;
  button->SetActive(true);
  float low = 10, high = 0;
  for (int i = 0; i < 75; ++i) {
    RunFrames(1);
    const zw::Vec3 s = button->transform().localScale();
    EXPECT_FLOAT_EQ(s.x, s.y);
    EXPECT_NEAR(s.z, s.x / 2, 1e-5f);  // the whole scale grows alike
    low = std::min(low, s.x);
    high = std::max(high, s.x);
  }
  EXPECT_GE(low, 2.0f);
  EXPECT_NEAR(high, 2.2f, 1e-3f);

  button->SetActive(false);
  ExpectNear(button->transform().localScale(), {2, 2, 1}, 1e-6f);
  button->SetActive(true);
  RunFrames(1);
  EXPECT_LT(button->transform().localScale().x, 2.01f);  // starts again from rest
}

TEST_F(MoversTest, AShuttleGlidesBetweenItsStartAndTheFarEndFromItsPhase) {
  zw::GameObject* parent = Inactive("Pond", {10, 0, 0});
  zw::ObjectDef def;
  def.name = "Raft";
  def.active = false;
  def.parent = parent;
  def.localPosition = {1, 0, 2};
  zw::GameObject* raft = engine_->world().CreateObject(def);
  auto* shuttle = raft->AddComponent<Shuttle>();
  shuttle->offset = {2, 0, 0};
  shuttle->period = 1;
  shuttle->phase = 0.25f;  // a quarter of the trip: half-way out
  parent->SetActive(true);
  raft->SetActive(true);
  RunFrames(1);
  float low = 10, high = -10;
  for (int i = 0; i < 60; ++i) {
    RunFrames(1);
    const zw::Vec3 at = raft->transform().localPosition();
    EXPECT_NEAR(at.y, 0, 1e-6f);
    EXPECT_NEAR(at.z, 2, 1e-6f);
    low = std::min(low, at.x);
    high = std::max(high, at.x);
  }
  EXPECT_NEAR(low, 1, 2e-3f);   // the start, never beyond it
  EXPECT_NEAR(high, 3, 2e-3f);  // the far end
  // A whole period later it is half-way again, and it moves in world space with its parent.
  EXPECT_NEAR(shuttle->along(), 0.5f, 0.06f);
  EXPECT_NEAR(raft->transform().position().x, 10 + raft->transform().localPosition().x, 1e-4f);

  zw::Time::Get().SetTimeScale(0);
  const zw::Vec3 at = raft->transform().localPosition();
  RunFrames(20);
  ExpectNear(raft->transform().localPosition(), at, 1e-6f);
  zw::Time::Get().SetTimeScale(1);
}

}  // namespace
