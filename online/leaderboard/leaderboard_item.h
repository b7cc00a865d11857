#pragma once
// One visible row of the leaderboard list: rank, picture, name and score of
// one item. Rows are reused for other items while the list scrolls, so a
// picture or a name that arrives after the row moved on to another player is
// dropped.
#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "online/leaderboard/leaderboard_item_data.h"

class LeaderboardItem : public zw::Component {
 public:
  zw::Handle<zw::Sprite> mIcon;
  zw::Handle<zw::Label> mRank;
  zw::Handle<zw::Label> mName;
  zw::Handle<zw::Label> mScore;
  std::string mId;         // the social id the row shows now
  int mItemDataIndex = -1;  // -1 until the row is first filled

  // Fills the row with an item and asks for the player's picture and name.
  void SetItemData(const LeaderboardItemData& itemData, int itemIndex);

  static void Reflect(zw::FieldBuilder<LeaderboardItem>& f) {
    f.Field("mIcon", &LeaderboardItem::mIcon)
        .Field("mRank", &LeaderboardItem::mRank)
        .Field("mName", &LeaderboardItem::mName)
        .Field("mScore", &LeaderboardItem::mScore);
  }
};
