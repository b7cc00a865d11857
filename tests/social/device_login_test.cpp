// The device-code login against a fake Graph API over TLS: the code request
// and its failure text, polling through "pending" and "slow down" to the
// token, expiry, and a cancel that stops the polls.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "social_fixture.h"

namespace social_test {
namespace {

using Phase = DeviceLoginProvider::Phase;

TEST_F(SocialTest, ARefusedCodeRequestSaysBadRequest) {
  BuildGame();
  graph_->SetDeviceLogin(400);
  fb_->Login();
  EXPECT_EQ(device().phase(), Phase::Requesting);
  ASSERT_TRUE(RunUntil([&] { return device().phase() != Phase::Requesting; }));
  EXPECT_EQ(fb_->ConnectStatus(), "UpdateUser failed: BadRequest");
  EXPECT_EQ(device().phase(), Phase::Failed);
  EXPECT_NE(device().error().find("(BadRequest)"), std::string::npos) << device().error();
  // The app token is percent-encoded in the query.
  EXPECT_EQ(graph_->LastQuery("/v2.10/device/login"),
            "scope=public_profile,user_friends&access_token=1234567890123456%7C0123456789abcdef0123456789abcdef");
}

TEST_F(SocialTest, PollingHonoursPendingAndSlowDownThenTakesTheToken) {
  BuildGame();
  graph_->SetDeviceLogin(200, 300, 2);
  graph_->QueuePoll({400, GraphErrorBody(DeviceLoginProvider::kPendingSubcode, "pending")});
  graph_->QueuePoll({400, GraphErrorBody(DeviceLoginProvider::kSlowDownSubcode, "slow down")});
  graph_->QueuePoll({200, R"({"access_token":"tok-alice","expires_in":5000})"});
  int loginChanges = 0;
  fb_->onLoginChange.Add(this, 1, [&] { ++loginChanges; });
  fb_->Login();
  ASSERT_TRUE(RunUntil([&] { return device().phase() == Phase::Waiting; }));
  EXPECT_EQ(device().userCode(), "WXYZ-1234");
  EXPECT_EQ(device().interval(), 2);
  // No poll before the first interval has passed.
  RunFrames(60);
  EXPECT_EQ(device().polls(), 0);
  ASSERT_TRUE(RunUntil([&] { return device().polls() == 2 && graph_->Requests("/v2.10/device/login_status").size() == 2; }));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(device().interval(), 2 + DeviceLoginProvider::kSlowDownSeconds);
  EXPECT_EQ(device().phase(), Phase::Waiting);
  // The device code from the reply stays one parameter.
  EXPECT_EQ(graph_->LastQuery("/v2.10/device/login_status").rfind("code=DEV-CODE%26x%3D1&access_token=", 0), 0u);
  ASSERT_TRUE(RunUntil([&] { return fb_->IsLoggedIn(); }, std::chrono::seconds(20)));
  EXPECT_EQ(loginChanges, 1);
  EXPECT_EQ(fb_->AccessToken(), std::optional<std::string>("tok-alice"));
  ASSERT_TRUE(RunUntil([&] { return fb_->UserId() == "fb-alice"; }));
  EXPECT_TRUE(device().userCode().empty());
}

TEST_F(SocialTest, ACodeExpiresAndACancelStopsThePolls) {
  BuildGame();
  graph_->SetDeviceLogin(200, 2, 1);
  fb_->Login();
  ASSERT_TRUE(RunUntil([&] { return device().phase() != Phase::Requesting; }));
  ASSERT_TRUE(RunUntil([&] { return device().phase() == Phase::Failed; }));
  EXPECT_EQ(device().error(), "The code has expired. Press Connect to get a new one.");
  EXPECT_FALSE(fb_->IsLoggedIn());

  graph_->SetDeviceLogin(200, 300, 1);
  fb_->Login();
  ASSERT_TRUE(RunUntil([&] { return device().phase() == Phase::Waiting; }));
  // A token that arrives after the cancel is not taken.
  graph_->QueuePoll({200, R"({"access_token":"tok-alice"})"});
  device().Cancel();
  EXPECT_EQ(device().phase(), Phase::Idle);
  RunFrames(150);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(device().polls(), 0);
  EXPECT_FALSE(fb_->IsLoggedIn());
  EXPECT_TRUE(device().error().empty());
}

TEST_F(SocialTest, TheIntervalAndTheCodesLifetimeRunOnTheClockNotInFrames) {
  BuildGame();
  graph_->SetDeviceLogin(200, 4, 3);
  fb_->Login();
  ASSERT_TRUE(RunUntil([&] { return device().phase() == Phase::Waiting; }));
  // Ten seconds of frames at a fixed frame time pass in far less real time.
  const auto start = std::chrono::steady_clock::now();
  RunFrames(600);
  const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (real < 2.5) {
    EXPECT_EQ(device().polls(), 0) << real << " s";
    EXPECT_EQ(device().phase(), Phase::Waiting) << real << " s";
    EXPECT_GT(device().secondsLeft(), 1.0f);
  }
  // In real time the polls come and the code runs out.
  ASSERT_TRUE(RunUntil([&] { return device().phase() == Phase::Failed; }, std::chrono::seconds(20)));
  EXPECT_GE(device().polls(), 1);
  EXPECT_LE(device().polls(), 2);
  EXPECT_EQ(device().error(), "The code has expired. Press Connect to get a new one.");
}

TEST_F(SocialTest, LogOutEndsTheTokenOnTheGraphToo) {
  BuildGame();
  LogIn("tok-alice");
  fb_->Logout(false);
  EXPECT_FALSE(fb_->IsLoggedIn());
  ASSERT_TRUE(Settle());
  const auto ended = graph_->Requests("/v2.10/me/permissions");
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_NE(ended[0].find("access_token=tok-alice"), std::string::npos) << ended[0];
  fb_->Logout(false);  // logged out already: nothing more is sent
  ASSERT_TRUE(Settle());
  EXPECT_EQ(graph_->Requests("/v2.10/me/permissions").size(), 1u);
}

TEST_F(SocialTest, WithoutAGraphAddressConnectingSaysItIsNotSetUp) {
  BuildGame(false, "", /*withGraph=*/false);
  fb_->Login();
  EXPECT_EQ(device().phase(), Phase::Failed);
  EXPECT_EQ(device().error(), "Connecting is not set up in this copy of the game.");
}

}  // namespace
}  // namespace social_test
