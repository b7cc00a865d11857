// The game-over panel: title, score, high score and new-record labels, and
// the 60-frame count-up of the two score labels.
#include <string>

#include "ui_fixture.h"
#include "ui/game_over/label_game_over_high_score.h"
#include "ui/game_over/label_game_over_missing.h"
#include "ui/game_over/label_game_over_new_record.h"
#include "ui/game_over/label_game_over_score.h"
#include "ui/game_over/label_game_over_title.h"

namespace ui_test {
namespace {

// Builds the game-over panel hidden with its five labels, ends a game at a chosen score, then
// shows the panel and reads the texts. The tests share one order of calls: BuildLevel, then
// EndGame, then changes to the score or level while the panel is up. Texts are right on the first
// showing, whereas later gains are counted up frame by frame, so those tests run exact numbers of
// frames.
class GameOverTest : public UiTest {
 protected:
  // Level 1 of scene 1 with a max score of 10000 and, when bestBefore is 0
  // or more, that stored best; the game-over panel is built hidden.
  void BuildLevel(int bestBefore) {
    Build();
    SetMax(1, 1, 10000);
    SetMax(1, 2, 10000);
    if (bestBefore >= 0) SetHigh(1, 1, bestBefore);
    level_->SetLevel(1);
    panel_ = Inactive("Panel - GameOver");
    title_ = Widget<LabelGameOverTitle>("Title");
    score_label_ = Widget<LabelGameOverScore>("Score");
    high_ = Widget<LabelGameOverHighScore>("High Score");
    record_ = Widget<LabelGameOverNewRecord>("New Record");
    missing_ = Widget<LabelGameOverMissing>("Missing");
  }
  // The label component goes on before W, and both while the object is inactive. Nothing shows
  // until ShowPanel activates the parent.
  template <class W>
  W* Widget(const std::string& name) {
    zw::GameObject* o = Inactive(name, panel_);
    o->AddComponent<zw::Label>();
    W* w = o->AddComponent<W>();
    o->SetActive(true);  // active itself, shown with the panel
    return w;
  }
  // The score is set and the game ended before the panel appears, so the labels open on the final
  // figures instead of counting up to them.
  void EndGame(int finalScore) {
    score_->SetScore(finalScore);
    score_->GameOver();
    ShowPanel();
  }
  void ShowPanel() {
    panel_->SetActive(true);
    RunFrames(1);
  }
  void HidePanel() { panel_->SetActive(false); }

