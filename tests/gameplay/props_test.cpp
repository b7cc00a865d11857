// Props that fly off when knocked, the wind set-up and the spawner.
#include <gtest/gtest.h>

#include <set>

#include "engine/random.h"
#include "engine/render/particle_emitter.h"
#include "gameplay/boomerang.h"
#include "gameplay/spawner.h"
#include "gameplay/wind_and_particles.h"
#include "gameplay/wind_and_particles_restore.h"
#include "gameplay/wind_blown.h"
#include "gameplay/wind_direction_target.h"
#include "gameplay_fixture.h"

namespace gameplay_test {
namespace {

// Stands in for the windmill.
class FakeWindmill : public zw::Component, public WindDirectionTarget {
 public:
  zw::Quat direction{1, 0, 0, 0};
  // Holds whatever was last set. The tests read the starting identity rotation as "untouched or
  // put back" and anything else as "turned by the wind".
  zw::Quat GetWindDirection() const override { return direction; }
  void SetWindDirection(zw::Quat d) override { direction = d; }
};

class PropsTest : public GameplayTest {
 protected:
  void SetUp() override {
    GameDef def;
    def.levels = 0;
    def.switcher = false;
    Build(def);
  }
  // A box prop resting on a pedestal 1 m up (its top at y = 1).
  zw::GameObject* Prop(const std::string& name, zw::Vec3 at) {
    // `at` is the middle of the pedestal's top face: the 1 m box is centred half a metre below it,
    // and the 0.2 m high prop 0.1 m above it. With at.y = 1 the pedestal spans 0 to 1 and the prop
    // 1 to 1.2, so they touch without overlapping.
    zw::GameObject* pedestal = Inactive(name + " pedestal");
    pedestal->transform().SetPosition(at - zw::Vec3(0, 0.5f, 0));
    pedestal->AddComponent<zw::BoxCollider>()->size = {0.6f, 1, 0.6f};
    pedestal->SetActive(true);
    zw::GameObject* prop = Inactive(name);
    prop->transform().SetPosition(at + zw::Vec3(0, 0.1f, 0));
    prop->AddComponent<zw::Rigidbody>()->mass = 1;
    prop->AddComponent<zw::BoxCollider>()->size = {0.4f, 0.2f, 0.4f};
    // Handed back inactive, so the caller can add and configure the component under test before
    // activating the prop.
    return prop;
  }
};

TEST_F(PropsTest, ABoomerangNudgedLessThanHalfAUnitStaysPut) {
  struct Case {
    float nudge;
    bool flies;
  };
  // Both cases share one world. The nudge also sets x, to 4 and 6, which keeps the second prop
  // clear of the first.
  for (Case c : {Case{0.4f, false}, Case{0.6f, true}}) {
    zw::GameObject* prop = Prop("Boomerang", {10.0f * c.nudge, 1, 0});
    auto* boomerang = prop->AddComponent<Boomerang>();
    prop->SetActive(true);
    RunSeconds(0.5f);  // settled on its pedestal
    // Read after settling and from the component itself, so the nudge is measured from the same
    // point the component uses.
    const zw::Vec3 home = boomerang->originalPosition();
    prop->transform().SetPosition(home + zw::Vec3(0, c.nudge, 0));
    RunFrames(2);
    EXPECT_EQ(boomerang->flying, c.flies) << c.nudge;
    RunSeconds(2);
    if (!c.flies) {
      EXPECT_FALSE(boomerang->hit);
      EXPECT_NEAR(glm::distance(prop->transform().position(), home), 0, 0.05f) << "back on its pedestal";
      continue;
    }
    // It flew off its pedestal until it dropped below its start height.
    EXPECT_FALSE(boomerang->flying);
    EXPECT_TRUE(boomerang->hit);
    // More than the 0.6 m nudge, so the lift alone cannot satisfy this.
    EXPECT_GT(glm::distance(prop->transform().position(), home), 1.0f);

    // Landed for good: knocked again it does not fly.
    RunSeconds(2);
    const zw::Vec3 landed = prop->transform().position();
    // A 1 m lift is well over the half unit that set it off before, so staying down cannot be put
    // down to too small a nudge.
    prop->transform().SetPosition(landed + zw::Vec3(0, 1, 0));
    RunFrames(2);
    EXPECT_FALSE(boomerang->flying);
  }
}

TEST_F(PropsTest, AWindBlownPropFliesWithTheWindUntilItTouchesSomething) {
  zw::GameObject* prop = Prop("Hat", {0, 1, 5});
  auto* hat = prop->AddComponent<WindBlown>();
  hat->force = {0, 0, 12};
  prop->SetActive(true);
  RunSeconds(0.5f);
  const zw::Vec3 home = hat->originalPosition();
  EXPECT_FALSE(hat->flying);

  // Straight up, so any travel in z comes from the wind force, which points along +z.
  prop->transform().SetPosition(home + zw::Vec3(0, 0.6f, 0));
  RunFrames(3);
  EXPECT_TRUE(hat->flying);
  RunSeconds(3);
  EXPECT_TRUE(hat->hit) << "it came down on the ground";
  EXPECT_FALSE(hat->flying);
  EXPECT_GT(prop->transform().position().z, home.z + 0.3f) << "carried along the wind";
  EXPECT_EQ(prop->GetComponent<zw::Rigidbody>()->collisionDetection, zw::CollisionDetection::Discrete);
}

TEST_F(PropsTest, TheWindPicksOneOfTwoDirectionsAndRestoresOnDisable) {
  auto makeSetup = [&](bool enabled, WindBlown*& hat, zw::GameObject*& emitter, FakeWindmill*& mill) {
    zw::GameObject* root = Inactive("Wind");
    zw::GameObject* hatObject = Inactive("Hat", root);
    // Kinematic, so gravity cannot move the hat while only its force is of interest.
    hatObject->AddComponent<zw::Rigidbody>()->isKinematic = true;
    hat = hatObject->AddComponent<WindBlown>();
    // Differs from both wind directions below, so any overwrite shows.
    hat->force = {1, 2, 3};
    emitter = Inactive("Dust", root);
    auto* particles = emitter->AddComponent<zw::ParticleEmitter>();
    zw::GameObject* millObject = Inactive("Windmill", root);
    mill = millObject->AddComponent<FakeWindmill>();
    zw::GameObject* dust1 = Inactive("Dust1", root);
    dust1->transform().SetPosition({-5, 0, 0});
    dust1->transform().SetEulerAngles({0, 90, 0});
    zw::GameObject* dust2 = Inactive("Dust2", root);
    dust2->transform().SetPosition({5, 0, 0});
    dust2->transform().SetEulerAngles({0, -90, 0});
    // Must bring back the state from before the wind was applied. It takes the emitter component,
    // while WindAndParticles takes the object that carries it.
    auto* restore = root->AddComponent<WindAndParticlesRestore>();
    restore->particleSystem = particles;
    restore->windmill = mill;
    auto* wind = root->AddComponent<WindAndParticles>();
    wind->setupEnabled = enabled;
    wind->windBlown = hat;
    wind->particleSystem = emitter;
    wind->windmill = mill;
    wind->windDirection1 = {-8, 0, 0};
    wind->windDirection2 = {8, 0, 0};
    wind->positionParticleDust1 = dust1;
    wind->positionParticleDust2 = dust2;
    // The children are switched on under a root that is still inactive, so everything starts
    // together, fully wired, once the root is activated.
    for (auto* o : {hatObject, emitter, millObject, dust1, dust2}) o->SetActive(true);
    root->SetActive(true);
    RunFrames(1);
    return wind;
  };

  // Switched off: everything keeps its configuration.
  WindBlown* hat = nullptr;
  zw::GameObject* emitter = nullptr;
  FakeWindmill* mill = nullptr;
  makeSetup(false, hat, emitter, mill);
  EXPECT_EQ(hat->force, zw::Vec3(1, 2, 3));
  EXPECT_EQ(emitter->transform().position(), zw::Vec3(0));
  EXPECT_EQ(mill->direction, zw::Quat(1, 0, 0, 0));

  // Over many starts both winds blow, about half the time each; the prop,
  // the dust and the windmill agree, and disabling puts dust and windmill back.
  int first = 0;
  for (int i = 0; i < 200; ++i) {
    // Fixed seeds 1 to 200 make the count below the same on every run.
    zw::Random::Get().Seed(static_cast<uint64_t>(i) + 1);
    WindAndParticles* wind = makeSetup(true, hat, emitter, mill);
    const bool one = wind->direction1();
    first += one ? 1 : 0;
    EXPECT_EQ(hat->force, one ? wind->windDirection1 : wind->windDirection2);
    EXPECT_NEAR(emitter->transform().position().x, one ? -5 : 5, 1e-4);
    EXPECT_NE(mill->direction, zw::Quat(1, 0, 0, 0));
    wind->gameObject().SetActive(false);
    EXPECT_EQ(emitter->transform().position(), zw::Vec3(0));
    EXPECT_EQ(mill->direction, zw::Quat(1, 0, 0, 0));
    // Removed each round so that 200 set-ups do not pile up in the world.
    world().Destroy(&wind->gameObject());
  }
  // For 200 even draws the mean is 100 and the standard deviation about 7, so the bounds lie some
  // four deviations out.
  EXPECT_GT(first, 70);
  EXPECT_LT(first, 130);
}

TEST_F(PropsTest, AFallenObjectReappearsAtTheSpawnerStart) {
  zw::GameObject* ball = Inactive("Ball");
  ball->AddComponent<zw::Rigidbody>();
  ball->AddComponent<zw::SphereCollider>()->radius = 0.2f;
  auto* spawner = ball->AddComponent<Spawner>();
  spawner->startPosition = {60, 3, 0};
  spawner->underY = -2;
  ball->SetActive(true);
  RunFrames(1);
  EXPECT_EQ(ball->transform().position(), zw::Vec3(60, 3, 0)) << "placed at start";

  // Beyond the ground it falls through -2 and is put back in the same frame,
  // at rest; never seen below -2.
  ball->transform().SetPosition({300, 3, 0});
  float lowest = 3;
  int frames = 0;
  // The exact comparison works because the spawner writes startPosition itself. The 300 frame cap
  // ends the loop if the ball never returns.
  while (frames < 300 && ball->transform().position() != zw::Vec3(60, 3, 0)) {
    RunFrames(1);
    ++frames;
    lowest = std::min(lowest, ball->transform().position().y);
  }
  // Falling 5 m takes sqrt(2 * 5 / 9.81), about 1.01 s or 61 frames at 60 a second.
  EXPECT_GT(frames, 50) << "the fall from 3 m to -2 m takes about a second";
  EXPECT_LT(frames, 80);
  EXPECT_GE(lowest, -2.0f);
  // Near -2 the ball drops roughly 0.17 m a frame, so the last height seen should be just above
  // -2.
  EXPECT_LT(lowest, -1.5f);
  RunFrames(1);
  // A ball that kept its speed would still be falling at about 10 m/s; one put back at rest has
  // gained only a fraction of 1 m/s.
  EXPECT_GT(ball->GetComponent<zw::Rigidbody>()->velocity().y, -1.0f);
}

}  // namespace
}  // namespace gameplay_test
