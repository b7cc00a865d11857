#pragma once
// One visible row of the leaderboard list: rank, picture, name and score of
// one item. Rows are reused for other items while the list scrolls, so a
// picture or a name that arrives after the row moved on to another player is
// dropped. The picture is hidden until it arrives (a placeholder beneath it
// shows through).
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
  // The row's background, in ownRowColor on the player's own row so that
  // it stands out, else in rowColor (optional).
  zw::Handle<zw::Sprite> mBackground;
  zw::Color rowColor{0.16f, 0.22f, 0.38f, 1};
  zw::Color ownRowColor{0.62f, 0.42f, 0.08f, 1};
  std::string mId;         // the social id the row shows now
  int mItemDataIndex = -1;  // -1 until the row is first filled

  // Fills the row with an item and asks for the player's picture and name.
  void SetItemData(const LeaderboardItemData& itemData, int itemIndex);

  static void Reflect(zw::FieldBuilder<LeaderboardItem>& f) {
    f.Field("mIcon", &LeaderboardItem::mIcon)
        .Field("mRank", &LeaderboardItem::mRank)
        .Field("mName", &LeaderboardItem::mName)
        .Field("mScore", &LeaderboardItem::mScore)
        .Field("mBackground", &LeaderboardItem::mBackground)
        .Field("rowColor", &LeaderboardItem::rowColor)
        .Field("ownRowColor", &LeaderboardItem::ownRowColor);
  }
};
