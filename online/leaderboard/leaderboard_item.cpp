/*
 * Fills a row in two steps: rank, score and background at once, picture and name when
 * SocialIdentity answers. The id stored in mId ties the steps together, since each answer is
 * compared with it before it may touch the row.
 */
#include "online/leaderboard/leaderboard_item.h"

#include <memory>

#include "engine/log.h"
#include "online/social_identity.h"

void LeaderboardItem::SetItemData(const LeaderboardItemData& itemData, int itemIndex) {
  mItemDataIndex = itemIndex;
  mId = itemData.mFacebookId;
  if (zw::Label* rank = mRank.Get()) rank->SetText(std::to_string(itemData.mRank));
  if (zw::Label* score = mScore.Get()) score->SetText(std::to_string(itemData.mHighScore));
  // A reused row would otherwise go on showing the previous player's picture and name until the
  // answers come, or for good if they come back null.
  if (zw::Sprite* icon = mIcon.Get()) {
    icon->SetTexture(nullptr);
    icon->SetEnabled(false);
  }
  if (zw::Label* name = mName.Get()) name->SetText("");

  SocialIdentity* identity = SocialIdentity::Instance();
  if (zw::Sprite* back = mBackground.Get())
    back->color = identity && !mId.empty() && mId == identity->UserId() ? ownRowColor : rowColor;
  if (!identity) return;
  // The callbacks hold a handle instead of this, so an answer for a destroyed row ends quietly. If
  // the row went from player A to B meanwhile, asked is still A while mId is B, and A's picture is
  // dropped.
  const zw::Handle<LeaderboardItem> self(this);
  const std::string asked = itemData.mFacebookId;
  identity->GetPicture(asked, [self, asked](std::shared_ptr<const zw::Texture> picture) {
    LeaderboardItem* row = self.Get();
    if (!row) return;  // the row is gone
    if (picture && row->mId == asked) {
      if (zw::Sprite* icon = row->mIcon.Get()) {
        icon->SetTexture(std::move(picture));
        icon->SetEnabled(true);
      }
    } else if (!picture) {
      zw::log::Warning("LeaderboardItem::SetItemData: sprite == null");
    } else {
      zw::log::Info("LeaderboardItem::SetItemData: mId != itemData.mFacebookId, for sprite");
    }
  });
  identity->GetName(asked, [self, asked](const std::string* text) {
    LeaderboardItem* row = self.Get();
    if (!row) return;
    if (!text) {
      zw::log::Warning("LeaderboardItem::SetItemData: text == null");
    } else if (row->mId == asked) {
      if (zw::Label* name = row->mName.Get()) name->SetText(*text);
    } else {
      zw::log::Info("LeaderboardItem::SetItemData: mId != itemData.mFacebookId, for text");
    }
  });
}

ZW_REGISTER_COMPONENT(LeaderboardItem);
