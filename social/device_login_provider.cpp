/*
 * Runs the device-code login as a small state machine. A login request brings a code, Update then
 * polls the service at intervals, and the phase ends as logged in or failed. Replies arrive later
 * through callbacks, so each request remembers the generation it was made in; whatever ends or
 * replaces a login raises generation_, and replies from before that are dropped. onChange is
 * called when a token is gained or given up, while failures and cancellations are seen only by
 * reading the phase.
 */
#include "social/device_login_provider.h"

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "social/http_status_name.h"
#include "social/player_facebook.h"

namespace {

// Pending, SlowDown and Unreachable keep the login waiting; the other three end it.
enum class PollAnswer { Pending, SlowDown, Expired, Declined, Unreachable, Refused };

// What a failed status poll says, from the Graph error's subcode or an
// OAuth-style error name.
PollAnswer Classify(const FBResponse<FBDeviceLoginStatusDataModel>& r) {
  // Tested before the body is read: a 503 counts as an outage whatever its text says, so it cannot
  // end the login.
  if (r.StatusCode == 0 || r.StatusCode >= 500) return PollAnswer::Unreachable;
  if (auto e = GraphError(r.Content)) {
    if (e->error_subcode == DeviceLoginProvider::kPendingSubcode) return PollAnswer::Pending;
    if (e->error_subcode == DeviceLoginProvider::kSlowDownSubcode) return PollAnswer::SlowDown;
    if (e->error_subcode == DeviceLoginProvider::kExpiredSubcode) return PollAnswer::Expired;
    if (e->error_subcode == DeviceLoginProvider::kDeclinedSubcode) return PollAnswer::Declined;
  }
  // Parsing is done without exceptions. Text that is not JSON gives a value that is no object, and
  // so ends as Refused.
  const nlohmann::json j = nlohmann::json::parse(r.Content, nullptr, false);
  if (j.is_object()) {
    auto it = j.find("error");
    if (it != j.end() && it->is_string()) {
      const std::string name = it->get<std::string>();
      if (name == "authorization_pending") return PollAnswer::Pending;
      if (name == "slow_down") return PollAnswer::SlowDown;
      if (name == "expired_token") return PollAnswer::Expired;
      if (name == "access_denied") return PollAnswer::Declined;
    }
  }
  return PollAnswer::Refused;
}

}  // namespace

DeviceLoginProvider::DeviceLoginProvider(PlayerFacebook* owner) : owner_(owner) {}
DeviceLoginProvider::~DeviceLoginProvider() = default;

std::optional<std::string> DeviceLoginProvider::AccessToken() const {
  if (phase_ != Phase::LoggedIn || token_.empty()) return std::nullopt;
  return token_;
}

void DeviceLoginProvider::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                                   const GraphParameters& parameters) {
  // A second press during a login, or while logged in, does nothing. After a failure a new attempt
  // may start at once.
  if (InProgress() || phase_ == Phase::LoggedIn) return;
  if (owner_->graphUrl.empty()) {
    Fail("Connecting is not set up in this copy of the game.");
    return;
  }
  if (owner_->facebookApiId.empty() || owner_->clientToken.empty()) {
    Fail("Connecting is not set up in this copy of the game: the app id or client token is missing.");
    return;
  }
  ++generation_;
  ClearCode();
  error_.clear();
  phase_ = Phase::Requesting;
  const uint64_t generation = generation_;
  std::weak_ptr<int> alive = alive_;
  // Set before the request goes out, so that the reply finds its receiver. The alive test must
  // come first, because comparing generation_ reads a member of this object, which may be gone by
  // then.
  owner_->onDeviceLoginReply = [this, alive, generation](const FBResponse<FBDeviceLoginDataModel>& r) {
    if (alive.expired() || generation != generation_) return;
    OnCode(r);
  };
  owner_->DeviceLogin(parameters);
}

void DeviceLoginProvider::OnCode(const FBResponse<FBDeviceLoginDataModel>& r) {
  if (phase_ != Phase::Requesting) return;
  if (r.IsError) {
    if (r.StatusCode == 0) {
      Fail("The login service could not be reached. Check the connection and try again.");
    } else {
      Fail("The login service turned the request down (" + HttpStatusName(r.StatusCode) + "). Try again later.");
    }
    return;
  }
  if (r.Data.code.empty() || r.Data.user_code.empty() || r.Data.verification_uri.empty()) {
    Fail("The login service sent an incomplete answer. Try again later.");
    return;
  }
  code_ = r.Data.code;
  userCode_ = r.Data.user_code;
  verificationUri_ = r.Data.verification_uri;
  // A missing interval falls back to the default. A missing or negative lifetime counts as 0, so
  // the code expires at the next Update. The first poll waits a full interval, as the player has
  // yet to enter the code.
  interval_ = r.Data.interval > 0 ? r.Data.interval : kDefaultInterval;
  const Clock::time_point now = Clock::now();
  expiresAt_ = now + std::chrono::seconds(r.Data.expires_in > 0 ? r.Data.expires_in : 0);
  nextPoll_ = now + std::chrono::seconds(interval_);
  polls_ = 0;
  pollPending_ = false;
  phase_ = Phase::Waiting;
}

float DeviceLoginProvider::secondsLeft() const {
  if (phase_ != Phase::Waiting) return 0;
  return std::max(0.f, std::chrono::duration<float>(expiresAt_ - Clock::now()).count());
}

