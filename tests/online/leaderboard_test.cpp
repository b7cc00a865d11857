// The leaderboard views over a table filled by hand and a social identity
// whose names and pictures arrive when the test says: ranks after the
// minimum winning score, the player's own row centred, late pictures and
// names of recycled rows dropped, what is shown when, and the
// everyone / friends-only switch.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/player_config.h"
#include "engine/log.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/list_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_root.h"
#include "online/friends_azure.h"
#include "online/highscores_azure.h"
#include "online/leaderboard/leaderboard_data_source_mgr.h"
#include "online/leaderboard/leaderboard_item.h"
#include "online/leaderboard/leaderboard_list.h"
#include "online/leaderboard/leaderboard_vs_highscore_enable.h"
#include "online/leaderboard/on_click_toggle_global_scores.h"
#include "online/service_azure.h"
#include "online/social_identity.h"
#include "support/game_fixture.h"

namespace {

// Answers names and pictures only when Deliver says so, like a download.
class FakeIdentity : public SocialIdentity {
 public:
  bool loggedIn = false;
  std::string userId;
  bool IsLoggedIn() const override { return loggedIn; }
  std::string UserId() const override { return userId; }
  void GetPicture(const std::string& id, PictureCallback callback) override {
    pictures.push_back({id, std::move(callback)});
  }
  void GetName(const std::string& id, NameCallback callback) override { names.push_back({id, std::move(callback)}); }

  // Answers the oldest outstanding question about id (a null answer: none).
  void DeliverPicture(const std::string& id, std::shared_ptr<const zw::Texture> picture) {
    for (auto it = pictures.begin(); it != pictures.end(); ++it)
      if (it->first == id) {
        auto cb = std::move(it->second);
        pictures.erase(it);
        cb(std::move(picture));
        return;
      }
    ADD_FAILURE() << "no picture asked for " << id;
  }
  void DeliverName(const std::string& id, const std::string* name) {
    for (auto it = names.begin(); it != names.end(); ++it)
      if (it->first == id) {
        auto cb = std::move(it->second);
        names.erase(it);
        cb(name);
        return;
      }
    ADD_FAILURE() << "no name asked for " << id;
  }

  std::vector<std::pair<std::string, PictureCallback>> pictures;
  std::vector<std::pair<std::string, NameCallback>> names;
};

std::shared_ptr<const zw::Texture> Picture() { return std::make_shared<zw::Texture>(); }

class LeaderboardTest : public zw_test::GameTest {
 protected:
  // Scene 1, level 1 with a max score of 1000 (minimum winning score 500);
  // the backend managers without a backend, the social identity, and a
  // leaderboard panel: a 330-wide horizontal list of 110-wide rows.
  void Build(bool tv = false) {
    zw::EngineDef cfg = zw_test::HeadlessConfig();
    cfg.skipModules = {"render", "audio", "physics"};
    cfg.androidTV = tv;
    engine_ = std::make_unique<zw::Engine>(cfg);
    AddManagers(1);
    AddLevelRoots(2);
    AddScoring();
    SetMax(1, 1, 1000);
    AddManager<PlayerConfig>("Config");
    zw::GameObject* online = Inactive("Online");
    service_ = online->AddComponent<ServiceAzure>();
    table_ = online->AddComponent<HighscoresAzure>();
    friends_ = online->AddComponent<FriendsAzure>();
    identity_ = online->AddComponent<FakeIdentity>();
    online->SetActive(true);
    level_->SetLevel(1);

    zw::GameObject* ui = Inactive("UI");
    ui->AddComponent<zw::UIRoot>();
    panel_ = Inactive("Panel", ui);
    source_ = panel_->AddComponent<LeaderboardDataSourceMgr>();
    switcher_ = panel_->AddComponent<LeaderboardVsHighscoreEnable>();
    highscore_ = Child("High Score", panel_);
    connect_ = Child("Connect", panel_);
    invite_ = Child("Invite", panel_);
    board_ = Child("Board", panel_);
    zw::GameObject* listObject = Child("List", board_);
    view_ = listObject->AddComponent<zw::ListView>();
    view_->axis = zw::ListAxis::Horizontal;
    view_->size = {330, 200};
    view_->itemSize = 110;
    // On the panel, which stays shown while the list's own object is hidden.
    list_ = panel_->AddComponent<LeaderboardList>();
    list_->listView = view_;
    zw::GameObject* row = Inactive("Row", listObject);
    row->AddComponent<zw::Widget>();
    LeaderboardItem* item = row->AddComponent<LeaderboardItem>();
    item->mIcon = Child("Picture", row)->AddComponent<zw::Sprite>();
    item->mRank = Child("Rank", row)->AddComponent<zw::Label>();
    item->mName = Child("Name", row)->AddComponent<zw::Label>();
    item->mScore = Child("Score", row)->AddComponent<zw::Label>();
    item->mBackground = row->AddComponent<zw::Sprite>();
    view_->rowTemplate = row;
    zw::GameObject* toggle = Child("Toggle", panel_);
    toggleButton_ = toggle->AddComponent<zw::Button>();
    toggleButton_->playClickSound = false;
    toggleLabel_ = Child("Label", toggle)->AddComponent<zw::Label>();
    toggle_ = toggle->AddComponent<OnClickToggleGlobalScores>();
    switcher_->highscoreLabel = highscore_;
    switcher_->connectButton = connect_;
    switcher_->inviteButton = invite_;
    switcher_->leaderboardScrollView = board_;
    switcher_->globalLeaderboardButton = toggle;
    ui->SetActive(true);
    panel_->SetActive(true);
    RunFrames(2);
  }
  zw::GameObject* Child(const std::string& name, zw::GameObject* parent) {
    zw::ObjectDef def;
    def.name = name;
    def.parent = parent;
    return world().CreateObject(def);
  }

