// A whole headless game with a device-code login and a logout, the Graph API
// a fake over TLS on loopback that hands out a canary access token: the
// token shows up nowhere in the data folder (store, log, analytics, dumps)
// or the program's output.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "social_fixture.h"
#include "support/run_binary.h"
#include "support/text_file.h"

namespace social_test {
namespace {

const char* const kCanary = "CANARY-token-5f0c2e9b41d7a8";

// The bytes are read unchanged, so the search for the token works on images as well as on text.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(SocialTest, TheAccessTokenIsNeverWrittenOrShown) {
  graph_->AddPerson(kCanary, {"fb-canary", "Carrie Canary"});
  // The code lasts 300 seconds and a poll is due every second, which keeps the wait for two polls
  // short.
  graph_->SetDeviceLogin(200, 300, 1);
  // Answers leave the queue in order: the first poll is told to wait and the second gets the
  // token, which is why at least two status requests are expected below.
  graph_->QueuePoll({400, GraphErrorBody(DeviceLoginProvider::kPendingSubcode, "pending")});
  graph_->QueuePoll({200, std::string(R"({"access_token":")") + kCanary + R"(","expires_in":5184000})"});
  const std::string data = data_.path() + "/data";
  std::filesystem::create_directories(data);
  // The temporary stream closes at the end of the statement, so the settings are on disk before
  // the game starts.
  std::ofstream(data + "/config.json")
      << nlohmann::json{{"social", {{"graphUrl", graph_->Url()}, {"caFile", ca_.caFile()},
                                    {"facebookApiId", "1234567890123456"},
                                    {"clientToken", "0123456789abcdef0123456789abcdef"}}}}
             .dump();
  std::ofstream script(data_.path() + "/game.txt");
  script << "frames 10\npress \"Button - Connect\"\nwait-login connected 30\ndump " << data << "/connected.json\n"
         << "press \"Button - Play\"\nframes 5\npress \"Button - Scene 1\"\nwait 2\nlevel 1\nframes 45\n";
  for (int i = 0; i < 10; ++i) script << "toss-to right\nframes 80\n";
  script << "wait 6.5\nexpect-state GameOver\nscreenshot " << data << "/gameover.png\n"
         << "press \"Button - Levels\"\nframes 5\npress \"Button - Back\"\nwait 2\n"
         << "press \"Button - Log Out\"\nwait-login disconnected 30\nframes 5\ndump " << data << "/end.json\n";
  // The game gets the script by path. Closing flushes the buffered text, without which it could
  // read a cut-off script.
  script.close();
  const std::string out = data_.path() + "/out.txt";
  // A failed run stops the test here, since the checks that follow read files the run leaves.
  // out.txt sits beside the data folder, not in it, so it is searched separately at the end.
  ASSERT_EQ(zw_test::RunBinary("--headless --assets '" + zw_test::AssetsDir() + "' --data-dir '" + data +
                                   "' --script '" + data_.path() + "/game.txt'",
                               out),
            0)
      << zw_test::ReadText(out);

  const nlohmann::json connected = nlohmann::json::parse(ReadAll(data + "/connected.json"), nullptr, false);
  EXPECT_EQ(connected["social"]["userName"], "Carrie Canary");
  EXPECT_EQ(connected["social"]["login"], "connected");
  const nlohmann::json end = nlohmann::json::parse(ReadAll(data + "/end.json"), nullptr, false);
  EXPECT_EQ(end["social"]["connected"], false);
  EXPECT_EQ(end["social"]["userId"], "");
  EXPECT_GE(graph_->Requests("/v2.10/device/login_status").size(), 2u);
  EXPECT_GE(graph_->Requests("/fb-canary/picture").size(), 1u);

  // The count shows that the walk had something to search: config.json, the two dumps and the
  // screenshot make 4, just over the limit of 3.
  int files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(data)) {
    if (!e.is_regular_file()) continue;
    ++files;
    EXPECT_EQ(ReadAll(e.path()).find(kCanary), std::string::npos) << e.path();
  }
  EXPECT_GT(files, 3);
  EXPECT_EQ(zw_test::ReadText(out).find(kCanary), std::string::npos);
}

}  // namespace
}  // namespace social_test
