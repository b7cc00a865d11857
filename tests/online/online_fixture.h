#pragma once
// The game's online managers in a headless engine whose deployment settings
// (config.json in its data folder) point at a backend: the reference server
// over TLS with the test's CA, or any loopback server a test brings.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include "engine/log.h"
#include "online/friends_azure.h"
#include "online/highscores_azure.h"
#include "online/service_azure.h"
#include "support/game_fixture.h"
#include "support/graph_stand_in.h"
#include "support/server_process.h"
#include "support/test_ca.h"
#include "support/text_file.h"

namespace online_test {

class OnlineTest : public zw_test::GameTest {
 protected:
  // An engine whose backend is url (trusting caFile), with the managers of
  // scene 1 at level 1: state, scene, score keeper with a max score of 10000 for level 1
  // (11700 possible), the backend login, the high-score table and friends.
  void BuildGame(const std::string& url, const std::string& caFile) {
    std::ofstream(data_.path() + "/config.json")
        << nlohmann::json{{"backend", {{"url", url}, {"caFile", caFile}, {"timeoutSeconds", 5}}}}.dump();
    zw::EngineConfig cfg = zw_test::HeadlessConfig();
    cfg.dataDir = data_.path();
    cfg.skipModules = {"render", "audio", "input", "ui", "physics"};
    engine_ = std::make_unique<zw::Engine>(cfg);
    AddManagers(1);
    AddLevelRoots(2);
    AddScoring();
    SetMax(1, 1, 10000);
    SetMax(1, 2, 10000);
    zw::GameObject* online = Inactive("Online");
    service_ = online->AddComponent<ServiceAzure>();
    table_ = online->AddComponent<HighscoresAzure>();
    friends_ = online->AddComponent<FriendsAzure>();
    online->SetActive(true);
    level_->SetLevel(1);
    RunFrames(1);
  }


  // Frames for this many seconds of game time.
  void RunSeconds(float seconds) { RunFrames(static_cast<int>(seconds * 60) + 1); }

  bool LogIn(const std::string& accessToken) {
    service_->LoginWithAccessToken(accessToken);
    return RunUntil([&] { return service_->IsLoggedIn() || !service_->LoginPending(); }) && service_->IsLoggedIn();
  }

  zw_test::TempDir data_;
  ServiceAzure* service_ = nullptr;
  HighscoresAzure* table_ = nullptr;
  FriendsAzure* friends_ = nullptr;
};

// The reference server on SQLite, with alice, bob (her friend) and carol.
class ServerBackedTest : public OnlineTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(ca_.error(), "");
    cert_ = ca_.Issue("server");
    graph_ = std::make_unique<zw_test::GraphStandIn>(cert_.certPath, cert_.keyPath);
    graph_->Add("tok-alice", {"fb-alice", "Alice", {"tok-bob"}});
    graph_->Add("tok-bob", {"fb-bob", "Bob", {"tok-alice"}});
    graph_->Add("tok-carol", {"fb-carol", "Carol", {}});
    ASSERT_TRUE(graph_->Start());
    server_ = std::make_unique<zw_test::ServerProcess>(zw_test::ServerSetup{.certPath = cert_.certPath,
                                                                            .keyPath = cert_.keyPath,
                                                                            .graphUrl = graph_->Url(),
                                                                            .graphCaFile = ca_.caFile()});
    ASSERT_GT(server_->port(), 0) << zw_test::ReadText(server_->log());
    BuildGame(server_->Url(), ca_.caFile());
  }
  void TearDown() override {
    engine_.reset();
    server_.reset();
  }

  zw_test::TestCa ca_;
  zws::CertFiles cert_;
  std::unique_ptr<zw_test::GraphStandIn> graph_;
  std::unique_ptr<zw_test::ServerProcess> server_;
};

}  // namespace online_test