  // A leaderboard read that returned these rows (score, facebookId), best first.
  void Refreshed(const std::vector<std::pair<int, std::string>>& rows) {
    std::vector<HighscoreDataModel> models;
    for (const auto& [score, id] : rows) {
      HighscoreDataModel m;
      m.scene = 1;
      m.level = 1;
      m.score = score;
      m.facebookId = id;
      models.push_back(m);
    }
    table_->SetLeaderboardRows(std::move(models));
    table_->onLeaderboardRefreshed.Raise();
    RunFrames(1);
  }
  // n rows p0 .. p(n-1), scores 10000 down in steps of 10.
  void Players(int n) {
    std::vector<std::pair<int, std::string>> rows;
    for (int i = 0; i < n; ++i) rows.push_back({10000 - 10 * i, "p" + std::to_string(i)});
    Refreshed(rows);
  }
  LeaderboardItem* RowOf(int index) {
    zw::GameObject* row = view_->RowForItem(index);
    return row ? row->GetComponent<LeaderboardItem>() : nullptr;
  }
  std::string Text(const zw::Handle<zw::Label>& l) { return l.Get()->text(); }

  ServiceAzure* service_ = nullptr;
  HighscoresAzure* table_ = nullptr;
  FriendsAzure* friends_ = nullptr;
  FakeIdentity* identity_ = nullptr;
  zw::GameObject* panel_ = nullptr;
  LeaderboardDataSourceMgr* source_ = nullptr;
  LeaderboardVsHighscoreEnable* switcher_ = nullptr;
  zw::GameObject* highscore_ = nullptr;
  zw::GameObject* connect_ = nullptr;
  zw::GameObject* invite_ = nullptr;
  zw::GameObject* board_ = nullptr;
  zw::ListView* view_ = nullptr;
  LeaderboardList* list_ = nullptr;
  zw::Button* toggleButton_ = nullptr;
  zw::Label* toggleLabel_ = nullptr;
  OnClickToggleGlobalScores* toggle_ = nullptr;
};

TEST_F(LeaderboardTest, RowsBelowTheMinimumAreDroppedAndTheFirstOfThePlayersRowsIsTheirs) {
  struct Case {
    const char* what;
    std::string userId;
    std::vector<std::pair<int, std::string>> rows;
    std::vector<std::string> ids;  // the items kept, ranked 1, 2, ...
    int userIndex;
  } cases[] = {
      {"minimum 500", "me", {{900, "a"}, {700, "me"}, {400, "me"}, {300, "b"}}, {"a", "me"}, 1},
      {"the player twice", "me", {{900, "b"}, {800, "me"}, {700, "me"}}, {"b", "me", "me"}, 1},
      {"the player only below the minimum", "me", {{900, "a"}, {700, "b"}, {499, "me"}}, {"a", "b"}, -1},
      {"exactly the minimum", "me", {{500, "me"}}, {"me"}, 0},
      {"no player id names nobody", "", {{900, ""}, {800, "a"}}, {"", "a"}, -1},
  };
  Build();
  for (const Case& c : cases) {
    identity_->userId = c.userId;
    Refreshed(c.rows);
    ASSERT_EQ(source_->TotalItemCount(), static_cast<int>(c.ids.size())) << c.what;
    for (int i = 0; i < source_->TotalItemCount(); ++i) {
      EXPECT_EQ(source_->GetItemDataByIndex(i)->mRank, i + 1) << c.what;
      EXPECT_EQ(source_->GetItemDataByIndex(i)->mFacebookId, c.ids[static_cast<size_t>(i)]) << c.what;
    }
    EXPECT_EQ(source_->CurrentUserIndex(), c.userIndex) << c.what;
  }
  EXPECT_EQ(source_->GetItemDataByIndex(-1), nullptr);
  EXPECT_EQ(source_->GetItemDataByIndex(source_->TotalItemCount()), nullptr);
}

TEST_F(LeaderboardTest, TheListCentresThePlayersRowAndRedrawsOnEveryRebuild) {
  Build();
  identity_->userId = "p10";
  Players(30);
  // (330 - 110) / 2 = 110: the player's row is the middle one of three.
  EXPECT_FLOAT_EQ(view_->scrollPosition(), 10 * 110 - 110);
  ASSERT_NE(RowOf(10), nullptr);
  EXPECT_EQ(Text(RowOf(10)->mRank), "11");
  EXPECT_EQ(Text(RowOf(10)->mScore), "9900");
  EXPECT_EQ(RowOf(10)->mId, "p10");
  EXPECT_EQ(RowOf(10)->mBackground.Get()->color, RowOf(10)->ownRowColor);  // the player's own row stands out
  EXPECT_EQ(RowOf(9)->mBackground.Get()->color, RowOf(9)->rowColor);

  // A new read without the player's row: back at the start, and the rows in
  // view show the new items, not the ones they showed before.
  identity_->userId = "nobody";
  Refreshed({{990, "x"}, {980, "y"}, {970, "z"}, {960, "w"}});
  EXPECT_EQ(view_->scrollPosition(), 0);
  EXPECT_EQ(view_->itemCount(), 4);
  EXPECT_EQ(Text(RowOf(0)->mScore), "990");
  EXPECT_EQ(RowOf(0)->mId, "x");
  EXPECT_EQ(Text(RowOf(2)->mRank), "3");
  EXPECT_LE(view_->rowsCreated(), 4);  // three fit, plus one
}

TEST_F(LeaderboardTest, APictureOrNameArrivingAfterTheRowMovedOnIsDropped) {
  Build();
  Players(30);
  LeaderboardItem* row = RowOf(0);
  ASSERT_NE(row, nullptr);
  zw::Sprite* icon = row->mIcon.Get();
  // Scroll item 0 out of view: its row comes back for another player.
  view_->ScrollToIndex(10, 0);
  ASSERT_NE(row->mId, "p0");
  const std::string nowShown = row->mId;
  zw::LogCapture log;
  identity_->DeliverPicture("p0", Picture());
  identity_->DeliverName("p0", nullptr);
  const std::string late = "Late";
  EXPECT_FALSE(icon->enabled());  // no picture yet for the player shown now
  EXPECT_EQ(log.Count("LeaderboardItem::SetItemData: mId != itemData.mFacebookId, for sprite"), 1);
  EXPECT_EQ(log.Count("LeaderboardItem::SetItemData: text == null"), 1);

  // The answers for the player the row shows now are shown; a late name is dropped too.
  identity_->DeliverName("p1", &late);
  EXPECT_EQ(log.Count("LeaderboardItem::SetItemData: mId != itemData.mFacebookId, for text"), 1);
  const auto picture = Picture();
  identity_->DeliverPicture(nowShown, picture);
  const std::string name = "Zoe";
  identity_->DeliverName(nowShown, &name);
  EXPECT_EQ(icon->mainTexture(), picture);
  EXPECT_TRUE(icon->enabled());
  EXPECT_EQ(Text(row->mName), "Zoe");
  // A row whose picture never comes shows rank and score and logs why.
  identity_->DeliverPicture("p11", nullptr);
  EXPECT_EQ(log.Count("LeaderboardItem::SetItemData: sprite == null"), 1);
  EXPECT_EQ(Text(RowOf(11)->mRank), "12");
}

TEST_F(LeaderboardTest, WhatIsShownFollowsTheItemsTheLoginTheDeviceAndTheLevel) {
  struct Case {
    const char* what;
    bool tv, items, socialLogin, locked, loading;
    bool board, highscore, connect, invite, toggle;
  } cases[] = {
      {"logged out", false, false, false, false, false, false, true, true, false, false},
      {"TV, no items", true, false, false, false, false, false, true, false, false, false},
      {"social login, no items", false, false, true, false, false, false, true, false, true, false},
      {"items", false, true, true, false, false, true, false, false, true, true},
      {"items, TV", true, true, true, false, false, true, false, false, true, true},
      {"items, locked level", false, true, true, true, false, true, false, false, true, false},
      {"items, a level loading", false, true, true, false, true, true, false, false, true, false},
  };
  for (const Case& c : cases) {
    Build(c.tv);
    identity_->loggedIn = c.socialLogin;
    identity_->onLoginChange.Raise();
    if (c.locked) {
      level_->SetLevel(2);  // level 2 is not open yet
      RunFrames(1);
    }
    if (c.items) Players(3);
    if (c.loading) level_->SetLoadingProgress(0.5f);
    RunFrames(1);
    EXPECT_EQ(board_->activeSelf(), c.board) << c.what;
    EXPECT_EQ(highscore_->activeSelf(), c.highscore) << c.what;
    EXPECT_EQ(connect_->activeSelf(), c.connect) << c.what;
    EXPECT_EQ(invite_->activeSelf(), c.invite) << c.what;
    EXPECT_EQ(toggleButton_->gameObject().activeSelf(), c.toggle) << c.what;
    engine_.reset();
  }
}

TEST_F(LeaderboardTest, TheLoginDecidesWhetherTheLeaderboardIsReadOrCleared) {
  Build();
  EXPECT_FALSE(table_->RefreshLeaderboardWanted());
  service_->SetIsLoggedIn(true);
  RunFrames(1);
  EXPECT_TRUE(table_->RefreshLeaderboardWanted());
  Players(5);
  EXPECT_TRUE(board_->activeSelf());
  // Enabling the panel again reads again; logging out empties it.
  table_->SetLeaderboardRows({});
  panel_->SetActive(false);
  panel_->SetActive(true);
  RunFrames(1);
  EXPECT_EQ(view_->itemCount(), 0);  // the list starts empty at every enabling
  service_->SetIsLoggedIn(false);
  RunFrames(1);
  EXPECT_EQ(source_->TotalItemCount(), 0);
  EXPECT_FALSE(board_->activeSelf());
  EXPECT_TRUE(highscore_->activeSelf());
}

TEST_F(LeaderboardTest, TheToggleStaysDisabledUntilItsFriendsRefreshCompletes) {
  Build();
  Players(3);
  RunFrames(1);  // the button appears, and starts
  ASSERT_TRUE(toggleButton_->gameObject().activeSelf());
  zw::Label* label = toggleLabel_;
  EXPECT_EQ(label->text(), "Show everyone");  // no choice stored: friends only
  toggleButton_->Click();
  EXPECT_EQ(prefs().GetInt("ShowGlobalLeaderboard", 0), 1);
  EXPECT_EQ(label->text(), "Show friends only");
  EXPECT_FALSE(toggleButton_->isEnabled);
  EXPECT_TRUE(friends_->postRefreshFriendsWanted());
  toggleButton_->Click();  // the second click: the button is disabled
  EXPECT_EQ(prefs().GetInt("ShowGlobalLeaderboard", 0), 1);

  // Hiding the button abandons the switch: its refresh no longer reads the
  // leaderboard (the stored mode goes with the next friends refresh).
  toggleButton_->gameObject().SetActive(false);
  toggleButton_->gameObject().SetActive(true);
  EXPECT_TRUE(toggleButton_->isEnabled);
  friends_->onFriendsRefreshed.Raise();
  EXPECT_FALSE(table_->RefreshLeaderboardWanted());

  toggleButton_->Click();
  EXPECT_EQ(prefs().GetInt("ShowGlobalLeaderboard", 0), 0);
  EXPECT_EQ(label->text(), "Show everyone");
  EXPECT_FALSE(toggleButton_->isEnabled);
  friends_->onFriendsRefreshed.Raise();
  EXPECT_TRUE(toggleButton_->isEnabled);
  EXPECT_TRUE(table_->RefreshLeaderboardWanted());  // read again in the new mode
}

}  // namespace
