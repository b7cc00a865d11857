// High-score and friends sync against the reference server over TLS: the
// timelines a player lives through, from login to logout and through an
// outage of the server.
#include <gtest/gtest.h>
#include <httplib.h>

#include "engine/analytics.h"
#include "online_fixture.h"

namespace online_test {
namespace {

TEST_F(ServerBackedTest, SubmissionsKeepOnlyBetterScoresAndA409ReReadsTheRows) {
  int refreshed = 0;
  table_->onHighscoresRefreshed.Add(this, 1, [&] { ++refreshed; });
  ASSERT_TRUE(LogIn("tok-alice"));
  ASSERT_TRUE(RunUntil([&] { return refreshed == 1; }));  // own rows read on the first frame after the login
  EXPECT_EQ(table_->GetHighscoreBySceneAndLevel(1, 1), -1);

  zw::LogCapture log;
  zw::AnalyticsCapture analytics;
  table_->UpsertScore(1, 1, 5000);
  EXPECT_EQ(table_->upsertPending(), HighscoresAzure::kPending);
  table_->UpsertScore(1, 2, 4000);  // one submission in flight at most
  EXPECT_TRUE(log.Contains("UpsertScore: Prior upsert still pending, returning ..."));
  ASSERT_TRUE(RunUntil([&] { return table_->upsertPending() == 0; }));
  EXPECT_EQ(table_->GetHighscoreBySceneAndLevel(1, 1), 5000);  // merged from the stored row
  EXPECT_EQ(analytics.Named("Azure.UpsertScore:").size(), 1u);
  EXPECT_EQ(analytics.Named("Azure.UpsertCompleted:").size(), 1u);
  ASSERT_TRUE(RunUntil([&] { return table_->LeaderboardCount() == 1; }));  // the leaderboard follows a submission
  EXPECT_EQ(table_->GetLeaderboardByIndex(0)->score, 5000);
  EXPECT_EQ(table_->GetLeaderboardByIndex(0)->facebookId, "fb-alice");

  const int inFlight = zw::net::Http::Current()->InFlight();
  table_->UpsertScore(1, 1, 5000);  // equal: nothing is sent
  EXPECT_TRUE(log.Contains("UpsertScore: score (5000) <= current high score (5000), returning ..."));
  EXPECT_EQ(zw::net::Http::Current()->InFlight(), inFlight);

  // Another device of alice's stored 9000 meanwhile: this one's 7000 is refused.
  table_->SetHighscoreRows({});
  table_->UpsertScore(1, 1, 9000);
  ASSERT_TRUE(RunUntil([&] { return table_->upsertPending() == 0; }));
  table_->SetHighscoreRows({HighscoreDataModel{.scene = 1, .level = 1, .score = 5000}});
  log.Clear();
  table_->UpsertScore(1, 1, 7000);
  ASSERT_TRUE(RunUntil([&] { return log.Contains("Upsert Error Status: "); }));
  EXPECT_TRUE(log.Contains("Upsert Error Status: 409 Url: " + server_->Url() + "/tables/AllTimeHighscores"));
  EXPECT_TRUE(log.Contains("Requesting highscores refresh since client does not have updated highscores from server"));
  EXPECT_GT(table_->upsertPending(), HighscoresAzure::kFailed - 0.1f);  // 5 s hold-off after a failure
  EXPECT_LE(table_->upsertPending(), HighscoresAzure::kFailed);
  const auto failed = analytics.Named("Azure.UpsertFailed:");
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(std::get<int32_t>(*failed[0]->Find("StatusCode")), 409);
  ASSERT_TRUE(RunUntil([&] { return table_->GetHighscoreBySceneAndLevel(1, 1) == 9000; }));  // re-read at once
}

TEST_F(ServerBackedTest, ALocalRecordTheServerHoldsIsNotSentAgainAfterALogin) {
  ASSERT_TRUE(LogIn("tok-alice"));
  table_->UpsertScore(1, 1, 5000);
  ASSERT_TRUE(RunUntil([&] { return table_->GetHighscoreBySceneAndLevel(1, 1) == 5000 && table_->upsertPending() == 0; }));

  // A new login (as on entering a scene): the scoring code offers the local
  // records at once, before the own rows are read.
  service_->Logout();
  zw::LogCapture log;
  zw::AnalyticsCapture analytics;
  ASSERT_TRUE(LogIn("tok-alice"));
  table_->UpsertScore(1, 1, 5000);  // the server holds it
  table_->UpsertScore(1, 2, 3000);  // the server does not
  table_->UpsertScore(1, 2, 3500);  // a better one of the same level
  ASSERT_TRUE(RunUntil([&] { return table_->GetHighscoreBySceneAndLevel(1, 2) == 3500 && table_->upsertPending() == 0; }));
  RunFrames(30);
  EXPECT_FALSE(log.Contains("Upsert Error Status: "));
  const auto sent = analytics.Named("Azure.UpsertScore:");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(std::get<int32_t>(*sent[0]->Find("Score")), 3500);
}

TEST_F(ServerBackedTest, FriendsAreRefreshedAfterLoginAndLogoutClearsEverything) {
  int friendsRefreshed = 0;
  friends_->onFriendsRefreshed.Add(this, 1, [&] { ++friendsRefreshed; });
  ASSERT_TRUE(LogIn("tok-alice"));
  ASSERT_TRUE(RunUntil([&] { return friendsRefreshed == 1; }));
  ASSERT_EQ(friends_->FriendsCount(), 1);
  EXPECT_EQ(friends_->GetFriendByIndex(0)->facebookFriendId, "fb-bob");
  EXPECT_EQ(friends_->GetFriendByIndex(0)->facebookFriendName, "Bob");
  EXPECT_EQ(friends_->GetFriendByIndex(1), nullptr);

  table_->UpsertScore(1, 1, 3000);
  ASSERT_TRUE(RunUntil([&] { return table_->LeaderboardCount() == 1; }));

  // Two requests in one frame make one call.
  friends_->RequestPostRefreshFriends();
  friends_->RequestPostRefreshFriends();
  ASSERT_TRUE(RunUntil([&] { return friendsRefreshed == 2; }));
  RunFrames(30);
  EXPECT_EQ(friendsRefreshed, 2);

  const std::string token = service_->Client()->currentUser()->authenticationToken;
  service_->Logout();
  // The server ended the token too: a copy of it is refused.
  ASSERT_TRUE(RunUntil([&] { return zw::net::Http::Current()->InFlight() == 0; }));
  httplib::SSLClient cli("localhost", server_->port());
  cli.set_ca_cert_path(ca_.caFile().c_str());
  auto refused = cli.Get("/tables/AllTimeHighscores", {{"X-ZUMO-AUTH", token}});
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 401);
  EXPECT_EQ(table_->GetHighscoreBySceneAndLevel(1, 1), -1);
  EXPECT_EQ(table_->LeaderboardCount(), 0);
  EXPECT_EQ(friends_->FriendsCount(), 0);
  EXPECT_TRUE(friends_->postRefreshFriendsWanted());  // armed for the next login
  EXPECT_TRUE(table_->RefreshHighscoresWanted());
  zw::LogCapture log;
  table_->UpsertScore(1, 1, 4000);  // logged out: nothing, silently
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ServerBackedTest, TheGamePlaysOnThroughAnOutageAndSyncsWhenTheServerReturns) {
  ASSERT_TRUE(LogIn("tok-alice"));
  ASSERT_TRUE(RunUntil([&] { return !table_->RefreshHighscoresWanted() && table_->highscoresPending() == 0; }));
  server_->Kill();

  zw::LogCapture log;
  table_->UpsertScore(1, 1, 2000);
  ASSERT_TRUE(RunUntil([&] { return log.Contains("Upsert Error Status: "); }));
  EXPECT_TRUE(log.Contains("Upsert Error Status: 0 Url: "));
  table_->UpsertScore(1, 1, 2000);  // held off for 5 s after a failure
  EXPECT_TRUE(log.Contains("UpsertScore: Prior upsert still pending, returning ..."));
  table_->RefreshHighscores();
  ASSERT_TRUE(RunUntil([&] { return log.Contains("OnReadHighscoresCompleted: Read Error Status:"); }));
  EXPECT_TRUE(log.Contains("OnReadHighscoresCompleted: Read Error Status:0 Url: "));

  ASSERT_TRUE(server_->Start());  // back on the same port with the same data
  RunSeconds(5);
  table_->UpsertScore(1, 1, 2000);
  ASSERT_TRUE(RunUntil([&] { return table_->upsertPending() == 0; }));
  EXPECT_EQ(table_->GetHighscoreBySceneAndLevel(1, 1), 2000);
  table_->RefreshHighscores();
  ASSERT_TRUE(RunUntil([&] { return !table_->RefreshHighscoresWanted() && table_->highscoresPending() == 0; }));
  EXPECT_EQ(table_->GetHighscoreBySceneAndLevel(1, 1), 2000);  // the server has it
}

TEST_F(ServerBackedTest, AnImpossibleLocalScoreIsNeverSentAndTheServerRefusesOne) {
  ASSERT_TRUE(LogIn("tok-alice"));
  ASSERT_TRUE(RunUntil([&] { return !table_->RefreshHighscoresWanted() && table_->highscoresPending() == 0; }));
  zw::AnalyticsCapture analytics;
  table_->UpsertScore(1, 1, 11701);  // above what level 1 allows
  EXPECT_EQ(analytics.Named("Azure.UpsertScore: ValidateFailed").size(), 1u);
  EXPECT_EQ(table_->upsertPending(), 0);
  // A game whose bound was tampered with sends it; the server's own table refuses it.
  SetMax(1, 1, 50000);
  zw::LogCapture log;
  table_->UpsertScore(1, 1, 20000);
  ASSERT_TRUE(RunUntil([&] { return log.Contains("Upsert Error Status: "); }));
  EXPECT_TRUE(log.Contains("Upsert Error Status: 422"));
}

}  // namespace
}  // namespace online_test
