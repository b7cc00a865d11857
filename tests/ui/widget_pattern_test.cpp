// The display-widget pattern: widgets attach to the managers' events once
// while enabled, leave them when disabled, skip missing managers and retry on
// the next enabling.
#include <functional>
#include <vector>

#include "ui_fixture.h"
#include "ui/game_over/label_game_over_high_score.h"
#include "ui/game_over/label_game_over_new_record.h"
#include "ui/game_over/label_game_over_score.h"
#include "ui/hud/label_level.h"
#include "ui/hud/label_score.h"
#include "ui/hud/label_stars.h"
#include "ui/hud/label_target_score.h"
#include "ui/hud/label_toss_items.h"

namespace ui_test {
namespace {

// Checks the widgets through the number of handlers on each event, so a handler attached twice or
// left behind shows up as a wrong count.
class WidgetPatternTest : public UiTest {
 protected:
  using Counter = std::function<int()>;
  // Describes one widget type: how to add it to an object, and which events it must join.
  struct Case {
    const char* name;
    std::function<DisplayWidget*(zw::GameObject&)> add;
    std::vector<Counter> events;  // handler counts of the events the widget attaches to
  };

  // Call this after Build with all managers present. The counters copy the manager pointers and
  // use them without a null check, so a list made before another Build would point at destroyed
  // managers.
  std::vector<Case> Cases() {
    PlayerScore* s = score_;
    PlayerLevel* l = level_;
    PlayerState* st = state_;
    HighscoresAzure* o = online_;
    Counter scoreChange = [s] { return s->onScoreChange.Count(); };
    Counter highChange = [s] { return s->onHighScoreChange.Count(); };
    Counter maxChange = [s] { return s->onScoreMaxChange.Count(); };
    Counter lockedChange = [s] { return s->onLockedChange.Count(); };
    Counter targetChange = [s] { return s->onTargetScoreChange.Count(); };
    Counter tossChange = [s] { return s->onTossItemsChange.Count(); };
    Counter levelChange = [l] { return l->onLevelChange.Count(); };
    Counter gameOver = [st] { return st->onGameOver.Count(); };
    Counter leaderboard = [o] { return o->onLeaderboardRefreshed.Count(); };
    Counter highscores = [o] { return o->onHighscoresRefreshed.Count(); };
    // The tag carries a widget type as a value, so one generic lambda can produce an adder for
    // each type, all returning the common base pointer.
    auto add = [](auto tag) {
      return [](zw::GameObject& g) -> DisplayWidget* { return g.AddComponent<typename decltype(tag)::type>(); };
    };
    return {
        {"LabelScore", add(std::type_identity<LabelScore>{}), {scoreChange, gameOver}},
        {"LabelTargetScore", add(std::type_identity<LabelTargetScore>{}),
         {scoreChange, highChange, maxChange, targetChange, levelChange, leaderboard, highscores}},
        {"LabelTossItems", add(std::type_identity<LabelTossItems>{}), {tossChange}},
        {"LabelLevel", add(std::type_identity<LabelLevel>{}), {levelChange}},
        {"LabelStars", add(std::type_identity<LabelStars>{}),
         {scoreChange, highChange, maxChange, lockedChange, levelChange, highscores}},
        {"LabelGameOverScore", add(std::type_identity<LabelGameOverScore>{}), {scoreChange}},
        {"LabelGameOverHighScore", add(std::type_identity<LabelGameOverHighScore>{}), {levelChange, highChange}},
        {"LabelGameOverNewRecord", add(std::type_identity<LabelGameOverNewRecord>{}), {highChange}},
    };
  }

