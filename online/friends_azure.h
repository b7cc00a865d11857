#pragma once
// The logged-in player's friends list as the backend knows it: first the
// custom API "RefreshFriends" rebuilds the player's "Friends" rows and stores
// the leaderboard mode, then the rows are read back and announced.
#include <memory>
#include <vector>

#include "core/player_state.h"
#include "engine/component.h"
#include "engine/event.h"
#include "engine/handle.h"
#include "engine/registry.h"
#include "engine/subscriptions.h"
#include "online/azure_records.h"
#include "online/azure_reply.h"
#include "online/friend_data_model.h"

class AzureTable;
class ServiceAzure;

class FriendsAzure : public zw::Component {
 public:
  // The live one: the one found first while it lives, else the first live
  // one among the loaded objects; nullptr when there is none.
  static FriendsAzure* Instance();

  // Raised after a successful read of the rows.
  zw::Event<> onFriendsRefreshed;

  // Asks for a "RefreshFriends" call (the leaderboard mode changed).
  void RequestPostRefreshFriends() { postRefreshFriends_ = true; }
  int FriendsCount() const { return static_cast<int>(friends_.size()); }
  // Row index, or nullptr when out of range.
  const FriendDataModel* GetFriendByIndex(int index) const;

  static constexpr float kPending = 30;
  static constexpr float kStaleAfter = 3600;  // "RefreshFriends" again on a non-playing state after this
  static inline const char* kShowGlobalLeaderboardKey = "ShowGlobalLeaderboard";

  bool postRefreshFriendsWanted() const { return postRefreshFriends_; }
  bool refreshFriendsWanted() const { return refreshFriends_; }
  float postRefreshFriendsPending() const { return postRefreshFriendsPending_; }
  float postRefreshFriendsTimeSince() const { return postRefreshFriendsTimeSince_; }
  float refreshFriendsPending() const { return refreshFriendsPending_; }

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  void RegisterCallBacks();
  void UnRegisterCallBacks();
  void OnStateChange(PlayerState::PlayerStates state);
  void OnLoginChange();

 private:
  bool IsLoggedIn() const;
  void Reset();
  void PostRefreshFriends();
  void RefreshFriends();
  void OnPostRefreshFriendsCompleted(const AzureReply<Message>& reply);
  void OnReadCompleted(const AzureReply<std::vector<FriendDataModel>>& reply);

  std::shared_ptr<AzureTable> table_;
  std::vector<FriendDataModel> friends_;
  bool postRefreshFriends_ = true;
  float postRefreshFriendsPending_ = 0;
  float postRefreshFriendsTimeSince_ = 0;
  bool refreshFriends_ = false;
  float refreshFriendsPending_ = 0;
  bool registered_ = false;
  zw::Subscriptions subscriptions_;

  static zw::Handle<FriendsAzure> instance_;
};