  zw::GameObject* panel_ = nullptr;
  LabelGameOverTitle* title_ = nullptr;
  LabelGameOverScore* score_label_ = nullptr;
  LabelGameOverHighScore* high_ = nullptr;
  LabelGameOverNewRecord* record_ = nullptr;
  LabelGameOverMissing* missing_ = nullptr;
};

TEST_F(GameOverTest, TextsAfterAGame) {
  struct Row {
    const char* name;
    int bestBefore;  // -1: no record
    int finalScore;
    const char* title;
    const char* score;
    const char* high;
    const char* record;
    const char* missing;  // what a lost game lacked for a star (5000 points with 10000 max)
  };
  // A star takes 5000 points, and the missing items are the shortfall in thousands, rounded up:
  // 4990 lacks 10 and gives 1, -1500 lacks 6500 and gives 7. A stored best under 5000 is not
  // shown, nor is beating it a record.
  const Row rows[] = {
      {"lost, never won", -1, 2000, "Try Again", "Score: 2000", "", "", "3 more right items for a star"},
      {"lost, beat a best without stars", 1000, 3000, "Try Again", "Score: 3000", "", "",
       "2 more right items for a star"},
      {"lost, level won before", 7000, 3000, "Try Again", "Score: 3000", "High Score: 7000", "",
       "2 more right items for a star"},
      {"lost by a few points", -1, 4990, "Try Again", "Score: 4990", "", "", "1 more right item for a star"},
      {"won, new record", 6000, 9000, "You Won!", "Score: 9000", "High Score: 9000", "New Record!", ""},
      {"won, no record", 9500, 9000, "You Won!", "Score: 9000", "High Score: 9500", "", ""},
      {"negative score", -1, -1500, "Try Again", "Score: -1500", "", "", "7 more right items for a star"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    BuildLevel(r.bestBefore);
    EndGame(r.finalScore);
    EXPECT_EQ(Text(*title_), r.title);
    EXPECT_EQ(Text(*score_label_), r.score);
    EXPECT_EQ(Text(*high_), r.high);
    EXPECT_EQ(Text(*record_), r.record);
    EXPECT_EQ(Text(*missing_), r.missing);
    EXPECT_EQ(title_->label, r.title);
  }
}

TEST_F(GameOverTest, ABonusWhileShownCountsUpEightPointsAFrameAndStopsOnTheScore) {
  BuildLevel(6000);
  EndGame(9000);
  score_->AdjustScore(500);  // 500 / 60 = 8 a frame
  EXPECT_EQ(score_label_->scoreStep, 8);
  EXPECT_EQ(Text(*score_label_), "Score: 9000");
  RunFrames(1);
  EXPECT_EQ(Text(*score_label_), "Score: 9008");
  // 62 frames have now run: 9000 + 62 * 8 = 9496.
  RunFrames(61);
  EXPECT_EQ(Text(*score_label_), "Score: 9496");
  // A full step would reach 9504, so the last one is cut to the target.
  RunFrames(1);
  EXPECT_EQ(Text(*score_label_), "Score: 9500");
  RunFrames(10);
  EXPECT_EQ(Text(*score_label_), "Score: 9500");
}

TEST_F(GameOverTest, ASmallChangeOrAFallWaitsUntilThePanelIsShownAgain) {
  BuildLevel(6000);
  EndGame(9000);
  score_->AdjustScore(50);  // the step truncates to 0
  RunFrames(70);
  EXPECT_EQ(Text(*score_label_), "Score: 9000");
  // The score is now 9050 - 1000 = 8050, below the 9000 on display, and the label does not count
  // down.
  score_->AdjustScore(-1000);
  RunFrames(70);
  EXPECT_EQ(Text(*score_label_), "Score: 9000");

  // Hiding clears the counting: the next showing reads the score at once.
  HidePanel();
  EXPECT_EQ(score_label_->currentScore, 0);
  EXPECT_EQ(score_label_->targetScore, 0);
  EXPECT_EQ(score_label_->scoreStep, 0);
  ShowPanel();
  EXPECT_EQ(Text(*score_label_), "Score: 8050");
}

TEST_F(GameOverTest, ANewBestWhileShownCountsUpFromTheOldBestOverSixtyFrames) {
  BuildLevel(6000);
  EndGame(9000);
  EXPECT_EQ(Text(*high_), "High Score: 9000");
  // 600 / 60 gives a step of 10, so 30 frames add 300.
  score_->AdjustScore(600);
  score_->SaveScore();  // a new best: onHighScoreChange(9600)
  EXPECT_EQ(high_->scoreStep, 10);
  RunFrames(30);
  EXPECT_EQ(Text(*high_), "High Score: 9300");
  RunFrames(30);
  EXPECT_EQ(Text(*high_), "High Score: 9600");
  EXPECT_EQ(Text(*record_), "New Record!");
}

TEST_F(GameOverTest, ALevelChangeShowsTheNewLevelsBestAtOnce) {
  BuildLevel(6000);
  // Level 2's best is stored before the switch, and at 7000 it is high enough to be shown.
  SetHigh(1, 2, 7000);
  EndGame(9000);
  level_->SetLevel(2);
  EXPECT_EQ(Text(*high_), "High Score: 7000");
  EXPECT_EQ(high_->scoreStep, 0);
}

}  // namespace
}  // namespace ui_test
