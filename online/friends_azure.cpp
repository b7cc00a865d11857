/*
 * Keeps the friends list up to date with two chained requests driven from Update. A wanted post is
 * sent once the player is logged in; its successful reply asks for the read, and the read fills
 * friends_ and raises onFriendsRefreshed. Each request has a flag that says it is wanted and a
 * pending timer that holds back the next one while an earlier one may still be open. A logout
 * resets all of this, and a change to a non-playing state asks for a new post when the last reply
 * is too old.
 */
#include "online/friends_azure.h"

#include "engine/analytics.h"
#include "engine/log.h"
#include "engine/manager_ref.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "engine/world.h"
#include "online/azure_table.h"
#include "online/service_azure.h"

zw::Handle<FriendsAzure> FriendsAzure::instance_;

FriendsAzure* FriendsAzure::Instance() { return zw::FindCached(instance_); }

const FriendDataModel* FriendsAzure::GetFriendByIndex(int index) const {
  if (index < 0 || index >= FriendsCount()) return nullptr;
  return &friends_[static_cast<size_t>(index)];
}

void FriendsAzure::Awake() {
  if (!instance_.Get()) instance_ = this;
  Reset();
}
void FriendsAzure::Start() { RegisterCallBacks(); }
void FriendsAzure::OnEnable() { RegisterCallBacks(); }
void FriendsAzure::OnDisable() { UnRegisterCallBacks(); }
void FriendsAzure::OnDestroy() { UnRegisterCallBacks(); }

// Start and OnEnable both come here: if either manager is missing nothing is marked, so a later
// call can try again, and registered_ stops a second subscription.
void FriendsAzure::RegisterCallBacks() {
  if (registered_) return;
  PlayerState* state = PlayerState::Instance();
  ServiceAzure* service = ServiceAzure::Instance();
  if (!state || !service) return;
  registered_ = true;
  subscriptions_.Listen(state, state->onStateChange, this, &FriendsAzure::OnStateChange);
  subscriptions_.Listen(service, service->onLoginChange, this, &FriendsAzure::OnLoginChange);
}

void FriendsAzure::UnRegisterCallBacks() {
  if (!registered_) return;
  registered_ = false;
  subscriptions_.Clear();
}

// Also requires a client, so callers may use Client() after a true result.
bool FriendsAzure::IsLoggedIn() const {
  ServiceAzure* service = ServiceAzure::Instance();
  return service && service->IsLoggedIn() && service->Client();
}

// The post is left wanted with its timer at 0, so the first Update after a login sends it.
void FriendsAzure::Reset() {
  refreshFriends_ = false;
  refreshFriendsPending_ = 0;
  postRefreshFriends_ = true;
  postRefreshFriendsPending_ = 0;
  postRefreshFriendsTimeSince_ = 0;
  friends_ = {};
}

void FriendsAzure::Update() {
  const float dt = zw::Time::Get().deltaTime();
  if (postRefreshFriends_ && IsLoggedIn()) {
    if (postRefreshFriendsPending_ <= 0) {
      postRefreshFriends_ = false;
      PostRefreshFriends();
    } else {
      // Counted down only while another post is wanted, so one asked for during an open call waits
      // until the reply clears the timer or the rest of it runs out.
      postRefreshFriendsPending_ -= dt;
    }
  } else {
    // The age also grows while logged out, and stands still while a wanted post waits out its
    // timer.
    postRefreshFriendsTimeSince_ += dt;
  }
  if (refreshFriends_) {
    if (refreshFriendsPending_ <= 0) {
      refreshFriends_ = false;
      RefreshFriends();
    } else {
      refreshFriendsPending_ -= dt;
    }
  }
}

void FriendsAzure::PostRefreshFriends() {
  ServiceAzure* service = ServiceAzure::Instance();
  if (!service || !service->Client()) return;
  RefreshFriendsDataModel body{.globalLeaderboard = zw::Prefs::Get().GetInt(kShowGlobalLeaderboardKey, 0) > 0};
  postRefreshFriendsPending_ = kPending;
  service->Client()->InvokeApiAsync<RefreshFriendsDataModel, Message>(
      "RefreshFriends", body, this, [this](const AzureReply<Message>& r) { OnPostRefreshFriendsCompleted(r); });
}

void FriendsAzure::OnPostRefreshFriendsCompleted(const AzureReply<Message>& reply) {
  // The player may have logged out while the call was open; the reply is then dropped.
  if (!IsLoggedIn()) {
    zw::log::Info("OnPostRefreshFriendsCompleted: not logged in, returning ...");
    return;
  }
  // Reset before the failure check, so a failed call also starts a new kStaleAfter period.
  postRefreshFriendsTimeSince_ = 0;
  if (reply.failed) {
    zw::log::Info("OnPostRefreshFriendsCompleted Error Status:" + std::to_string(reply.status) +
                  " Url: " + reply.url);
    return;
  }
  zw::log::Info("OnPostRefreshFriendsCompleted data: " + reply.body);
  zw::log::Info("Result: " + ToString(reply.data));
  zw::Analytics::Get().CustomEvent("Azure.PostRefreshFriendsCompleted:",
                                   {{"Delay", kPending - postRefreshFriendsPending_}});
  postRefreshFriendsPending_ = 0;
  refreshFriends_ = true;
}

void FriendsAzure::RefreshFriends() {
  ServiceAzure* service = ServiceAzure::Instance();
  if (!IsLoggedIn() || !service) {
    zw::log::Info("RefreshFriends: not logged in, returning ...");
    return;
  }
  if (!table_) table_ = service->Client()->GetTable("Friends");
  // The old rows go before the read starts, so the count is 0 until it succeeds, and stays 0 if it
  // fails.
  friends_ = {};
  refreshFriendsPending_ = kPending;
  TableQuery query{.orderBy = {{"facebookFriendId", true}}, .select = "facebookId,facebookFriendId,facebookFriendName"};
  table_->ReadAsync<FriendDataModel>(query, this,
                                     [this](const AzureReply<std::vector<FriendDataModel>>& r) { OnReadCompleted(r); });
}

void FriendsAzure::OnReadCompleted(const AzureReply<std::vector<FriendDataModel>>& reply) {
  if (!IsLoggedIn()) {
    zw::log::Info("OnReadCompleted: not logged in, returning ...");
    return;
  }
  if (reply.failed) {
    zw::log::Warning("Read Error Status:" + std::to_string(reply.status) + " Url: " + reply.url);
    return;
  }
  zw::log::Info("OnReadCompleted: " + reply.url + " data: " + reply.body);
  friends_ = reply.data;
  zw::Analytics::Get().CustomEvent("Azure.Friends", {{"FriendsCount", int32_t{FriendsCount()}}});
  zw::Analytics::Get().CustomEvent("Azure.RefreshFriendsCompleted:", {{"Delay", kPending - refreshFriendsPending_}});
  refreshFriendsPending_ = 0;
  onFriendsRefreshed.Raise();
}

void FriendsAzure::OnStateChange(PlayerState::PlayerStates state) {
  if (state != PlayerState::PlayerStates::Playing && postRefreshFriendsTimeSince_ > kStaleAfter)
    postRefreshFriends_ = true;
}

void FriendsAzure::OnLoginChange() {
  // A login needs no work here, since Reset already left the post wanted.
  if (IsLoggedIn()) return;
  Reset();
}

ZW_REGISTER_COMPONENT(FriendsAzure);
