// The visual effects and small movers: colour cycles, the water splash, the
// trigger-driven bend and twist, light colour on trigger, mirrored activity,
// the movers, the billboard, and fog, clear colour and shadows at start.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/deform/bend_modifier.h"
#include "engine/deform/twist_modifier.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/mesh_filter.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/render_settings.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "gameplay/toss_projectile.h"
#include "scenery/billboard_laub.h"
#include "scenery/cycle_color.h"
#include "scenery/cycle_color_couldron.h"
#include "scenery/disable_runtime_shadows.h"
#include "scenery/fog.h"
#include "scenery/night_witch.h"
#include "scenery/on_enable_disable_mirror.h"
#include "scenery/rotate_item.h"
#include "scenery/rotate_me.h"
#include "scenery/rotate_script.h"
#include "scenery/scroll.h"
#include "scenery/sgs_fog.h"
#include "scenery/trigger_animate_bend_modifier.h"
#include "scenery/trigger_animate_twist_modifier.h"
#include "scenery/trigger_set_color.h"
#include "scenery/water_splash.h"
#include "support/engine_fixture.h"

namespace {

using zw::Color;

// Runs each effect in a small scene and checks what it writes to lights, emitters, modifiers,
// transforms and render settings. Objects are built inactive, given their components and field
// values, and then activated; frames at 60 a second carry the effect on, while trigger effects are
// entered by calling OnTriggerEnter with a collider. Where several cases share one test, each case
// destroys its object and runs a frame before the next begins. Expected values follow from the
// durations and speeds, with tolerances of about a frame's step where a change falls between
// frames.
class EffectsTest : public zw_test::EngineTest {
 protected:
  void SetUp() override {
    zw::EngineDef cfg = zw_test::HeadlessConfig();
    cfg.createModules = false;
    engine_ = std::make_unique<zw::Engine>(cfg);
  }
  // Rounds to the nearest frame, so 0.35 s is 21 frames even if the float product falls slightly
  // below that.
  void RunSeconds(float s) { RunFrames(static_cast<int>(std::lround(s * 60))); }
  // Hands the object back still inactive, unlike a plain placement helper: the caller adds
  // components and sets fields, then activates it.
  zw::GameObject* At(const char* name, zw::Vec3 p, zw::GameObject* parent = nullptr) {
    zw::GameObject* o = Inactive(name, parent);
    o->transform().SetLocalPosition(p);
    return o;
  }
};

::testing::AssertionResult SameColor(Color a, Color b, float eps = 1e-4f) {
  // Alpha is compared like the other channels, and a difference equal to eps already fails.
  if (std::fabs(a.r - b.r) < eps && std::fabs(a.g - b.g) < eps && std::fabs(a.b - b.b) < eps &&
      std::fabs(a.a - b.a) < eps)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ", " << a.a << ") is not (" << b.r
                                       << ", " << b.g << ", " << b.b << ", " << b.a << ")";
}

// Red lies in the cycle and moves on to green. White is outside it and goes to red.
TEST_F(EffectsTest, CycleColorHoldsThenFadesRedToGreenPassingHalfwayAndAWhiteLightGoesRed) {
  struct Case {
    Color start, next;
  } cases[] = {{{1, 0, 0, 1}, {0, 1, 0, 1}}, {{1, 1, 1, 1}, {1, 0, 0, 1}}};
  for (const Case& c : cases) {
    zw::GameObject* o = Inactive("Lantern");
    auto* light = o->AddComponent<zw::Light>();
    light->color = c.start;
    o->AddComponent<CycleColor>();
    o->SetActive(true);
    RunFrames(1);  // started
    RunSeconds(9.9f);
    EXPECT_TRUE(SameColor(light->color, c.start));
    // Together with the 9.9 s above this makes 10.25 s after the starting frame: 0.25 s into a
    // fade of 0.5 s.
    RunSeconds(0.1f + 0.25f);  // 10 s, then half of the 0.5 s fade
    const Color half(0.5f * (c.start.r + c.next.r), 0.5f * (c.start.g + c.next.g), 0.5f * (c.start.b + c.next.b), 1);
    // One frame moves a full channel by (1/60) / 0.5 = 0.033, so 0.035 allows being one frame off
    // and no more.
    EXPECT_TRUE(SameColor(light->color, half, 0.035f));  // within a frame of the fade
    // Now at 10.55 s, past the end of the fade at 10.5 s, so the next colour must be reached in
    // full.
    RunSeconds(0.3f);
    EXPECT_TRUE(SameColor(light->color, c.next));
    world().Destroy(o);
    RunFrames(1);
  }
}

TEST_F(EffectsTest, TheFadeHalfwayFromRedToGreenIsHalfOfEach) {
  zw::GameObject* o = Inactive("Lantern");
  auto* light = o->AddComponent<zw::Light>();
  light->color = {1, 0, 0, 1};
  auto* cycle = o->AddComponent<CycleColor>();
  // A hold of 0.25 s and a fade of 0.5 s are 15 and 30 frames, so one frame falls on the middle of
  // the fade and the tolerance can be far tighter than in the test above.
  cycle->cycleInterval = 0.25f;
  cycle->cycleTransition = 0.5f;
  o->SetActive(true);
  // Step until the fade is exactly half done.
  for (int i = 0; i < 120 && !(cycle->transition() && std::fabs(cycle->currentCycle() - 0.25f) < 1e-4f); ++i)
    RunFrames(1);
  // Catches the loop running out of its 120 frames without having met the halfway point.
  ASSERT_TRUE(cycle->transition());
  EXPECT_TRUE(SameColor(light->color, {0.5f, 0.5f, 0, 1}, 1e-5f));
}

TEST_F(EffectsTest, TheCauldronRunsRedGreenYellowBlueOnAllItsLights) {
  zw::GameObject* o = Inactive("Cauldron");
  auto* own = o->AddComponent<zw::Light>();
  // A grey that is not in the cycle, so the first red shows that a foreign start colour leads to
  // the head of the order.
  own->color = {0.3f, 0.3f, 0.3f, 1};
  zw::GameObject* glow = Inactive("Glow", o);
  auto* other = glow->AddComponent<zw::Light>();
  auto* cycle = o->AddComponent<CycleColorCouldron>();
  cycle->cycleLight1 = other;  // cycleLight2 left empty
  cycle->cycleTransition = 0;  // a fade of no length switches at once
  glow->SetActive(true);
  o->SetActive(true);
  // Four colours and then red again, which checks that the cycle wraps round.
  const Color order[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {1, 0.92156863f, 0.015686275f, 1}, {0, 0, 1, 1}, {1, 0, 0, 1}};
  for (const Color& c : order) {
    RunSeconds(5);
    // The two extra frames give the change time to show. Over five rounds they add up to 10
    // frames, a small part of one hold, so the rounds stay in step with the colours.
    RunFrames(2);
    EXPECT_TRUE(SameColor(own->color, c));
    EXPECT_TRUE(SameColor(other->color, c));
  }
}

// A pond: the splash volume with an upward and a flat emitter below it.
class SplashTest : public EffectsTest {
 protected:
  // The two emitters differ in their start velocity alone: the upward one keeps its default of (0,
  // 1, 0), the flat one is set to zero. That has to be done before the pond wakes. The frame at
  // the end lets the splash start, after which neither emitter may be emitting.
  void SetUp() override {
    EffectsTest::SetUp();
    pond_ = At("Pond", {0, 0.2f, 0});
    splash_ = pond_->AddComponent<WaterSplash>();
    up_ = At("Splash", {0, 0, 0}, pond_)->AddComponent<zw::ParticleEmitter>();
    flat_ = At("Ripple", {0, 0, 0}, pond_)->AddComponent<zw::ParticleEmitter>();
    flat_->startVelocity = {0, 0, 0};
    up_->gameObject().SetActive(true);
    flat_->gameObject().SetActive(true);
    pond_->SetActive(true);
    RunFrames(1);
  }
  // Placed away from the pond in x and z and above it in y, so that a splash moved to the item can
  // be told from one left where it was. The collider is returned because OnTriggerEnter takes it.
  zw::SphereCollider* Item(bool scored) {
    zw::GameObject* o = At("Item", {1, 0.5f, 2});
    auto* item = o->AddComponent<TossProjectile>();
    item->alreadyScored = scored;
    auto* c = o->AddComponent<zw::SphereCollider>();
    o->SetActive(true);
    return c;
  }
  zw::GameObject* pond_ = nullptr;
  WaterSplash* splash_ = nullptr;
  zw::ParticleEmitter* up_ = nullptr;
  zw::ParticleEmitter* flat_ = nullptr;
};

TEST_F(SplashTest, AScoredItemSplashesLowAndKeepsItsColliderAnUnscoredOneSplashesHighAndSinks) {
  EXPECT_FALSE(up_->emitting);
  EXPECT_FALSE(flat_->emitting);
  struct Case {
    bool scored;
    float speed;
    bool keepsCollider;
  } cases[] = {{true, 2, true}, {false, 5, false}};
  for (const Case& c : cases) {
    zw::SphereCollider* collider = Item(c.scored);
    // The handle yields null once the collider is destroyed, so the later checks need not touch
    // the raw pointer.
    zw::Handle<zw::SphereCollider> held(collider);
    splash_->OnTriggerEnter(*collider);
    EXPECT_EQ(up_->startVelocity, zw::Vec3(0, c.speed, 0));
    // The flat emitter keeps its zero velocity; the splash height goes to the upward one alone.
    EXPECT_EQ(flat_->startVelocity, zw::Vec3(0));
    EXPECT_TRUE(up_->emitting && flat_->emitting);
    // x and z come from the item at (1, 0.5, 2), while the height stays that of the pond, 0.2.
    EXPECT_EQ(up_->transform().position(), zw::Vec3(1, 0.2f, 2));
    RunSeconds(0.15f);  // the splash lasts 0.1 s
    EXPECT_FALSE(up_->emitting || flat_->emitting);
    // 9 + 48 frames are 0.95 s after the entry, and the 6 that follow make 1.05 s: an unscored
    // item loses its collider at 1 s, between the two checks.
    RunSeconds(0.8f);
    EXPECT_TRUE(held.Get());
    RunSeconds(0.1f);
    EXPECT_EQ(held.Get() != nullptr, c.keepsCollider);
  }
}

TEST_F(SplashTest, CollidersWithoutAThrownItemAreIgnored) {
  zw::GameObject* o = At("Stone", {0, 0, 0});
  auto* c = o->AddComponent<zw::BoxCollider>();
  o->SetActive(true);
  splash_->OnTriggerEnter(*c);
  EXPECT_FALSE(up_->emitting);
  // Still the default upward velocity, so the ignored collider has not been taken for either kind
  // of item.
  EXPECT_EQ(up_->startVelocity, zw::Vec3(0, 1, 0));
  EXPECT_EQ(splash_->splashTimer(), 0);
}

TEST_F(EffectsTest, ABendSwingIgnoresASecondEntryAndEndsExactlyOnItsStartAngle) {
  zw::GameObject* reeds = Inactive("Reeds");
  reeds->AddComponent<zw::MeshFilter>();
  auto* bend = reeds->AddComponent<zw::BendModifier>();
  // A start angle that float cannot hold exactly: adding and subtracting steps could miss it, so
  // the end has to put back the stored value.
  bend->angle = 7.3f;
  auto* collider = reeds->AddComponent<zw::BoxCollider>();
  auto* sway = reeds->AddComponent<TriggerAnimateBendModifier>();
  sway->bendModifier = bend;
  reeds->SetActive(true);
  RunFrames(1);

  sway->OnTriggerEnter(*collider);
  float least = bend->angle;
  int frames = 0;
  for (; frames < 120 && sway->swinging(); ++frames) {
    RunFrames(1);
    least = std::min(least, bend->angle);
    // Four frames, about 0.067 s, have passed, so the swing is still on its 0.125 s way out. If
    // this entry counted, it would take a half-bent angle as its start and the swing would not end
    // on 7.3.
    if (frames == 3) sway->OnTriggerEnter(*collider);  // mid-swing: ignored
  }
  EXPECT_FALSE(sway->swinging());
  EXPECT_EQ(bend->angle, 7.3f);
  // 30 degrees in 0.125 s is 240 a second, or 4 a frame, hence the 4.1.
  EXPECT_NEAR(least, 7.3f - 30, 4.1f);  // one frame's step past the limit at most
  EXPECT_NEAR(frames / 60.0f, 0.375f, 0.05f);  // 0.125 s out, 0.25 s back
}

TEST_F(EffectsTest, ATwistSwingUsesTheModifierOnItsObjectAndTheTwistDefaults) {
  zw::GameObject* prop = Inactive("Totem");
  prop->AddComponent<zw::MeshFilter>();
  auto* twist = prop->AddComponent<zw::TwistModifier>();
  auto* collider = prop->AddComponent<zw::BoxCollider>();
  // With no modifier assigned, the component has to pick up the TwistModifier on its own object.
  auto* spin = prop->AddComponent<TriggerAnimateTwistModifier>();  // no modifier set
  prop->SetActive(true);
  RunFrames(1);
  spin->OnTriggerEnter(*collider);
  int frames = 0;
  float least = 0;
  for (; frames < 120 && spin->swinging(); ++frames) {
    RunFrames(1);
    least = std::min(least, twist->angle);
  }
  EXPECT_EQ(twist->angle, 0);
  // The twist goes far beyond the bend's 30 degrees, so this also shows that the bend's limits are
  // not in use here.
  EXPECT_LE(least, -2000);
  EXPECT_NEAR(frames / 60.0f, 0.33f, 0.04f);
}

TEST_F(EffectsTest, TriggerSetColorColoursTheEnteringLightOrItsChildsOrNothing) {
  zw::GameObject* gate = Inactive("Gate");
  auto* setColor = gate->AddComponent<TriggerSetColor>();
  gate->SetActive(true);

  zw::GameObject* lit = Inactive("Orb");
  auto* own = lit->AddComponent<zw::Light>();
  auto* c1 = lit->AddComponent<zw::SphereCollider>();
  zw::GameObject* holder = Inactive("Lamp Holder");
  auto* c2 = holder->AddComponent<zw::SphereCollider>();
  // The holder has no light itself, so colouring this one means searching the children of the
  // entering object.
  zw::GameObject* bulb = Inactive("Bulb", holder);
  auto* childLight = bulb->AddComponent<zw::Light>();
  zw::GameObject* plain = Inactive("Stone");
  auto* c3 = plain->AddComponent<zw::SphereCollider>();
  for (auto* o : {lit, bulb, holder, plain}) o->SetActive(true);

  setColor->OnTriggerEnter(*c1);
  setColor->OnTriggerEnter(*c2);
  // Neither the stone nor a child of it has a light; the call must simply pass.
  setColor->OnTriggerEnter(*c3);
  EXPECT_EQ(own->color, Color(1, 0, 0, 1));
  EXPECT_EQ(childLight->color, Color(1, 0, 0, 1));
}

TEST_F(EffectsTest, TheMirroredObjectFollowsTheComponentsEnabling) {
  zw::GameObject* halo = Inactive("Halo");
  zw::GameObject* lamp = Inactive("Lamp");
  auto* mirror = lamp->AddComponent<OnEnableDisableMirror>();
  mirror->objectToMirrorState = halo;
  lamp->SetActive(true);
  // The halo was built inactive, so it is the lamp's activation that has switched it on.
  EXPECT_TRUE(halo->activeSelf());
  mirror->SetEnabled(false);
  EXPECT_FALSE(halo->activeSelf());
  // Without a target nothing happens.
  mirror->objectToMirrorState.Reset();
  // The halo is still off from before, so it would show if the enabling reached it through the
  // cleared target.
  mirror->SetEnabled(true);
  EXPECT_FALSE(halo->activeSelf());
}

TEST_F(EffectsTest, RotateItemStaysStillWithAZeroAxisOrSpeedAndCirclesItsPivotOtherwise) {
  zw::GameObject* pivot = At("Pivot", {0, 0, 0});
  pivot->SetActive(true);
  // A zero axis has no direction and normalising it would give NaN, which would then spread into
  // the transform; the isfinite check below looks for that. Zero speed is the other way to stand
  // still.
  struct Case {
    zw::Vec3 axis;
    float speed;
    bool moves;
  } cases[] = {{{0, 0, 0}, 90, false}, {{0, 1, 0}, 0, false}, {{0, 1, 0}, 90, true}};
  for (const Case& c : cases) {
    zw::GameObject* crow = At("Crow", {2, 1, 0});
    auto* rotate = crow->AddComponent<RotateItem>();
    rotate->rotateAroundObject = pivot;
    rotate->rotateAroundAxis = c.axis;
    rotate->rotateSpeed = c.speed;
    crow->SetActive(true);
    RunSeconds(1);
    const zw::Vec3 p = crow->transform().position();
    if (c.moves) {
      // A quarter turn at radius 2 takes (2, 1, 0) to x = 0 and z = 2 or -2; the absolute value
      // leaves the sense of rotation open.
      EXPECT_NEAR(p.x, 0, 1e-3f);
      EXPECT_NEAR(std::fabs(p.z), 2, 1e-3f);
    } else {
      EXPECT_EQ(p, zw::Vec3(2, 1, 0));
      EXPECT_TRUE(std::isfinite(crow->transform().rotation().w));
    }
    world().Destroy(crow);
    RunFrames(1);
  }
}

TEST_F(EffectsTest, TheSpinnersTurnByTheirSpeedOnScaledTime) {
  zw::GameObject* top = Inactive("Top");
  auto* me = top->AddComponent<RotateMe>();
  me->rotationSpeed = 90;
  me->AxisX = false;
  me->AxisY = true;
  zw::GameObject* wheel = Inactive("Wheel");
  wheel->transform().SetLocalEulerAngles({10, 20, 0});
  auto* roll = wheel->AddComponent<RotateScript>();
  roll->speed = 30;
  zw::GameObject* witch = Inactive("Witch");
  witch->AddComponent<NightWitch>();
  zw::GameObject* broom = At("Broom", {4, 0, 0}, witch);
  for (auto* o : {top, wheel, broom, witch}) o->SetActive(true);
  RunFrames(1);  // started
  RunSeconds(1);
  // 90 degrees about y swing the forward axis from +z to +x.
  EXPECT_NEAR(glm::dot(top->transform().forward(), zw::Vec3(1, 0, 0)), 1, 1e-3f);
  const zw::Vec3 e = wheel->transform().localEulerAngles();
  // Pitch and yaw must keep the 10 and 20 set before: the roll of 30 is added about z alone.
  EXPECT_NEAR(e.x, 10, 1e-2f);
  EXPECT_NEAR(e.y, 20, 1e-2f);
  EXPECT_NEAR(e.z, 30, 1e-2f);
  const zw::Vec3 b = broom->transform().position();
  // The broom is a child 4 out on x. A turn of a about y takes it to (4 cos a, 0, -4 sin a), so
  // negating z gives back a: 12 degrees in one second.
  EXPECT_NEAR(glm::degrees(std::atan2(-b.z, b.x)), 12, 0.1f);

  // Frames go on at time scale 0, but scaled time does not, so even an exact comparison of the
  // whole matrix must hold.
  zw::Time::Get().SetTimeScale(0);
  const zw::Mat4 held = broom->transform().localToWorldMatrix();
  RunSeconds(1);
  EXPECT_EQ(broom->transform().localToWorldMatrix(), held);
}

TEST_F(EffectsTest, ScrollPlacesItsTwoBendGizmosEitherSideOfPosAndMovesWithIt) {
  zw::GameObject* paper = At("Paper", {9, 1, 2});
  auto* first = paper->AddComponent<zw::BendModifier>();
  auto* second = paper->AddComponent<zw::BendModifier>();
  auto* scroll = paper->AddComponent<Scroll>();
  scroll->wpos = {5, 0, 0};
  scroll->pos = 0.3f;
  paper->SetActive(true);
  RunFrames(2);
  // The gizmos sit at pos + 0.5 and pos - 0.5: 0.3 gives 0.8 and -0.2.
  EXPECT_FLOAT_EQ(first->gizmoPosition.x, 0.8f);
  EXPECT_FLOAT_EQ(second->gizmoPosition.x, -0.2f);
  // x is wpos.x + pos = 5 + 0.3, replacing the paper's 9, while y and z stay the paper's own.
  EXPECT_EQ(paper->transform().position(), zw::Vec3(5.3f, 1, 2));
}

TEST_F(EffectsTest, TheBillboardFacesTheCameraUprightAndHidesWithoutTurningBehindIt) {
  zw::GameObject* eye = At("Main Camera", {0, 2, 0});
  eye->SetTag("MainCamera");
  eye->AddComponent<zw::Camera>();
  eye->SetActive(true);
  zw::GameObject* bush = At("Bush", {3, 0, 4});
  auto* r = bush->AddComponent<zw::MeshRenderer>();
  bush->AddComponent<BillboardLaub>();
  bush->SetActive(true);
  RunFrames(2);
  EXPECT_TRUE(r->visible);
  const zw::Vec3 f = bush->transform().forward();
  // The camera is 2 higher than the bush, so a direct look at it would tilt the bush; the height
  // difference has to be dropped.
  EXPECT_NEAR(f.y, 0, 1e-5f);
  EXPECT_NEAR(glm::dot(f, glm::normalize(zw::Vec3(-3, 0, -4))), 1, 1e-4f);

  // The camera looks along +z, so z = -4 is behind it. The rotation is sampled after the move to
  // show that a hidden bush is not turned.
  bush->transform().SetPosition({3, 0, -4});
  const zw::Quat held = bush->transform().rotation();
  RunFrames(1);
  EXPECT_FALSE(r->visible);
  EXPECT_EQ(bush->transform().rotation(), held);
}

TEST_F(EffectsTest, FogSetsTheColourSgsFogAlsoTheDistancesAndTheCamerasClearAndShadowsGoOff) {
  zw::GameObject* eye = At("Main Camera", {0, 0, 0});
  eye->SetTag("MainCamera");
  auto* cam = eye->AddComponent<zw::Camera>();
  cam->clearMode = zw::CameraClear::Sky;
  zw::GameObject* sun = Inactive("Sun");
  auto* light = sun->AddComponent<zw::Light>();
  light->shadows = true;
  zw::GameObject* settings = Inactive("Settings");
  auto* rs = settings->AddComponent<zw::RenderSettings>();
  auto* fog = settings->AddComponent<Fog>();
  fog->fogColor = {0.1f, 0.2f, 0.3f, 1};
  for (auto* o : {eye, sun, settings}) o->SetActive(true);
  RunFrames(1);
  EXPECT_EQ(rs->fogColor, Color(0.1f, 0.2f, 0.3f, 1));
  // Fog sets the colour and leaves the switch as it was.
  EXPECT_FALSE(rs->fog);

  // A scene without render settings gets them from SgsFog.
  world().Destroy(settings);
  // The old settings must be gone before SgsFog starts, or it would find them instead of making
  // its own. The camera and the sun stay for the checks below.
  RunFrames(1);
  zw::GameObject* dusk = Inactive("Dusk");
  auto* sgs = dusk->AddComponent<SgsFog>();
  sgs->fogColor = {0.5f, 0.4f, 0.6f, 1};
  dusk->AddComponent<DisableRuntimeShadows>();
  dusk->SetActive(true);
  RunFrames(1);
  zw::RenderSettings* made = zw::RenderSettings::Active();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->fog);
  EXPECT_EQ(made->fogMode, zw::FogMode::Linear);
  EXPECT_EQ(made->fogStart, 10);
  EXPECT_EQ(made->fogEnd, 110);
  EXPECT_EQ(made->fogColor, sgs->fogColor);
  // The clear mode goes from sky to the fog colour, so that what is fully fogged at 110 blends
  // into the background.
  EXPECT_EQ(cam->clearMode, zw::CameraClear::Color);
  EXPECT_EQ(cam->backgroundColor, sgs->fogColor);
  EXPECT_FALSE(light->shadows);
}

}  // namespace
