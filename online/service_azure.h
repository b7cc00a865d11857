#pragma once
// The backend login state: the client bound to the configured base URL, and
// whether the player is logged in to the backend. Its event onLoginChange
// follows every change of IsLoggedIn. It sends no table request itself.
//
// The login entry point is LoginWithAccessToken (a Facebook user access
// token in); in test mode a configured test access token is used at start.
// Without a configured base URL there is no client and nothing online starts.
#include <memory>
#include <string>

#include "common/deployment_settings.h"
#include "engine/component.h"
#include "engine/event.h"
#include "engine/handle.h"
#include "engine/registry.h"
#include "online/azure_client.h"

class ServiceAzure : public zw::Component {
 public:
  // The live one: the one found first while it lives, else the first live
  // one among the loaded objects; nullptr when there is none.
  static ServiceAzure* Instance();

  zw::Event<> onLoginChange;

  bool IsLoggedIn() const { return isLoggedIn_; }
  // Raises onLoginChange when the value changes.
  void SetIsLoggedIn(bool loggedIn);
  // nullptr when no base URL is configured.
  const std::shared_ptr<AzureClient>& Client() const { return client_; }
  void SetClient(std::shared_ptr<AzureClient> client) { client_ = std::move(client); }
  const std::string& appUrl() const { return appUrl_; }
  const BackendSettings& settings() const { return settings_; }
  // The three changeId separator characters in use.
  const std::string& changeIdSeparators() const { return separators_; }
  // The logged-in user's backend id; empty when logged out.
  std::string UserId() const;

  // Logs in to the backend with a Facebook user access token; on success the
  // client keeps the user and IsLoggedIn turns true. A failure (logged with
  // "Login error message:") leaves the login as it was; a failure without a
  // reply or with a server error is tried again 30 s later.
  void LoginWithAccessToken(const std::string& accessToken);
  // The player's social-network id once the social layer knows it ("" until
  // then); the score rows carry it.
  const std::string& FacebookUserId() const { return facebookUserId_; }
  void SetFacebookUserId(std::string id) { facebookUserId_ = std::move(id); }
  // Ends the backend login (the Facebook login ended).
  void Logout();
  bool LoginPending() const { return loginPending_; }

  static constexpr float kLoginRetrySeconds = 30;

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void OnLoginCompleted(const AzureReply<AuthenticatedUser>& reply);

  BackendSettings settings_;
  std::string appUrl_;
  std::string separators_;
  std::shared_ptr<AzureClient> client_;
  bool isLoggedIn_ = false;
  bool loginPending_ = false;
  uint64_t loginGeneration_ = 0;  // a logout makes older login replies stale
  std::string retryToken_;
  std::string facebookUserId_;
  float retryIn_ = 0;

  static zw::Handle<ServiceAzure> instance_;
};
