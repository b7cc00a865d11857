#pragma once
// Shows either the leaderboard panel or the local high score, and the social
// buttons that go with them:
//   leaderboardScrollView    when the leaderboard has items
//   highscoreLabel           when it has none
//   connectButton            no items, not a TV box, and no social login
//   inviteButton             with a social login
//   globalLeaderboardButton  items, the current level is open, and no level
//                            is loading
// The choice is made at start, at every enabling, and on the frame after the
// items, the social login or a level's loading changed.
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/registry.h"
#include "engine/subscriptions.h"

class LeaderboardDataSourceMgr;

class LeaderboardVsHighscoreEnable : public zw::Component {
 public:
  zw::Handle<zw::GameObject> highscoreLabel;  // required
  zw::Handle<zw::GameObject> connectButton;
  zw::Handle<zw::GameObject> globalLeaderboardButton;
  zw::Handle<zw::GameObject> inviteButton;
  zw::Handle<zw::GameObject> leaderboardScrollView;

  bool started = false;
  bool registered = false;
  bool refreshState = false;
  bool lastLevelLoading = false;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  void RegisterCallBacks();
  void UnRegisterCallBacks();
  void SetState();
  void OnDataChanged() { refreshState = true; }
  void OnLoginChange() { refreshState = true; }
  void OnLevelLoadProgress(float progress);

  static void Reflect(zw::FieldBuilder<LeaderboardVsHighscoreEnable>& f) {
    f.Field("highscoreLabel", &LeaderboardVsHighscoreEnable::highscoreLabel)
        .Field("connectButton", &LeaderboardVsHighscoreEnable::connectButton)
        .Field("globalLeaderboardButton", &LeaderboardVsHighscoreEnable::globalLeaderboardButton)
        .Field("inviteButton", &LeaderboardVsHighscoreEnable::inviteButton)
        .Field("leaderboardScrollView", &LeaderboardVsHighscoreEnable::leaderboardScrollView);
  }

 private:
  LeaderboardDataSourceMgr* Source();

  zw::Handle<LeaderboardDataSourceMgr> source_;
  zw::Subscriptions subscriptions_;
};
