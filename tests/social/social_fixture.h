#pragma once
// PlayerFacebook with the backend managers in a headless engine whose
// settings point the Graph API at a FakeGraph over TLS on loopback.
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include "online/friends_azure.h"
#include "online/service_azure.h"
#include "social/device_login_provider.h"
#include "social/player_facebook.h"
#include "support/game_fixture.h"
#include "support/test_ca.h"
#include "fake_graph.h"

namespace social_test {

// A small PNG of w x h pixels.
inline std::string Png(int w = 4, int h = 4) {
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4, 200);
  std::string out;
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
      &out, w, h, 4, pixels.data(), w * 4);
  return out;
}

class SocialTest : public zw_test::GameTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(ca_.error(), "");
    cert_ = ca_.Issue("graph");
    graph_ = std::make_unique<FakeGraph>(cert_.certPath, cert_.keyPath, Png());
    ASSERT_TRUE(graph_->Start());
    graph_->AddPerson("tok-alice", {"fb-alice", "Alice Liddell"});
    graph_->AddPerson("tok-bob", {"fb-bob", "Bob"});
    graph_->SetDeviceLogin(200);
  }
  void TearDown() override { engine_.reset(); }

  // testMode: the scene manager's test mode (Login then takes the test token).
  void BuildGame(bool testMode = false, const std::string& testToken = "", bool withGraph = true) {
    nlohmann::json social = {{"caFile", ca_.caFile()}, {"facebookApiId", "1234567890123456"},
                             {"clientToken", "0123456789abcdef0123456789abcdef"}, {"timeoutSeconds", 5}};
    if (withGraph) social["graphUrl"] = graph_->Url();
    std::ofstream(data_.path() + "/config.json")
        << nlohmann::json{{"backend", {{"testAccessToken", testToken}}}, {"social", social}}.dump();
    zw::EngineConfig cfg = zw_test::HeadlessConfig();
    cfg.dataDir = data_.path();
    cfg.skipModules = {"render", "audio", "input", "ui", "physics"};
    engine_ = std::make_unique<zw::Engine>(cfg);
    AddManagers(0, testMode);  // the main scene takes test mode as set
    zw::GameObject* root = Inactive("Social");
    service_ = root->AddComponent<ServiceAzure>();
    friends_ = root->AddComponent<FriendsAzure>();
    fb_ = root->AddComponent<PlayerFacebook>();
    root->SetActive(true);
    RunFrames(1);
  }

  DeviceLoginProvider& device() { return *fb_->DeviceProvider(); }

  // Frames until every Graph request and picture has been answered.
  bool Settle() {
    return RunUntil([&] {
      return zw::net::Http::Current()->InFlight() == 0 && fb_->PictureDownloadsInFlight() == 0;
    });
  }
  // Logs in with a token as a provider would.
  void LogIn(const std::string& token) {
    device().TestToken(token);
    ASSERT_TRUE(fb_->IsLoggedIn());
    RunFrames(1);
    ASSERT_TRUE(Settle());
  }

  zw_test::TestCa ca_;
  zws::CertFiles cert_;
  std::unique_ptr<FakeGraph> graph_;
  zw_test::TempDir data_;
  ServiceAzure* service_ = nullptr;
  FriendsAzure* friends_ = nullptr;
  PlayerFacebook* fb_ = nullptr;
};

}  // namespace social_test
