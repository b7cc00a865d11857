// The in-game labels: texts, the score count-up, the game-over switch and the
// star label with its locked level buttons.
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/sprite.h"
#include "ui_fixture.h"
#include "ui/hud/label_level.h"
#include "ui/hud/label_score.h"
#include "ui/hud/label_stars.h"
#include "ui/hud/label_target_score.h"
#include "ui/hud/label_toss_items.h"

namespace ui_test {
namespace {

class LabelsTest : public UiTest {
 protected:
  // The number a score label shows ("Score 123").
  static int Shown(const LabelScore& w) {
    const std::string t = Text(w);
    EXPECT_EQ(t.rfind("Score ", 0), 0u) << t;
    return std::stoi(t.substr(6));
  }
  // Runs frames until the label shows its target; returns the values shown on the way.
  std::vector<int> CountUntilSettled(LabelScore& w, int maxFrames = 200) {
    std::vector<int> seen;
    for (int i = 0; i < maxFrames && w.score != w.scoreTarget; ++i) {
      RunFrames(1);
      seen.push_back(Shown(w));
    }
    return seen;
  }
};

TEST_F(LabelsTest, TossItemsLevelAndTargetTexts) {
  Build();
  level_->SetLevel(3);
  auto* items = AddWidget<LabelTossItems>("Items");
  auto* level = AddWidget<LabelLevel>("Level");
  auto* target = AddWidget<LabelTargetScore>("Target");
  EXPECT_EQ(Text(*level), "Level 3");
  // Before any game: half of the ten-item default, written once.
  EXPECT_EQ(Text(*target), "Target: 5000");

  // The level's first game records its max score from its own item count;
  // the target is half of it (built once, not once more inside the call
  // that records it).
  score_->SetTossItems(1);
  EXPECT_EQ(Text(*items), "1 items");  // no singular form
  EXPECT_EQ(items->tossItemsLabel, "1 items");
  EXPECT_EQ(Text(*target), "Target: 500");
  EXPECT_EQ(target->label, "Target: 500");
  score_->SetTossedItems(1);
  EXPECT_EQ(Text(*items), "0 items");

  // A later game keeps the record.
  score_->SetTossItems(10);
  EXPECT_EQ(Text(*target), "Target: 500");

  level_->SetLevel(5);
  EXPECT_EQ(Text(*level), "Level 5");
}

TEST_F(LabelsTest, ARefreshedLeaderboardMovesTheTargetWithoutAScoreChange) {
  Build();
  SetMax(1, 1, 10000);
  SetHigh(1, 1, 10000);  // three stars: the target is the next leaderboard score
  level_->SetLevel(1);
  auto* target = AddWidget<LabelTargetScore>("Target");
  EXPECT_EQ(Text(*target), "Target: 10000");

  std::vector<HighscoreDataModel> rows(3);
  rows[0].score = 15000;
  rows[1].score = 12000;
  rows[2].score = 9000;
  for (auto& r : rows) r.scene = 1, r.level = 1;
  online_->SetLeaderboardRows(rows);
  online_->onLeaderboardRefreshed.Raise();
  EXPECT_EQ(Text(*target), "Target: 12000");
}

TEST_F(LabelsTest, ScoreCountsTowardsTheScoreWithoutPassingItUpAndDown) {
  Build();  // 1/64 s frames: ceil(3000 / 64) = 47 points a frame up
  auto* w = AddWidget<LabelScore>("Score");
  EXPECT_EQ(Text(*w), "Score 0");

  // A few points are shown completely in the next frame.
  score_->SetScore(20);
  RunFrames(1);
  EXPECT_EQ(Text(*w), "Score 20");

  score_->SetScore(1000);
  std::vector<int> up = CountUntilSettled(*w);
  ASSERT_EQ(up.size(), 21u);  // 980 points at 47 a frame
  int previous = 20;
  for (int v : up) {
    EXPECT_EQ(v - previous, std::min(47, 1000 - previous));
    EXPECT_LE(v, 1000);
    previous = v;
  }
  EXPECT_EQ(up.back(), 1000);

  // A penalty counts down at the same pace (ceil(-46.875) = -46 a frame)
  // and stops on the new score.
  score_->SetScore(500);
  std::vector<int> down = CountUntilSettled(*w);
  ASSERT_EQ(down.size(), 11u);
  previous = 1000;
  for (int v : down) {
    EXPECT_EQ(previous - v, std::min(46, previous - 500));
    EXPECT_GE(v, 500);
    previous = v;
  }
  RunFrames(5);
  EXPECT_EQ(Text(*w), "Score 500");
}

TEST_F(LabelsTest, ScoreStandsStillWhileTimeIsFrozen) {
  Build();
  auto* w = AddWidget<LabelScore>("Score");
  engine_->time().SetTimeScale(0);
  score_->SetScore(1000);
  RunFrames(10);
  EXPECT_EQ(Text(*w), "Score 0");
  engine_->time().SetTimeScale(1);
  RunFrames(1);
  EXPECT_EQ(Text(*w), "Score 47");
}

TEST_F(LabelsTest, ScoreShownAgainAfterAPauseIsTheCurrentScore) {
  Build();
  auto* w = AddWidget<LabelScore>("Score");
  score_->SetScore(3000);
  CountUntilSettled(*w);
  w->gameObject().SetActive(false);
  w->gameObject().SetActive(true);
  EXPECT_EQ(Text(*w), "Score 3000");
  RunFrames(30);
  EXPECT_EQ(Text(*w), "Score 3000");
}

TEST_F(LabelsTest, GameOverSwapsThePlayPanelForTheGameOverPanel) {
  for (bool won : {true, false}) {
    SCOPED_TRACE(won ? "won" : "lost");
    Build();
    zw::GameObject* play = Inactive("Panel - Play");
    zw::GameObject* over = Inactive("Panel - GameOver");
    play->SetActive(true);
    auto* w = AddWidget<LabelScore>("Score", play, [&](LabelScore& l) {
      l.panelPlay = play;
      l.panelGameOver = over;
    });
    ASSERT_TRUE(w->registered);
    state_->GameOver(won);
    EXPECT_TRUE(over->activeSelf());
    EXPECT_FALSE(play->activeSelf());
    EXPECT_FALSE(w->registered);  // the label hid with its panel
  }
}

// Level ratings of scene 1 (six levels, max score 10000 each):
//   1: 3 stars, 2: 2 stars, 3: 1 star, 4: no star, 5: locked, 8: beyond the scene.
class StarsTest : public LabelsTest {
 protected:
  void BuildRatings() {
    Build({.levels = 6});
    const int best[] = {10000, 8000, 5000, 1000};
    for (int l = 1; l <= 6; ++l) SetMax(1, l, 10000);
    for (int l = 1; l <= 4; ++l) SetHigh(1, l, best[l - 1]);
    level_->SetLevel(1);
  }
};

TEST_F(StarsTest, TextOfEveryRating) {
  BuildRatings();
  struct Row {
    int level;
    int rating;
    const char* text;
    const char* popText;
  };
  const Row rows[] = {
      {8, -2, "[c][FF0000]???[/c]", "[c][FF0000]???[/c]"},
      {5, -1, "[c][808080]:#[/c]", "[c][808080]:#[/c]"},
      {4, 0, "[c][808080]:*:*:*[/c]", ""},
      {3, 1, "[c][FFFF00]:*[808080]:*:*[/c]", "[c][FFFF00]:*[/c]"},
      {2, 2, "[c][FFFF00]:*:*[808080]:*[/c]", "[c][FFFF00]:*:*[/c]"},
      {1, 3, "[c][FFFF00]:*:*:*[/c]", "[c][FFFF00]:*:*:*[/c]"},
  };
  for (const Row& r : rows) {
    for (bool pop : {false, true}) {
      SCOPED_TRACE("level " + std::to_string(r.level) + (pop ? " popStars" : ""));
      auto* w = AddWidget<LabelStars>("Stars", nullptr, [&](LabelStars& s) {
        s.level = r.level;
        s.popStars = pop;
      });
      EXPECT_EQ(w->stars, r.rating);
      EXPECT_EQ(Text(*w), pop ? r.popText : r.text);
      EXPECT_EQ(w->starsLabel, Text(*w));
    }
  }
}

TEST_F(StarsTest, CurrentLevelAndTheGameJustPlayed) {
  BuildRatings();
  level_->SetLevel(2);
  auto* best = AddWidget<LabelStars>("Best", nullptr, [](LabelStars& s) { s.level = -1; });
  auto* last = AddWidget<LabelStars>("Last", nullptr, [](LabelStars& s) { s.level = 0; });
  EXPECT_EQ(best->stars, 2);
  EXPECT_EQ(last->stars, 0);
  score_->SetScore(10000);  // the running game now rates three stars
  EXPECT_EQ(last->stars, 3);
  EXPECT_EQ(Text(*last), "[c][FFFF00]:*:*:*[/c]");
  EXPECT_EQ(best->stars, 2);
}

TEST_F(StarsTest, ALockedLevelButtonIsDisabledAndGreyUntilItUnlocks) {
  BuildRatings();
  zw::GameObject* button = Inactive("Level 5 Button");
  auto* b = button->AddComponent<zw::Button>();
  zw::GameObject* preview = Inactive("Preview", button);
  auto* picture = preview->AddComponent<zw::Sprite>();
  preview->SetActive(true);
  button->SetActive(true);
  auto* w = AddWidget<LabelStars>("Stars", button, [](LabelStars& s) { s.level = 5; });

  EXPECT_EQ(Text(*w), "[c][808080]:#[/c]");
  EXPECT_FALSE(b->isEnabled);
  EXPECT_EQ(picture->shader, zw::SpriteShader::TransparentGreyScale);
  EXPECT_EQ(b->shader, zw::SpriteShader::TransparentGreyScale);

  // Level 4 earns a star: level 5 opens at the next event the label hears.
  SetHigh(1, 4, 6000);
  online_->onHighscoresRefreshed.Raise();
  EXPECT_EQ(w->stars, 0);
  EXPECT_EQ(Text(*w), "[c][808080]:*:*:*[/c]");
  EXPECT_TRUE(b->isEnabled);
  EXPECT_EQ(picture->shader, zw::SpriteShader::TransparentColored);
}

TEST_F(StarsTest, ALevelButtonOpensAtOnceWhenALevelIsUnlocked) {
  BuildRatings();
  zw::GameObject* button = Inactive("Level 5 Button");
  auto* b = button->AddComponent<zw::Button>();
  button->SetActive(true);
  auto* w = AddWidget<LabelStars>("Stars", button, [](LabelStars& s) { s.level = 5; });
  ASSERT_FALSE(b->isEnabled);
  // An unlock (a rewarded ad's, say) records 0 for the level and says so.
  level_->SetLevel(4);
  score_->UnlockNextLevel();
  EXPECT_TRUE(b->isEnabled) << "the level menu shows the level open without being shown again";
  EXPECT_EQ(w->stars, 0);
}

TEST_F(StarsTest, PopStarsWithNoStarShowsNothingAndLeavesTheButtonEnabled) {
  BuildRatings();
  zw::GameObject* button = Inactive("Level 4 Button");
  auto* b = button->AddComponent<zw::Button>();
  button->SetActive(true);
  auto* w = AddWidget<LabelStars>("Stars", button, [](LabelStars& s) {
    s.level = 4;
    s.popStars = true;
  });
  EXPECT_EQ(Text(*w), "");
  EXPECT_TRUE(b->isEnabled);
}

TEST_F(StarsTest, AnUnknownShaderNameLeavesThePicturesAlone) {
  BuildRatings();
  zw::GameObject* button = Inactive("Level 5 Button");
  auto* b = button->AddComponent<zw::Button>();
  button->SetActive(true);
  auto* w = AddWidget<LabelStars>("Stars", button, [](LabelStars& s) {
    s.level = 5;
    s.shaderDisabled = "No/Such Shader";
  });
  EXPECT_EQ(w->stars, -1);
  EXPECT_FALSE(b->isEnabled);
  EXPECT_EQ(b->shader, zw::SpriteShader::TransparentColored);
}

}  // namespace
}  // namespace ui_test
