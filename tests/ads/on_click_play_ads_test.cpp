// The rewarded-ad button through the built-in test network: the offer by play
// count and lock state, the caption and pulse, the reward granted once after
// an ad watched to the end and never after a skipped one, a reward that
// arrives while paused or after a level change, and the test-mode labels.
#include <gtest/gtest.h>

#include <string>

#include "ads/label_ads_status.h"
#include "ads/on_click_play_ads.h"
#include "ads/test_ad_card.h"
#include "ads/test_ad_network.h"
#include "ads_fixture.h"
#include "engine/input/input.h"
#include "engine/time.h"
#include "engine/ui/ui_root.h"
#include "ui/help/button_help_animate.h"
#include "ui/menus/on_back_key_click.h"

namespace {

using NextAd = PlayerAds::NextAd;

// The defaults describe the usual case: an ad is available, the labels for testers are off, and
// the button offers the next level rather than the current one.
struct ButtonDef {
  bool testNetwork = true;
  bool testMode = false;
  bool unlockCurrentLevel = false;
};

// Builds a small game around one ad button. A test calls BuildButton, then Records or Refresh to
// set up an offer, and WatchAd to take it. The pointers belong to the world inside engine_, so
// they are stale once a test resets the engine and before it builds again.
class OnClickPlayAdsTest : public ads_test::AdsTest {
 protected:
  // The time scale is global and one test sets it to 0, so it is restored before and after each
  // test.
  void SetUp() override { zw::Time::Get().SetTimeScale(1); }
  void TearDown() override {
    zw::Time::Get().SetTimeScale(1);
    AdsTest::TearDown();
  }

  // Managers, the ads manager (with the test network, 0.5 s ads) and the
  // button under an interface root; level 1 of scene 1 is current.
  void BuildButton(const ButtonDef& def = {}) {
    // The modules are needed here because the test ad shows a card in the interface.
    Build({.testMode = def.testMode, .modules = true});
    SetMax(1, 1, 10000);
    SetMax(1, 2, 10000);
    AddAds();
    if (def.testNetwork)
      ads_->SetNetwork(NextAd::Google, std::make_unique<TestAdNetwork>(TestAdNetworkDef{.adSeconds = 0.5}));
    // The network is set while the ads manager is still inactive, so it is in place when the
    // manager starts.
    Wake();
    level_->SetLevel(1);

    zw::GameObject* root = Inactive("UI");
    root->AddComponent<zw::UIRoot>();
    root->SetActive(true);
    // The button's object stays inactive until all its components and label references are set;
    // activating it sooner would let them wake with missing labels.
    zw::GameObject* o = Inactive("Button - Ad", root);
    button_ = o->AddComponent<zw::Button>();
    button_->playClickSound = false;
    auto label = [&](const char* name) {
      zw::GameObject* l = Inactive(name, o);
      zw::Label* made = l->AddComponent<zw::Label>();
      l->SetActive(true);
      return made;
    };
    caption_ = label("Label");
    status_ = label("Label - Status");
    log_ = label("Label - Log");
    summary_ = label("Label - Summary");
    pulse_ = o->AddComponent<ButtonPlayAnimate>();
    ad_ = o->AddComponent<OnClickPlayAds>();
    ad_->unlockCurrentLevel = def.unlockCurrentLevel;
    ad_->adsStatusLabel = status_;
    ad_->adsLogLabel = log_;
    ad_->adsSummaryLabel = summary_;
    o->SetActive(true);
    RunFrames(2);
  }

  // The stored records and the game's score, then a refresh of the offer.
  void Records(int playCount, int score, int high, bool nextOpen) {
    // A negative high score means that no record is stored for level 1. A stored 0 for level 2 is
    // enough to open it, since a level counts as locked when its rating is below 0.
    prefs().SetInt(Key("PlayCount_", 1, 1), playCount);
    if (high >= 0) SetHigh(1, 1, high);
    if (nextOpen) SetHigh(1, 2, 0);
    score_->SetScore(score);
    Refresh();
  }
  void Refresh() {
    // Raising the flag asks for a new offer, which is worked out as the frame runs; without that
    // frame a test would read the old caption.
    ad_->refreshButton = true;
    RunFrames(1);
  }

