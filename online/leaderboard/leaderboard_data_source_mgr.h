#pragma once
// Turns the leaderboard rows of the high-score table into ranked display
// items and announces every rebuild. Rows below the current level's minimum
// winning score are left out, so ranks count the kept rows only (equal
// scores keep the server's order). The player's own item is the first kept
// row with the player's social id.
//
// While the player is logged in to the backend, every enabling asks for a
// fresh leaderboard read (on the next frame); a logout clears the items.
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/handle.h"
#include "engine/registry.h"
#include "engine/subscriptions.h"
#include "online/leaderboard/leaderboard_item_data.h"

namespace zw {
class GameObject;
}

class LeaderboardDataSourceMgr : public zw::Component {
 public:
  // The live one: the one found first while it lives, else the first live
  // one among the loaded (active) objects; nullptr when there is none.
  static LeaderboardDataSourceMgr* Instance();
  // The data source of the panel an object belongs to: the nearest one on
  // the object or above it, else Instance().
  static LeaderboardDataSourceMgr* For(const zw::GameObject& object);

  // Raised after the items were rebuilt or cleared.
  zw::Event<> onDataChanged;

  int TotalItemCount() const { return static_cast<int>(mItemDataList.size()); }
  // The item, or nullptr when index is below 0 or not below the count.
  const LeaderboardItemData* GetItemDataByIndex(int index) const;
  // Index of the player's own item, or -1.
  int CurrentUserIndex() const { return currentUserIndex_; }

  bool started = false;
  bool registered = false;
  bool refreshLeaderboard = false;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  void RegisterCallBacks();
  void UnRegisterCallBacks();
  // Follows the backend login: asks for a read when logged in, clears the
  // items when not.
  void UpdateState();
  // Rebuilds the items from the table's leaderboard rows.
  void OnLeaderboardRefreshed();

 private:
  std::vector<LeaderboardItemData> mItemDataList;
  int currentUserIndex_ = -1;
  zw::Subscriptions subscriptions_;

  static zw::Handle<LeaderboardDataSourceMgr> instance_;
};