  // Results keep the order of the events, so two samples of one case can be compared position by
  // position.
  static std::vector<int> Counts(const std::vector<Counter>& events) {
    std::vector<int> out;
    for (const auto& e : events) out.push_back(e());
    return out;
  }
  // Works on its own copy and leaves the caller's baseline untouched: {2, 0} plus 1 gives {3, 1}.
  static std::vector<int> Plus(std::vector<int> v, int n) {
    for (int& x : v) x += n;
    return v;
  }
};

TEST_F(WidgetPatternTest, EnablingAndDisablingAttachesEachHandlerOnceAndLeavesCleanly) {
  Build();
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    // Sampled before the widget exists, so handlers that others have already attached do not
    // distort the result.
    const std::vector<int> base = Counts(c.events);
    zw::GameObject* o = Inactive(c.name);
    o->AddComponent<zw::Label>();
    DisplayWidget* w = c.add(*o);
    o->SetActive(true);
    RunFrames(1);  // Start runs RegisterCallBacks again
    EXPECT_TRUE(w->registered);
    EXPECT_EQ(Counts(c.events), Plus(base, 1));

    // Repeating the round makes leaks add up: one handler left behind per round would give base +
    // 2, then base + 3.
    for (int i = 0; i < 3; ++i) {
      o->SetActive(false);
      EXPECT_FALSE(w->registered);
      EXPECT_EQ(Counts(c.events), base);
      o->SetActive(true);
      // Toggles the component alone while its object stays active, which has to detach and attach
      // just as toggling the object does.
      w->SetEnabled(false);
      w->SetEnabled(true);
      w->RegisterCallBacks();  // a second call while attached does nothing
      EXPECT_EQ(Counts(c.events), Plus(base, 1));
    }
    // The widget is destroyed while still attached, so this checks that destruction also leaves
    // the events. It also removes the object before the next case takes its baseline.
    world().Destroy(o);
    RunFrames(1);
    EXPECT_EQ(Counts(c.events), base);
  }
}

TEST_F(WidgetPatternTest, MissingManagerAttachesNothingAndTheNextEnablingRetries) {
  Build({.online = false});
  // The score keeper exists here, so an unchanged count proves that a widget missing one manager
  // joins none of the others either.
  const int scoreHandlers = score_->onScoreChange.Count();
  auto* target = AddWidget<LabelTargetScore>("Target");
  auto* stars = AddWidget<LabelStars>("Stars");
  EXPECT_FALSE(target->registered);
  EXPECT_FALSE(stars->registered);
  EXPECT_EQ(score_->onScoreChange.Count(), scoreHandlers);

  // Enabling again without the manager still attaches nothing.
  target->gameObject().SetActive(false);
  target->gameObject().SetActive(true);
  EXPECT_FALSE(target->registered);

  online_ = AddManager<HighscoresAzure>("Online");
  // A manager that appears later is picked up only on the next enabling. One widget is toggled
  // through its object and the other through its component, to cover both ways.
  target->gameObject().SetActive(false);
  target->gameObject().SetActive(true);
  stars->SetEnabled(false);
  stars->SetEnabled(true);
  EXPECT_TRUE(target->registered);
  EXPECT_TRUE(stars->registered);
  // Each of the two widgets adds one score handler. The leaderboard count is 1 because LabelStars
  // listens to the high scores but not to the leaderboard.
  EXPECT_EQ(score_->onScoreChange.Count(), scoreHandlers + 2);
  EXPECT_EQ(online_->onLeaderboardRefreshed.Count(), 1);
}

TEST_F(WidgetPatternTest, WithoutAScoreKeeperLabelsStayQuietAndDoNotCrash) {
  Build({.scoring = false});
  auto* score = AddWidget<LabelScore>("Score");
  auto* items = AddWidget<LabelTossItems>("Items");
  auto* over = AddWidget<LabelGameOverScore>("Over");
  RunFrames(2);
  EXPECT_FALSE(score->registered);
  EXPECT_FALSE(items->registered);
  EXPECT_FALSE(over->registered);
  // LabelScore also listens for the game's end, and that manager does exist; zero handlers show
  // that it attaches to everything or to nothing.
  EXPECT_EQ(state_->onGameOver.Count(), 0);
}

TEST_F(WidgetPatternTest, AManagerDestroyedFirstIsSkippedAndTheOthersAreStillLeft) {
  Build();
  const int scoreHandlers = score_->onScoreChange.Count();
  const int levelHandlers = level_->onLevelChange.Count();
  auto* target = AddWidget<LabelTargetScore>("Target");
  ASSERT_TRUE(target->registered);
  world().Destroy(&online_->gameObject());
  RunFrames(1);

  // Disabling has to notice that the online manager is gone and still detach from the score and
  // level managers, whose counts must return to their baselines.
  target->gameObject().SetActive(false);
  EXPECT_FALSE(target->registered);
  EXPECT_EQ(score_->onScoreChange.Count(), scoreHandlers);
  EXPECT_EQ(level_->onLevelChange.Count(), levelHandlers);
}

TEST_F(WidgetPatternTest, AWidgetHiddenWhileAValueChangedShowsTheNewValueWhenShownAgain) {
  Build();
  level_->SetLevel(2);
  // Both values are set before the widgets exist, so the first texts must come from reading the
  // managers, not from an event.
  score_->SetTossItems(5);
  auto* items = AddWidget<LabelTossItems>("Items");
  auto* level = AddWidget<LabelLevel>("Level");
  EXPECT_EQ(Text(*items), "5 items");
  EXPECT_EQ(Text(*level), "Level 2");

  items->gameObject().SetActive(false);
  level->gameObject().SetActive(false);
  score_->SetTossedItems(2);
  level_->SetLevel(4);
  // A disabled widget has left the events, so its text stays old until it is enabled again.
  EXPECT_EQ(Text(*items), "5 items");
  items->gameObject().SetActive(true);
  level->gameObject().SetActive(true);
  // Two of the five items were tossed while the label was hidden, so 5 - 2 = 3 remain.
  EXPECT_EQ(Text(*items), "3 items");
  EXPECT_EQ(Text(*level), "Level 4");
}

}  // namespace
}  // namespace ui_test
