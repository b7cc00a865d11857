#pragma once
// Drives a recycling list view with the leaderboard's items: every rebuild
// of the data source resets the list to the new count and scrolls the
// player's own row to the middle of the viewport.
//
// It belongs on an object that stays shown (the leaderboard panel), with the
// list view on the object the visibility switcher hides while there are no
// items: the items then reach the list while it is hidden, and it shows them
// when it appears.
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"
#include "engine/subscriptions.h"
#include "engine/ui/list_view.h"

class LeaderboardDataSourceMgr;

class LeaderboardList : public zw::Component {
 public:
  // The list view it drives (the one on the same object when unset).
  zw::Handle<zw::ListView> listView;
  bool started = false;
  bool registered = false;

  // The width of one row: the player's row starts (viewport width - this) / 2
  // into the viewport, which centres it.
  static constexpr float kItemWidth = 110;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void RegisterCallBacks();
  void UnRegisterCallBacks();
  void OnDataChanged();
  // The list view's item provider.
  zw::GameObject* OnGetItemByIndex(zw::ListView& view, int index);

  static void Reflect(zw::FieldBuilder<LeaderboardList>& f) { f.Field("listView", &LeaderboardList::listView); }

 private:
  LeaderboardDataSourceMgr* Source();

  zw::Handle<LeaderboardDataSourceMgr> source_;
  zw::Subscriptions subscriptions_;
};
