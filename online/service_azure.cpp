/*
 * Keeps one backend login alive: it builds the client from the deployment settings, exchanges an
 * access token for a backend user, and tells listeners when the login state flips. Awake has to
 * run first, since without the client it creates a login attempt only logs and returns. Replies
 * come back through a callback to OnLoginCompleted, which either turns the login on or leaves the
 * token stored for Update to try again. Logout cancels all of this, including a reply still on its
 * way.
 */
#include "online/service_azure.h"

#include "core/player_scene.h"
#include "engine/log.h"
#include "engine/manager_ref.h"
#include "engine/time.h"
#include "engine/world.h"
#include "online/change_id.h"

zw::Handle<ServiceAzure> ServiceAzure::instance_;

ServiceAzure* ServiceAzure::Instance() { return zw::FindCached(instance_); }

void ServiceAzure::Awake() {
  if (!instance_.Get()) instance_ = this;
  isLoggedIn_ = false;
  settings_ = DeploymentSettings::LoadForEngine().backend;
  appUrl_ = settings_.url;
  separators_ = settings_.changeIdSeparators.empty() ? std::string(kDefaultChangeIdSeparators)
                                                      : settings_.changeIdSeparators;
  if (appUrl_.empty()) {
    zw::log::Info("ServiceAzure::Awake, no backend url set; playing offline");
    return;
  }
  client_ = std::make_shared<AzureClient>(AzureClientDef{
      .appUrl = appUrl_,
      .caFile = settings_.caFile,
      .connectTimeoutMs = static_cast<long>(settings_.connectTimeoutSeconds * 1000),
      .totalTimeoutMs = static_cast<long>(settings_.timeoutSeconds * 1000)});
  zw::log::Info("ServiceAzure::Awake, backend " + appUrl_);
}

void ServiceAzure::Start() {
  PlayerScene* scene = PlayerScene::Instance();
  // Needs the client from Awake as well as test mode and a configured token.
  if (client_ && scene && scene->GetTestMode() && !settings_.testAccessToken.empty()) {
    zw::log::Info("ServiceAzure::Start, test mode: logging in with the test access token");
    LoginWithAccessToken(settings_.testAccessToken);
  }
}

void ServiceAzure::Update() {
  // The countdown runs only while a token is stored, no request is out and the player is logged
  // out.
  if (retryToken_.empty() || loginPending_ || isLoggedIn_) return;
  retryIn_ -= zw::Time::Get().deltaTime();
  if (retryIn_ > 0) return;
  // Empties the member before the call; LoginWithAccessToken stores the token again, so repeated
  // failures keep retrying.
  std::string token = std::exchange(retryToken_, std::string());
  LoginWithAccessToken(token);
}

// The flag changes before the event, so listeners read the new value. Setting the same value
// raises nothing.
void ServiceAzure::SetIsLoggedIn(bool loggedIn) {
  if (isLoggedIn_ == loggedIn) return;
  isLoggedIn_ = loggedIn;
  onLoginChange.Raise();
}

std::string ServiceAzure::UserId() const {
  if (!isLoggedIn_ || !client_ || !client_->currentUser()) return "";
  return client_->currentUser()->userId;
}

void ServiceAzure::LoginWithAccessToken(const std::string& accessToken) {
  if (!client_) {
    zw::log::Info("ServiceAzure::LoginWithAccessToken, no backend url set; staying offline");
    return;
  }
  if (accessToken.empty()) {
    zw::log::Warning("ServiceAzure::LoginWithAccessToken, empty access token; not logging in");
    return;
  }
  // A token that arrives during a pending login is dropped, not queued.
  if (loginPending_) {
    zw::log::Info("ServiceAzure::LoginWithAccessToken, a login is already on its way");
    return;
  }
  loginPending_ = true;
  retryToken_ = accessToken;  // kept only until the reply says whether to retry
  // The callback keeps this copy. If a login starts at 0 and a logout raises the counter to 1, the
  // late reply is ignored and cannot disturb a newer login's pending state.
  const uint64_t generation = loginGeneration_;
  client_->LoginAsync("Facebook", accessToken, this,
                      [this, generation](const AzureReply<AuthenticatedUser>& reply) {
                        if (generation != loginGeneration_) return;  // logged out meanwhile
                        OnLoginCompleted(reply);
                      });
}

void ServiceAzure::OnLoginCompleted(const AzureReply<AuthenticatedUser>& reply) {
  loginPending_ = false;
  if (reply.failed) {
    // Status 0 or 503 keeps the token for another try, while 401 discards it.
    const bool retry = reply.status == 0 || reply.status >= 500;
    zw::log::Warning("ServiceAzure::OnLoginCompleted, login failed, status " + std::to_string(reply.status) +
                     (retry ? "; trying again in 30 s" : ""));
    if (retry) {
      retryIn_ = kLoginRetrySeconds;
    } else {
      retryToken_.clear();
    }
    return;
  }
  retryToken_.clear();
  // The rows' integrity tag is made over the player's social id; without a
  // social layer that knows it yet, the server's word is taken.
  if (facebookUserId_.empty()) facebookUserId_ = reply.data.facebookId;
  zw::log::Info("ServiceAzure::OnLoginCompleted, logged in as " + reply.data.userId);
  // Comes last, so listeners already find the social id filled in.
  SetIsLoggedIn(true);
}

void ServiceAzure::Logout() {
  ++loginGeneration_;
  loginPending_ = false;
  retryToken_.clear();
  facebookUserId_.clear();
  if (client_ && client_->currentUser()) {
    // The server ends the token too, so that it is worth nothing if it was copied.
    client_->Send("POST", client_->appUrl() + "/.auth/logout", "{}", this, [](const zw::net::HttpResponse& r) {
      if (r.status != 200) zw::log::Warning("ServiceAzure::Logout, the server did not end the login (status " +
                                            std::to_string(r.status) + ")");
    });
  }
  // Follows the logout request, which is sent only while a user is held, and precedes the event.
  if (client_) client_->SetCurrentUser(std::nullopt);
  SetIsLoggedIn(false);
}

ZW_REGISTER_COMPONENT(ServiceAzure);
