// The ads manager: the events and answers with no network part, the start
// step's single initialisation, the order of its events, what a part's
// reports turn into, and exceptions thrown inside a part.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads_fixture.h"

namespace {

using ads_test::FakeNetwork;
using NextAd = PlayerAds::NextAd;

// Runs the ads manager through the fixture frame by frame and checks what it raises, what it sends
// to analytics and what its status strings show. A test builds an engine, adds the manager, may
// hand it a fake network, and wakes it; after that, events arrive only as frames run. Listen needs
// the manager to exist already, and where it is called decides whether the status event of the
// start is recorded. The recorded events stay in the fixture across rebuilds, so tests that loop
// over cases empty them after each pass.
class PlayerAdsTest : public ads_test::AdsTest {
 protected:
  // Records the manager's events, in the order raised (from before its
  // start step on, as the buttons that start with it).
  void Listen() {
    ads_->onAdFinished.Add(this, 1, [this] { events_.push_back("finished"); });
    ads_->onAdStatusChanged.Add(this, 2, [this] { events_.push_back("status"); });
  }
  std::vector<std::string> events_;
};

TEST_F(PlayerAdsTest, WithoutNetworkPartsNothingIsReadyAndEveryPlayFindsNothing) {
  Build();
  AddAds();
  // Must leave no trace in analytics: the later count of two errors belongs to the two plays made
  // after the start.
  ads_->PlayAd();  // before the start step: ignored
  EXPECT_TRUE(analytics_.Named("Ads.ErrorNoneToPlay").empty());
  Listen();
  Wake();

  const auto defaults = analytics_.Named("VideoAds.Default");
  ASSERT_EQ(defaults.size(), 1u);
  ASSERT_EQ(defaults[0]->entries.size(), 3u);
  const char* order[] = {"Korvid", "Vungle", "Google"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(defaults[0]->entries[i].key, order[i]);
    EXPECT_EQ(std::get<bool>(defaults[0]->entries[i].value), false);
  }
  EXPECT_TRUE(ads_->adsInitialized);
  EXPECT_TRUE(ads_->registered);

  // Three frames rather than one, so that an event raised again in each frame would show up as
  // extra entries.
  RunFrames(3);
  EXPECT_EQ(events_, std::vector<std::string>{"status"}) << "one status event, in the step after the start";

  EXPECT_FALSE(ads_->GoogleAdsInitialized() || ads_->KorvidAdsInitialized() || ads_->VungleAdsInitialized());
  EXPECT_FALSE(ads_->GoogleAdsReady() || ads_->KorvidAdsReady() || ads_->VungleAdsReady());

  // A second initialisation does nothing.
  ads_->InitializeAds();
  RunFrames(2);
  EXPECT_EQ(events_.size(), 1u);

  ads_->PlayAd();
  ads_->PlayAd();
  RunFrames(2);
  const auto none = analytics_.Named("Ads.ErrorNoneToPlay");
  ASSERT_EQ(none.size(), 2u);
  EXPECT_TRUE(none[0]->entries.empty());
  EXPECT_EQ(events_.size(), 1u) << "nothing to play finishes nothing";
  EXPECT_EQ(ads_->NextAdToShow, NextAd::None);
  EXPECT_EQ(ads_->AdsStatus, "<status>");
  EXPECT_EQ(ads_->AdsPlayReason, "<init>");
}

TEST_F(PlayerAdsTest, BothRequestsInOneFrameRaiseFinishedFirstAndOnceEach) {
  Build();
  AddAds();
  Wake();
  RunFrames(1);
  // Listens only after the first frame, which has already used up the status event of the start.
  Listen();
  ads_->adStatusChanged = true;
  ads_->adFinished = true;
  // Status is requested before and after finished, yet it is raised once and second: the requests
  // are flags, so repeats merge and the order of setting them is lost.
  ads_->adStatusChanged = true;
  RunFrames(1);
  EXPECT_EQ(events_, (std::vector<std::string>{"finished", "status"}));
  RunFrames(2);
  EXPECT_EQ(events_.size(), 2u);
}

TEST_F(PlayerAdsTest, APartsReportsBecomeEventsInTheNextFrame) {
  struct Case {
    AdResult result;
    bool finished;
    const char* status;
  } cases[] = {
      {AdResult::Finished, true, "Vungle: finished"},
      {AdResult::Skipped, false, "Vungle: skipped"},
      {AdResult::Failed, false, "Vungle: failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(AdResultName(c.result));
    Build();
    AddAds();
    auto part = std::make_unique<FakeNetwork>();
    // Ownership moves to the manager below, so this plain pointer is the test's only way to reach
    // the fake afterwards.
    FakeNetwork* fake = part.get();
    ads_->SetNetwork(NextAd::Vungle, std::move(part));
    Wake();
    RunFrames(1);
    EXPECT_TRUE(ads_->VungleAdsInitialized());
    EXPECT_TRUE(ads_->VungleAdsReady());
    EXPECT_FALSE(ads_->GoogleAdsReady());
    EXPECT_EQ(ads_->NextAdToShow, NextAd::Vungle) << "points at the ready network";
    Listen();

    ads_->PlayAd();
    EXPECT_EQ(fake->plays, 1);
    EXPECT_TRUE(analytics_.Named("Ads.ErrorNoneToPlay").empty());
    // The test plays the network's role here and reports the end of the ad through the pointer the
    // fake was given.
    fake->report->AdEnded(c.result);
    EXPECT_TRUE(events_.empty()) << "nothing is raised inside the part's call";
    RunFrames(1);
    // Finished expects "finished" then "status"; Skipped and Failed expect "status" alone.
    std::vector<std::string> want;
    if (c.finished) want.push_back("finished");
    want.push_back("status");
    EXPECT_EQ(events_, want);
    EXPECT_EQ(ads_->AdsStatus, c.status);
    EXPECT_EQ(ads_->AdsLog, "fake log");
    events_.clear();
    engine_.reset();
  }
}

TEST_F(PlayerAdsTest, ExceptionsInAPartAreCaughtAndShownInTestMode) {
  for (bool testMode : {true, false}) {
    SCOPED_TRACE(testMode ? "test mode" : "not test mode");
    Build({.testMode = testMode});
    AddAds();
    auto part = std::make_unique<FakeNetwork>();
    FakeNetwork* fake = part.get();
    fake->throwOnInit = true;
    ads_->SetNetwork(NextAd::Korvid, std::move(part));
    // Listens before the wake, unlike the test above, because the status event after a failed
    // start is what is checked.
    Listen();
    Wake();
    EXPECT_EQ(ads_->AdsStatus, testMode ? "Init Exception: no SDK" : "<status>");
    RunFrames(1);
    EXPECT_EQ(events_, std::vector<std::string>{"status"}) << "the status event comes all the same";

    // The play still reaches the part although its initialisation threw, as the new status text in
    // test mode shows.
    fake->throwOnPlay = true;
    ads_->PlayAd();
    EXPECT_EQ(ads_->AdsStatus, testMode ? "Play Exception: SDK gone" : "<status>");
    RunFrames(3);  // the game goes on
    EXPECT_EQ(events_.size(), 1u) << "a failed play finishes nothing";
    events_.clear();
    engine_.reset();
  }
}

}  // namespace
