// The scenery showcase as shipped: it holds one of each scenery component, a
// real swipe throws the orb through the gate, the reeds and into the pond,
// and the pause button freezes every mover.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/extensions.h"
#include "core/player_state.h"
#include "engine/animation/animator.h"
#include "engine/deform/bend_modifier.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/particle_emitter.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/ui/button.h"
#include "engine/world.h"
#include "gameplay/toss_projectile.h"
#include "scenery/cowboy_animation.h"
#include "scenery/trigger_animate_bend_modifier.h"
#include "scenery/water_splash.h"
#include "support/engine_fixture.h"
#include "support/pointer_drag.h"

namespace {

// Loads the SceneryTest scene into a headless engine and drives it as a player would, with a
// pointer drag and button presses. SetUp builds the engine, loads the scene and runs two frames,
// so each test starts from a scene already under way. The tests then advance frames through
// RunSeconds or RunFrames and read the components' own state rather than a picture. Values at rest
// have to be taken before the throw or the pause that disturbs them, since the checks afterwards
// compare against them exactly.
class ShowcaseTest : public zw_test::EngineTest {
 protected:
  void SetUp() override {
    zw::EngineDef cfg = zw_test::HeadlessConfig();
    cfg.skipModules = {"render", "audio"};
    engine_ = std::make_unique<zw::Engine>(cfg);
    zw::SceneLoadResult r = world().LoadScene("SceneryTest");
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a scene
    // that did not load.
    ASSERT_TRUE(r.ok) << r.error;
    RunFrames(2);
  }
  // Rounds up, so a part of a frame costs a whole one: 0.5 s gives 30 frames, 1.01 s gives 61.
  void RunSeconds(float s) { RunFrames(static_cast<int>(std::ceil(s * 60))); }
  zw::GameObject* Find(const std::string& path) {
    zw::GameObject* o = world().FindByPath(path);
    // The ASSERT macros return without a value and cannot be used in a function that returns a
    // pointer, so a missing path is recorded here and the null is handed back.
    EXPECT_NE(o, nullptr) << path;
    return o;
  }
  // The drag starts where the hit target appears on the screen, so an orb has to be resting there
  // before this is called.
  void Throw(float pixels) {
    zw::GameObject* hit = world().FindWithTag("HitTarget");
    ASSERT_NE(hit, nullptr);
    const zw::Vec3 p = zw::Camera::Current()->WorldToScreenPoint(hit->transform().position());
    zw_test::Drag(*engine_, {p.x, p.y}, zw_test::UpwardDrag(pixels, 0));
  }
  void Click(const std::string& button) {
    zw::GameObject* o = Extensions::Search(world().FindByName("HUD"), button);
    ASSERT_NE(o, nullptr) << button;
    // Runs the button's click directly instead of going through the pointer, then gives the scene
    // one frame to act on it.
    o->GetComponent<zw::Button>()->Click();
    RunFrames(1);
  }
};

TEST_F(ShowcaseTest, HoldsOneOfEachSceneryComponent) {
  const std::vector<std::string> types = {
      "CowboyAnimation", "ScytheAnimation", "CoffinLidAnimation", "Windmill", "rustic_windmill",
      "CycleColor", "CycleColorCouldron", "Fog", "SgsFog", "DisableRuntimeShadows", "WaterSplash",
      "TriggerAnimateBendModifier", "TriggerAnimateTwistModifier", "TriggerSetColor", "OnEnableDisableMirror",
      "RotateItem", "RotateMe", "RotateObject", "RotateScript", "NightWitch", "SimpleTurn", "Scroll",
      "BillboardLaub", "Animator", "BendModifier", "TwistModifier", "WindAndParticles"};
  for (const std::string& type : types) {
    bool found = false;
    world().ForEachActive([&](zw::GameObject& o) {
      if (!found && o.GetComponentByTypeName(type)) found = true;
      return true;
    });
    EXPECT_TRUE(found) << type;
  }
}

TEST_F(ShowcaseTest, AThrowSwaysTheReedsBackExactlyAndSplashesInThePond) {
  zw::GameObject* reeds = Find("Level_1/Reeds");
  auto* bend = reeds->GetComponent<zw::BendModifier>();
  auto* sway = reeds->GetComponent<TriggerAnimateBendModifier>();
  // Read before the throw, because the reeds must come back to exactly this angle.
  const float rest = bend->angle;
  zw::GameObject* splash = Find("Level_1/Pond/Splash");
  auto* emitter = splash->GetComponent<zw::ParticleEmitter>();
  RunSeconds(1.0f);  // the first orb is on the hit target
  Throw(300);

  float most = 0;
  bool splashed = false, redLight = false;
  // Two seconds of frames. The splash and the red light may last a short while, so each frame is
  // looked at and anything seen once stays noted.
  for (int i = 0; i < 120; ++i) {
    RunFrames(1);
    most = std::max(most, std::fabs(bend->angle - rest));
    splashed = splashed || emitter->emitting;
    for (auto* item : world().FindComponents<TossProjectile>())
      if (auto* light = item->gameObject().GetComponent<zw::Light>(); light && light->color == zw::Color(1, 0, 0, 1))
        redLight = true;
  }
  // The swing is sampled once a frame and can peak between two samples, hence the wide tolerance.
  EXPECT_NEAR(most, sway->angleMaxDelta, 5.0f);
  EXPECT_FALSE(sway->swinging());
  // Compared without tolerance: a swing that ended merely close to its start would let the reeds
  // drift a little with each throw.
  EXPECT_EQ(bend->angle, rest);
  EXPECT_TRUE(splashed);
  EXPECT_GT(emitter->startVelocity.y, 0);
  EXPECT_TRUE(redLight);
}

TEST_F(ShowcaseTest, PauseFreezesEveryMoverAndTheCowboyIdlesUntilResumed) {
  RunSeconds(6);  // the cowboy is under way
  auto* cowboy = Find("Yard/Cowboy")->GetComponent<CowboyAnimation>();
  auto* animator = cowboy->gameObject().GetComponent<zw::Animator>();
  ASSERT_NE(cowboy->animationState(), CowboyAnimation::AnimationState::idle);
  // Kept to show that the idle pose under pause does not overwrite the state the cowboy goes back
  // to.
  const auto stateBefore = cowboy->animationState();

  Click("Button - Pause");
  RunSeconds(0.5f);  // the idle pose fades in on real time
  EXPECT_EQ(zw::Time::Get().timeScale(), 0);
  EXPECT_EQ(animator->currentClipName(), "idle");
  EXPECT_EQ(animator->fadeWeight(), 1);

  // Every object of the world (the interface aside) keeps its pose while paused.
  std::vector<std::pair<zw::GameObject*, zw::Mat4>> poses;
  world().ForEachActive([&](zw::GameObject& o) {
    const std::string path = o.Path();
    // A search by rfind from position 0 matches at the start of the path only, so this leaves out
    // whatever sits under the two interface roots.
    if (path.rfind("UI Camera", 0) != 0 && path.rfind("HUD", 0) != 0)
      poses.emplace_back(&o, o.transform().localToWorldMatrix());
    return true;
  });
  RunSeconds(2);
  for (auto& [o, m] : poses) EXPECT_EQ(o->transform().localToWorldMatrix(), m) << o->Path();

  Click("Button - Resume");
  // Click has already run one frame, by which the old state must be back; the clip gets two more
  // frames to follow.
  EXPECT_EQ(cowboy->animationState(), stateBefore);
  EXPECT_NE(cowboy->speed(), 0);
  RunFrames(2);
  EXPECT_NE(animator->currentClipName(), "idle");
}

}  // namespace