void DeviceLoginProvider::Update(float) {
  if (phase_ != Phase::Waiting) return;
  const Clock::time_point now = Clock::now();
  // Expiry is judged by the local clock and before polling, so the wait ends even if the service
  // never answers.
  if (now >= expiresAt_) {
    Fail("The code has expired. Press Connect to get a new one.");
    return;
  }
  // One poll at a time: a slow reply delays the next request instead of letting requests pile up.
  if (now >= nextPoll_ && !pollPending_) Poll();
}

void DeviceLoginProvider::Poll() {
  pollPending_ = true;
  ++polls_;
  const uint64_t generation = generation_;
  std::weak_ptr<int> alive = alive_;
  const GraphParameters parameters = {{"code", code_}};
  // There is no user token yet, so the call identifies the app instead, with its id and client
  // token joined by a bar.
  owner_->FBApi<FBDeviceLoginStatusDataModel>(
      "/device/login_status", "POST", &parameters,
      [this, alive, generation](const FBResponse<FBDeviceLoginStatusDataModel>& r) {
        if (alive.expired() || generation != generation_) return;
        OnPoll(r);
      },
      owner_->facebookApiId + "|" + owner_->clientToken);
}

void DeviceLoginProvider::OnPoll(const FBResponse<FBDeviceLoginStatusDataModel>& r) {
  pollPending_ = false;
  if (phase_ != Phase::Waiting) return;
  // Counted from the reply, not the request: with an interval of 5 seconds and a reply after 2,
  // requests go out 7 seconds apart.
  nextPoll_ = Clock::now() + std::chrono::seconds(interval_);
  if (!r.IsError && !r.Data.access_token.empty()) {
    zw::log::Info("DeviceLoginProvider: the player confirmed the login");
    token_ = r.Data.access_token;
    ClearCode();
    phase_ = Phase::LoggedIn;
    // Called last, so that a listener asking for AccessToken already gets the new token.
    if (onChange) onChange();
    return;
  }
  if (!r.IsError) {
    Fail("The login service sent an incomplete answer. Try again later.");
    return;
  }
  switch (Classify(r)) {
    case PollAnswer::Pending:
      return;
    case PollAnswer::SlowDown:
      // The longer interval lasts for the rest of this login, and each further such reply adds to
      // it. nextPoll_ is set again because the value from above used the shorter one.
      interval_ += kSlowDownSeconds;
      nextPoll_ = Clock::now() + std::chrono::seconds(interval_);
      return;
    case PollAnswer::Unreachable:
      zw::log::Warning("DeviceLoginProvider: status poll failed (" + HttpStatusName(r.StatusCode) +
                       "); trying again at the next poll");
      return;
    case PollAnswer::Expired:
      Fail("The code has expired. Press Connect to get a new one.");
      return;
    case PollAnswer::Declined:
      Fail("The login was declined on the other device.");
      return;
    case PollAnswer::Refused:
      Fail("The login service turned the login down (" + HttpStatusName(r.StatusCode) + "). Try again later.");
      return;
  }
}

// Raising the generation makes replies still on their way count for nothing, so a late
// confirmation cannot turn a failed login into a successful one.
void DeviceLoginProvider::Fail(std::string sentence) {
  zw::log::Warning("DeviceLoginProvider: " + sentence);
  ++generation_;
  ClearCode();
  error_ = std::move(sentence);
  phase_ = Phase::Failed;
}

void DeviceLoginProvider::ClearCode() {
  code_.clear();
  userCode_.clear();
  verificationUri_.clear();
  expiresAt_ = {};
  // A poll whose reply is dropped never reaches OnPoll to reset this, and a flag left set would
  // keep the next login from polling.
  pollPending_ = false;
}

void DeviceLoginProvider::Cancel() {
  // Also dismisses a failure, which is how the page's Close button works. An existing login is not
  // touched; ending that is LogOut's part.
  if (!InProgress() && phase_ != Phase::Failed) return;
  if (InProgress()) zw::log::Info("DeviceLoginProvider: the login was cancelled");
  ++generation_;
  ClearCode();
  error_.clear();
  phase_ = Phase::Idle;
}

void DeviceLoginProvider::LogOut(bool uninstall) {
  const bool was = phase_ == Phase::LoggedIn;
  // Sent while token_ still holds the token. The reply is only logged and its callback captures
  // nothing, so the local logout does not wait for it and the provider may be gone when it comes.
  if (was && !token_.empty()) {
    // The login ends on the server too: a copied token is then worth nothing.
    owner_->FBApi<FBSuccessDataModel>(
        "/me/permissions", "DELETE", nullptr,
        [](const FBResponse<FBSuccessDataModel>& r) {
          if (r.IsError)
            zw::log::Warning("DeviceLoginProvider: the login service did not end the login (" +
                             HttpStatusName(r.StatusCode) + ")");
        },
        token_);
  }
  ++generation_;
  ClearCode();
  token_.clear();
  error_.clear();
  phase_ = Phase::Idle;
  // Told only when a login really ended, and after the state is cleared, so listeners see no
  // token.
  if (was && onChange) onChange();
}

// Takes the token as given and goes straight to logged in, without asking the service. A login
// under way is dropped, and an empty token changes nothing.
void DeviceLoginProvider::TestToken(const std::string& accessToken) {
  if (accessToken.empty()) return;
  ++generation_;
  ClearCode();
  token_ = accessToken;
  error_.clear();
  phase_ = Phase::LoggedIn;
  if (onChange) onChange();
}

void DeviceLoginProvider::AppRequest(const std::string& message, const std::string& title) {
  zw::log::Info("DeviceLoginProvider::AppRequest, no invitation dialog on this device");
  // Kept until the panel's Update shows it and clears it.
  notice_ = "Invitations are sent from the social network's own app: this device has no invitation dialog.";
}
