// The level model: counting level roots and the rules of a level change.
#include <gtest/gtest.h>

#include <cstdint>
#include <variant>
#include <vector>

#include "scoring_fixture.h"

namespace scoring_test {
namespace {

// Checks the level model: how it counts level roots, which level numbers it accepts and what a
// change sets off. Build gives each case a fresh set-up with the wanted number of roots, and
// SetLevel or AdjustLevel then moves the model. An accepted change marks the analytics time, sends
// its event and tells the listeners; a refused number leaves the level as it was, and repeating
// the current one sends nothing.
class PlayerLevelTest : public ScoringTest {};

TEST_F(PlayerLevelTest, CountsConsecutiveLevelRootsOnly) {
  Build({.levels = 9});
  EXPECT_EQ(level_->GetMaxLevel(), 9);
  Build({.levels = 0});
  EXPECT_EQ(level_->GetMaxLevel(), 0);

  // Level_1, Level_2 and Level_4: the gap ends the count. An inactive root
  // does not count either.
  Build({.levels = 2});
  zw::ObjectDef four;
  four.tag = "Level_4";
  engine_->world().CreateObject(four);
  zw::ObjectDef three;
  three.tag = "Level_3";
  three.active = false;
  engine_->world().CreateObject(three);
  // The two extra roots came after Build, so the count has to be taken again. It stops at the
  // inactive Level_3 and never reaches Level_4.
  level_->SetMaxLevel();
  EXPECT_EQ(level_->GetMaxLevel(), 2);
}

TEST_F(PlayerLevelTest, AcceptsLevelsInRangeAndTen) {
  struct Case {
    int levels, from, to, expected;
  };
  // Ten passes whatever the count, even with no levels at all, while 7 of 6, 11, 0 and -1 are
  // refused and keep the old level.
  const std::vector<Case> cases = {
      {9, 0, 10, 10}, {9, 0, 11, 0}, {9, 3, 0, 3},  {9, 3, -1, 3},
      {9, 0, 9, 9},   {0, 0, 1, 0},  {0, 0, 10, 10}, {6, 0, 7, 0},
  };
  for (const Case& c : cases) {
    Build({.levels = c.levels});
    // A fresh model already stands at 0, and 0 is not a number SetLevel accepts, so that start
    // needs no call.
    if (c.from) level_->SetLevel(c.from);
    level_->SetLevel(c.to);
    EXPECT_EQ(level_->GetLevel(), c.expected) << c.levels << " levels, " << c.from << " -> " << c.to;
  }
}

TEST_F(PlayerLevelTest, ChangeMarksAnalyticsSendsEventThenAnnounces) {
  Build({.scene = 3, .levels = 4});
  std::vector<std::string> order;
  zw::AnalyticsCapture capture;
  struct Listener {
    std::vector<std::string>* order;
    zw::AnalyticsCapture* capture;
    int newLevel = -1, oldLevel = -1;
    void OnLevelChange(int n, int o) {
      newLevel = n;
      oldLevel = o;
      // The analytics event is already out when listeners hear of the change.
      order->push_back("onLevelChange after " + std::to_string(capture->Events().size()) + " event(s)");
    }
  } listener{&order, &capture};
  level_->onLevelChange.Add(&listener, &Listener::OnLevelChange);

  // Moves the clock well away from the start, so a mark left over from the set-up could not pass
  // for a new one.
  engine_->time().AdvanceRealtime(100);
  level_->SetLevel(2);
  EXPECT_NEAR(state_->AnalyticsLastSubmitTime(), engine_->time().realtimeSinceStartup(), 0.01);

  ASSERT_EQ(capture.Events().size(), 1u);
  const zw::AnalyticsEvent& e = capture.Events()[0];
  EXPECT_EQ(e.name, "SetLevel");
  ASSERT_EQ(e.entries.size(), 2u);
  EXPECT_EQ(e.entries[0].key, "Scene");
  EXPECT_EQ(std::get<int32_t>(e.entries[0].value), 3);
  EXPECT_EQ(e.entries[1].key, "Level");
  EXPECT_EQ(std::get<int32_t>(e.entries[1].value), 2);
  EXPECT_EQ(order, std::vector<std::string>{"onLevelChange after 1 event(s)"});
  EXPECT_EQ(listener.newLevel, 2);
  EXPECT_EQ(listener.oldLevel, 0);

  // The same level again: nothing at all.
  level_->SetLevel(2);
  EXPECT_EQ(capture.Events().size(), 1u);
  EXPECT_EQ(order.size(), 1u);
  // The listener is a local while the model belongs to the fixture, so it must be detached before
  // it goes out of scope.
  level_->onLevelChange.Remove(&listener, &Listener::OnLevelChange);
}

TEST_F(PlayerLevelTest, AdjustStaysWithinTheScene) {
  Build({.levels = 3});
  level_->SetLevel(1);
  // 1 - 1 = 0 is out of range and refused, not clamped; below, 1 + 2 = 3 is the last level and 3 +
  // 1 = 4 is refused again.
  level_->AdjustLevel(-1);
  EXPECT_EQ(level_->GetLevel(), 1);
  level_->AdjustLevel(2);
  EXPECT_EQ(level_->GetLevel(), 3);
  level_->AdjustLevel(1);
  EXPECT_EQ(level_->GetLevel(), 3);

  // From the ninth level the next number is 10, which every scene accepts.
  Build({.levels = 9});
  level_->SetLevel(9);
  level_->AdjustLevel(1);
  EXPECT_EQ(level_->GetLevel(), 10);
}

TEST_F(PlayerLevelTest, LevelChangeWithoutStateMachineOrSceneManagerStillWorks) {
  // Set up by hand because Build would bring the managers along that this test does without.
  engine_ = std::make_unique<zw::Engine>(ScoringConfig());
  zw::ObjectDef def;
  def.tag = "Level_1";
  engine_->world().CreateObject(def);
  PlayerLevel* level = engine_->world().CreateObject()->AddComponent<PlayerLevel>();
  zw::AnalyticsCapture capture;
  level->SetLevel(1);
  EXPECT_EQ(level->GetLevel(), 1);
  ASSERT_EQ(capture.Named("SetLevel").size(), 1u);
  // With no scene manager to ask, the event still goes out and gives the scene as 0.
  EXPECT_EQ(std::get<int32_t>(*capture.Named("SetLevel")[0]->Find("Scene")), 0);
}

}  // namespace
}  // namespace scoring_test
