// Every playable scene as shipped: nine complete levels, each scoring volume
// naming an item its level throws (or a light, for matching by light
// colour), and props that rest until something knocks them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "common/extensions.h"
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

class SceneLevelsTest : public zw_test::EngineTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    zw::EngineDef cfg = zw_test::HeadlessConfig();
    cfg.skipModules = {"render", "audio"};
    engine_ = std::make_unique<zw::Engine>(cfg);
    zw::SceneLoadResult r = world().LoadScene(GetParam());
    ASSERT_TRUE(r.ok) << r.error;
    RunFrames(2);
  }
  void RunSeconds(float s) { RunFrames(static_cast<int>(std::ceil(s * 60))); }
  zw::GameObject* LevelRoot(int n) { return world().FindWithTag("Level_" + std::to_string(n)); }
};

TEST_P(SceneLevelsTest, EveryLevelIsCompleteAndEveryVolumeNamesAnItemOfItsLevel) {
  ASSERT_NE(PlayerLevel::Instance(), nullptr);
  EXPECT_EQ(PlayerLevel::Instance()->GetMaxLevel(), kLevels);
  for (int n = 1; n <= kLevels; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    zw::GameObject* root = LevelRoot(n);
    ASSERT_NE(root, nullptr);
    zw::GameObject* tossObject = Extensions::Search(root, "Toss");
    ASSERT_NE(tossObject, nullptr);
    Toss* toss = tossObject->GetComponent<Toss>();
    ASSERT_NE(toss, nullptr);
    zw::GameObject* hit = Extensions::Search(root, "HitTarget");
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->parent(), tossObject);
    EXPECT_TRUE(hit->CompareTag("HitTarget"));
    // A level may throw one kind of item (a first moving target, say).
    ASSERT_GE(toss->tossObjects.size(), 1u);
    for (auto& t : toss->tossObjects) {
      ASSERT_TRUE(t.Get());
      EXPECT_FALSE(t->activeSelf());
      EXPECT_NE(t->GetComponent<zw::Rigidbody>(), nullptr);
      EXPECT_NE(t->GetComponent<TossProjectile>(), nullptr);
    }
    int volumes = 0;
    for (int i = 1; i <= 10; ++i) {
      zw::GameObject* v = Extensions::Search(root, "TossTarget" + std::to_string(i));
      if (!v) continue;
      ++volumes;
      SCOPED_TRACE(v->Path());
      TossTarget* target = v->GetComponent<TossTarget>();
      ASSERT_NE(target, nullptr);
      zw::GameObject* sample = target->expectedItem.Get();
      ASSERT_NE(sample, nullptr) << "the volume names no item";
      if (target->matchType == TossTarget::MatchType::Tag) {
        // Some item of the level carries the tag the volume wants.
        EXPECT_TRUE(std::any_of(toss->tossObjects.begin(), toss->tossObjects.end(),
                                [&](auto& t) { return t.Get() && t->tag() == sample->tag(); }));
      } else {
        EXPECT_NE(sample->GetComponentInChildren<zw::Light>(true), nullptr);
      }
    }
    EXPECT_GE(volumes, 1);
  }
}

TEST_P(SceneLevelsTest, PropsRestUntilKnocked) {
  // Perched and wind-blown props must not move by themselves: a prop that
  // slips off counts as knocked and flies away on its own.
  RunSeconds(12);
  for (Boomerang* b : world().FindComponents<Boomerang>()) {
    EXPECT_FALSE(b->flying) << b->gameObject().Path();
    EXPECT_FALSE(b->hit) << b->gameObject().Path();
  }
  for (WindBlown* w : world().FindComponents<WindBlown>()) {
    EXPECT_FALSE(w->flying) << w->gameObject().Path();
    EXPECT_FALSE(w->hit) << w->gameObject().Path();
  }
}

INSTANTIATE_TEST_SUITE_P(PlayableScenes, SceneLevelsTest,
                         ::testing::Values("Level_01", "Level_02", "Level_03", "Level_04"));

}  // namespace
