#pragma once
// The login on this platform: the device-code login. A login asks the Graph
// API for a code (PlayerFacebook::DeviceLogin), shows the player user_code
// and verification_uri (DeviceLoginPanel), and polls "/device/login_status"
// every `interval` seconds until the player confirms on another device or
// `expires_in` runs out. A "pending" answer polls again, "slow down" waits
// five seconds longer between polls from then on, a lost connection tries
// again at the next poll; an expired, declined or refused login ends with a
// plain sentence for the player. Cancel() drops a login on its way. The
// interval and the code's lifetime are counted on the steady clock, not in
// frame time, so a run with a fixed frame time (headless, scripted) polls no
// faster than a window does. LogOut() ends the token on the Graph as well
// (DELETE /me/permissions) before forgetting it.
//
// The access token stays in memory only, for the length of the run.
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "social/graph_records.h"
#include "social/graph_response.h"
#include "social/login_provider.h"

class PlayerFacebook;

class DeviceLoginProvider : public LoginProvider {
 public:
  enum class Phase { Idle, Requesting, Waiting, LoggedIn, Failed };
  // Graph API error subcodes of a status poll.
  static constexpr int kPendingSubcode = 1349174;
  static constexpr int kSlowDownSubcode = 1349172;
  static constexpr int kExpiredSubcode = 1349152;
  static constexpr int kDeclinedSubcode = 1349173;
  static constexpr int kDefaultInterval = 5;
  static constexpr int kSlowDownSeconds = 5;

  explicit DeviceLoginProvider(PlayerFacebook* owner);
  ~DeviceLoginProvider() override;

  void Init(const SocialSettings& settings) override {}
  void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                const GraphParameters& parameters) override;
  void LogOut(bool uninstall) override;
  bool IsLoggedIn() const override { return phase_ == Phase::LoggedIn; }
  std::optional<std::string> AccessToken() const override;
  void TestToken(const std::string& accessToken) override;
  void AppRequest(const std::string& message, const std::string& title) override;
  void Update(float unscaledDeltaTime) override;

  // Drops a login on its way (nothing when none is).
  void Cancel();

  Phase phase() const { return phase_; }
  bool InProgress() const { return phase_ == Phase::Requesting || phase_ == Phase::Waiting; }
  const std::string& userCode() const { return userCode_; }
  const std::string& verificationUri() const { return verificationUri_; }
  float secondsLeft() const;
  int interval() const { return interval_; }
  int polls() const { return polls_; }
  // Why the last login ended without a token, as a sentence; "" otherwise.
  const std::string& error() const { return error_; }
  // A short notice for the player (an invitation that cannot be sent here).
  const std::string& notice() const { return notice_; }
  void ClearNotice() { notice_.clear(); }

 private:
  void OnCode(const FBResponse<FBDeviceLoginDataModel>& reply);
  void Poll();
  void OnPoll(const FBResponse<FBDeviceLoginStatusDataModel>& reply);
  void Fail(std::string sentence);
  void ClearCode();

  PlayerFacebook* owner_;  // owns this provider
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  Phase phase_ = Phase::Idle;
  uint64_t generation_ = 0;  // a cancel or a new login makes older replies stale
  std::string code_;
  std::string userCode_;
  std::string verificationUri_;
  std::string token_;
  int interval_ = kDefaultInterval;
  using Clock = std::chrono::steady_clock;
  Clock::time_point expiresAt_{};
  Clock::time_point nextPoll_{};
  bool pollPending_ = false;
  int polls_ = 0;
  std::string error_;
  std::string notice_;
};