  TestAdCard* Card() {
    // Gives null both when another kind of network or none is set and when the test network has no
    // card up.
    auto* test = dynamic_cast<TestAdNetwork*>(ads_->Network(NextAd::Google));
    return test ? test->card() : nullptr;
  }
  // Presses the button and lets the test ad run out (or skips it).
  void WatchAd(bool toTheEnd = true) {
    // A failed ASSERT leaves this helper but not the test that called it, so the test's later
    // expectations still run.
    ASSERT_TRUE(button_->isEnabled);
    button_->Click();
    ASSERT_NE(Card(), nullptr) << "the test ad shows its card";
    EXPECT_TRUE(Card()->isOpen());
    if (!toTheEnd) Card()->Skip();
    // 45 frames are meant to outlast the 0.5 s ad: at 60 frames a second they last 0.75 s. A skip
    // needs just a few frames for the card to close and the result to arrive.
    RunFrames(toTheEnd ? 45 : 3);
  }
  bool NextLevelOpen() { return score_->GetHighStarRatingForLevel(1, 2) >= 0; }

  zw::Button* button_ = nullptr;
  zw::Label* caption_ = nullptr;
  zw::Label* status_ = nullptr;
  zw::Label* log_ = nullptr;
  zw::Label* summary_ = nullptr;
  ButtonPlayAnimate* pulse_ = nullptr;
  OnClickPlayAds* ad_ = nullptr;
};

// The bonus is 500 and has to beat the high score of 1200: a score of 1000 reaches 1500 and is
// offered, 500 reaches 1000 and is not, and 700 reaches exactly 1200 and is not. With the next
// level locked, the fifth play offers the unlock instead.
TEST_F(OnClickPlayAdsTest, TheOfferFollowsThePlayCountTheLockAndTheHighScore) {
  struct Case {
    const char* name;
    bool nextOpen;
    int playCount, score, high;
    const char* reason;
    bool allowBonus;
    const char* caption;  // "" : the button is disabled and still
  } cases[] = {
      {"next locked, 2 plays: nothing yet", false, 2, 1000, 1200, "UnlockNext", false, ""},
      {"next locked, 3 plays: the bonus beats the high score", false, 3, 1000, 1200, "BonusScore", true,
       "!> => +500"},
      {"next locked, 4 plays: the bonus falls short", false, 4, 500, 1200, "BonusScore", false, ""},
      {"next locked, 4 plays: exactly the high score is not enough", false, 4, 700, 1200, "BonusScore", false, ""},
      {"next locked, 5 plays: the next level", false, 5, 1000, 1200, "UnlockNext", false, "!> => :G"},
      {"next open, 3 plays: the bonus", true, 3, 1000, 1200, "BonusScore", true, "!> => +500"},
      // The reason is the one last worked out: the next level was locked then.
      {"next open, 2 plays: nothing", true, 2, 1000, 1200, "UnlockNext", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new world, so records and flags from the case before cannot leak into it.
    BuildButton();
    Records(c.playCount, c.score, c.high, c.nextOpen);
    EXPECT_EQ(ad_->adsPlayReason, c.reason);
    EXPECT_EQ(ads_->AdsPlayReason, c.reason) << "copied to the manager";
    EXPECT_EQ(ad_->allowBonusScore, c.allowBonus);
    EXPECT_EQ(caption_->text(), c.caption);
    const bool offered = std::string(c.caption) != "";
    EXPECT_EQ(button_->isEnabled, offered);
    EXPECT_EQ(pulse_->enabled(), offered) << "the pulse runs only while something is offered";
    // The old engine goes before the next one is built, so that two sets of managers do not exist
    // at once.
    engine_.reset();
  }
}

TEST_F(OnClickPlayAdsTest, AWatchedAdUnlocksTheNextLevelAndASkippedOneGrantsNothing) {
  for (bool watched : {true, false}) {
    SCOPED_TRACE(watched ? "watched" : "skipped");
    BuildButton();
    // Five plays with the next level locked lead to the unlock offer, although the bonus would
    // also beat the high score.
    Records(5, 1000, 1200, false);
    ASSERT_EQ(caption_->text(), OnClickPlayAds::adsUnlockLevel);
    WatchAd(watched);
    EXPECT_EQ(Card(), nullptr) << "the card is gone";
    EXPECT_EQ(NextLevelOpen(), watched);
    EXPECT_EQ(ad_->allowUnlockNextPlayed, watched);
    EXPECT_EQ(score_->GetScore(), 1000) << "an unlock leaves the score";
    EXPECT_EQ(ads_->AdsStatus, watched ? "Google: finished" : "Google: skipped");
    // The network is ready again and the offer has been worked out afresh.
    EXPECT_TRUE(ads_->GoogleAdsReady());
    // After the unlock the same records lead to the bonus, as 1000 + 500 beats 1200. After a skip
    // nothing has changed, so the unlock is offered again.
    if (watched) {
      EXPECT_EQ(ad_->adsPlayReason, "BonusScore") << "with the next level open, the bonus is next";
      EXPECT_EQ(caption_->text(), OnClickPlayAds::adsBonusScore);
    } else {
      EXPECT_EQ(caption_->text(), OnClickPlayAds::adsUnlockLevel) << "still on offer";
    }
    engine_.reset();
  }
}

TEST_F(OnClickPlayAdsTest, ABonusWatchedWhilePausedIsGrantedOnceUntilTheButtonIsShownAgain) {
  BuildButton();
  Records(3, 1000, 1200, false);
  ASSERT_EQ(caption_->text(), OnClickPlayAds::adsBonusScore);
  button_->Click();
  // The game is paused while the ad plays: the ad runs on real time and the
  // reward is the game's as soon as it has been watched.
  state_->SetState(PlayerState::PlayerStates::Paused);
  // With the time scale at 0 an ad that ran on game time would never finish, so the reward below
  // shows that it runs on real time.
  zw::Time::Get().SetTimeScale(0);
  RunFrames(45);
  EXPECT_EQ(score_->GetScore(), 1500);
  EXPECT_EQ(score_->GetHighScoreForLevel(1, 1), 1500) << "saved at once";
  EXPECT_TRUE(ad_->allowBonusPlayed);
  EXPECT_EQ(ad_->adsPlayReason, "BonusScore") << "the reason stays";
  EXPECT_TRUE(ad_->allowBonusScore) << "1500 + 500 would beat 1500 again...";
  // Two rules meet here: the score alone would justify another bonus, and allowBonusPlayed holds
  // it back.
  EXPECT_FALSE(button_->isEnabled) << "...but one bonus is all while the button stays shown";
  EXPECT_EQ(caption_->text(), "");

  // Hidden and shown again, the button may offer a bonus again.
  ad_->gameObject().SetActive(false);
  // Hiding the button clears the flag, and this is what allows the next offer. The score is 1500
  // by then, so a further bonus would reach 2000 and beat the record of 1500.
  EXPECT_FALSE(ad_->allowBonusPlayed);
  ad_->gameObject().SetActive(true);
  RunFrames(1);
  EXPECT_EQ(caption_->text(), OnClickPlayAds::adsBonusScore) << "shown again, the bonus is offered again";
}

TEST_F(OnClickPlayAdsTest, ARewardArrivingAfterALevelChangeGoesToTheLevelItWasOfferedOn) {
  BuildButton();
  Records(3, 1000, 1200, true);
  ASSERT_EQ(caption_->text(), OnClickPlayAds::adsBonusScore);
  button_->Click();
  // The level changes while the ad is still up, so the reward arrives when the current score is no
  // longer the one it was offered for.
  level_->SetLevel(2);  // the score keeper clears the score for the new game
  RunFrames(45);
  // The bonus is added to the score at the time of the offer: 1000 + 500 = 1500, which beats the
  // stored 1200.
  EXPECT_EQ(score_->GetHighScoreForLevel(1, 1), 1500) << "the bonus lands on the game it was offered for";
  EXPECT_EQ(score_->GetScore(), 0) << "not on the new game's score";
  // Level 2 was opened with a stored 0, so an unchanged 0 shows that nothing was written to it.
  EXPECT_EQ(score_->GetHighScoreForLevel(1, 2), 0) << "nor on the new level's record";
}

// In the game the level change hides the game-over card, and the button with
// it, while the ad still plays: the reward must still arrive, once, on the
// level it was offered on; a skipped ad owes nothing to a later one.
TEST_F(OnClickPlayAdsTest, AHiddenButtonStillGrantsItsAdsRewardAndOnlyForAWatchedAd) {
  struct Case {
    const char* name;
    bool skip;
    int high11;  // level 1's high score afterwards
  } cases[] = {{"watched", false, 1500}, {"skipped", true, 1200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine_.reset();
    BuildButton();
    Records(3, 1000, 1200, true);
    ASSERT_EQ(caption_->text(), OnClickPlayAds::adsBonusScore);
    button_->Click();
    level_->SetLevel(2);
    ad_->gameObject().SetActive(false);  // the card leaves with the old game
    if (c.skip) {
      RunFrames(2);
      ASSERT_NE(Card(), nullptr);
      Card()->Skip();
    }
    RunFrames(45);
    EXPECT_EQ(score_->GetHighScoreForLevel(1, 1), c.high11);
    EXPECT_EQ(score_->GetScore(), 0) << "never the new game's score";
    EXPECT_EQ(score_->GetHighScoreForLevel(1, 2), 0);
    if (c.skip) {
      // Another ad watched to the end later, asked for elsewhere, does not
      // pay out the skipped one.
      ads_->PlayAd();
      RunFrames(45);
      EXPECT_EQ(score_->GetHighScoreForLevel(1, 1), 1200);
    }
  }
}

TEST_F(OnClickPlayAdsTest, TheBackKeySkipsTheAdAndPressesNothingBeneathIt) {
  BuildButton();
  // The card's Back-like button, as the game-over card's Levels button.
  zw::GameObject* back = Inactive("Button - Levels", button_->gameObject().parent());
  zw::Button* backButton = back->AddComponent<zw::Button>();
  backButton->playClickSound = false;
  back->AddComponent<OnBackKeyClick>();
  int backClicks = 0;
  backButton->onClick.Add(this, 3, [&] { ++backClicks; });
  back->SetActive(true);
  Records(5, 1000, 1200, false);

  button_->Click();
  RunFrames(2);
  ASSERT_NE(Card(), nullptr);
  zw::Input::Current()->InjectKeyDown(zw::Key::Escape);
  // A frame between the press and the release lets the press be handled before the key goes up.
  RunFrames(1);
  zw::Input::Current()->InjectKeyUp(zw::Key::Escape);
  RunFrames(3);
  EXPECT_EQ(Card(), nullptr) << "skipped";
  EXPECT_EQ(backClicks, 0) << "the key was the ad's";
  EXPECT_FALSE(NextLevelOpen());
  EXPECT_EQ(ads_->AdsStatus, "Google: skipped");

  // The second press proves that the button does answer the key, so the 0 above came from the ad
  // taking the key and not from a button that was never connected.
  zw::Input::Current()->InjectKeyDown(zw::Key::Escape);
  RunFrames(1);
  EXPECT_EQ(backClicks, 1) << "with the ad gone, the key is the card's again";
}

TEST_F(OnClickPlayAdsTest, AButtonForTheCurrentLevelUnlocksIt) {
  BuildButton({.unlockCurrentLevel = true});
  // Level 2 is left locked on purpose: the checks after the ad show that unlocking level 3 does
  // not open the level before it.
  level_->SetLevel(3);  // level 2 holds no star: 3 is locked
  Refresh();
  EXPECT_EQ(ad_->adsPlayReason, "UnlockCurrent");
  EXPECT_EQ(caption_->text(), OnClickPlayAds::adsUnlockLevel);
  WatchAd();
  // A rating of 0 or more means open, even without a star.
  EXPECT_GE(score_->GetHighStarRatingForLevel(1, 3), 0);
  EXPECT_LT(score_->GetHighStarRatingForLevel(1, 2), 0) << "only the current level";
  EXPECT_FALSE(button_->isEnabled) << "nothing left to offer";
}

TEST_F(OnClickPlayAdsTest, LabelsWithAndWithoutANetworkInAndOutOfTestMode) {
  struct Case {
    bool testNetwork, testMode;
    const char* summary;
  } cases[] = {
      {false, true, "Init: G0, K0, V0, Avail: G0, K0, V0, Next: None"},
      {false, false, ""},
      {true, true, "Init: G1, K0, V0, Avail: G1, K0, V0, Next: Google"},
      {true, false, ""},
  };
  // Test mode decides whether the status texts appear, and the network decides whether the button
  // works; the four cases cover both choices together.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.testNetwork ? "test network" : "no network") + (c.testMode ? ", test mode" : ""));
    BuildButton({.testNetwork = c.testNetwork, .testMode = c.testMode});
    Records(3, 1000, 1200, false);
    EXPECT_EQ(summary_->text(), c.summary);
    EXPECT_EQ(status_->text(), c.testMode ? "<status>" : "");
    EXPECT_EQ(button_->isEnabled, c.testNetwork);
    if (!c.testNetwork) {
      EXPECT_EQ(caption_->text(), "") << "no ad ready: disabled and empty";
      // Calls the handler directly, since the button is disabled, to check that it reports the
      // missing ad and grants nothing.
      ad_->OnClick();
      RunFrames(2);
      EXPECT_EQ(analytics_.Named("Ads.ErrorNoneToPlay").size(), 1u);
      EXPECT_EQ(score_->GetScore(), 1000) << "nothing granted";
    } else {
      WatchAd();
      EXPECT_EQ(status_->text(), c.testMode ? "Google: finished" : "");
      EXPECT_EQ(log_->text(), c.testMode ? "Test: ad 1 finished" : "");
    }
    // Hiding must clear the texts and disable the button, whatever the ad before it left there.
    ad_->gameObject().SetActive(false);
    EXPECT_EQ(caption_->text(), "");
    EXPECT_EQ(status_->text(), "");
    EXPECT_FALSE(button_->isEnabled);
    engine_.reset();
    // The capture belongs to the test and outlives the engine. Without clearing it, the second
    // case without a network would find two error events instead of one.
    analytics_.Clear();
  }
}

TEST_F(OnClickPlayAdsTest, TheReadyLettersShowWhichNetworkHasAnAd) {
  struct Case {
    bool manager, testNetwork;
    const char* g;
    const char* k;
    const char* v;
  } cases[] = {
      {false, false, "GE", "KE", "VE"},  // no ads manager to ask
      {true, false, "", "", ""},
      {true, true, "G", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.manager ? "manager" : "no manager") + (c.testNetwork ? ", test network" : ""));
    // No interface modules are built, as this test reads label texts and never opens an ad.
    Build();
    if (c.manager) {
      AddAds();
      if (c.testNetwork)
        ads_->SetNetwork(NextAd::Google, std::make_unique<TestAdNetwork>(TestAdNetworkDef{.adSeconds = 0.5}));
      Wake();
    }
    // The label is added before the status component and the object is activated last, so the
    // component finds its label when it wakes.
    auto letter = [&]<class L>(const char* name) {
      zw::GameObject* o = Inactive(name);
      zw::Label* label = o->AddComponent<zw::Label>();
      o->AddComponent<L>();
      o->SetActive(true);
      return label;
    };
    // The component type appears in no parameter, so it cannot be deduced and has to be given
    // through operator().
    zw::Label* g = letter.operator()<LabelGoogleAdsStatus>("G");
    zw::Label* k = letter.operator()<LabelKorvidAdsStatus>("K");
    zw::Label* v = letter.operator()<LabelVungleAdsStatus>("V");
    zw::Label* id = letter.operator()<LabelGoogleAdsID>("ID");
    // Starting from a text shows that the component clears the label; an empty label would pass
    // even if the component did nothing.
    id->SetText("placeholder");
    RunFrames(1);
    EXPECT_EQ(g->text(), c.g);
    EXPECT_EQ(k->text(), c.k);
    EXPECT_EQ(v->text(), c.v);
    EXPECT_EQ(id->text(), "");
    engine_.reset();
  }
}

}  // namespace
