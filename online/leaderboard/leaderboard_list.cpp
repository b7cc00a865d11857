/*
 * Connects the data source to the recycling list view. onDataChanged sets the view's item count,
 * and the view fetches its rows through OnGetItemByIndex, which fills each from the source's item
 * of the same index. The source is looked up once and kept in a handle, then looked up again if it
 * has gone.
 */
#include "online/leaderboard/leaderboard_list.h"

#include "engine/game_object.h"
#include "online/leaderboard/leaderboard_data_source_mgr.h"
#include "online/leaderboard/leaderboard_item.h"

void LeaderboardList::Awake() {
  if (!listView.Get()) listView = gameObject().GetComponent<zw::ListView>();
}

LeaderboardDataSourceMgr* LeaderboardList::Source() {
  if (LeaderboardDataSourceMgr* s = source_.Get()) return s;
  LeaderboardDataSourceMgr* s = LeaderboardDataSourceMgr::For(gameObject());
  source_ = s;
  return s;
}

void LeaderboardList::Start() {
  started = true;
  RegisterCallBacks();
  if (zw::ListView* view = listView.Get())
    view->Begin(0, [self = zw::Handle<LeaderboardList>(this)](zw::ListView& v, int index) -> zw::GameObject* {
      LeaderboardList* list = self.Get();
      return list ? list->OnGetItemByIndex(v, index) : nullptr;
    });
}

void LeaderboardList::OnEnable() {
  RegisterCallBacks();
  // Until Start has called Begin, the view has no provider from here, so its count is left alone.
  if (!started) return;
  if (zw::ListView* view = listView.Get()) view->SetItemCount(0, true);
}

void LeaderboardList::OnDisable() { UnRegisterCallBacks(); }
void LeaderboardList::OnDestroy() { UnRegisterCallBacks(); }

void LeaderboardList::RegisterCallBacks() {
  if (registered) return;
  LeaderboardDataSourceMgr* source = Source();
  if (!source) return;
  subscriptions_.Listen(source, source->onDataChanged, this, &LeaderboardList::OnDataChanged);
  registered = true;
}

void LeaderboardList::UnRegisterCallBacks() {
  subscriptions_.Clear();
  registered = false;
}

void LeaderboardList::OnDataChanged() {
  zw::ListView* view = listView.Get();
  LeaderboardDataSourceMgr* source = Source();
  if (!view || !source) return;
  // Read before SetItemCount replaces it. A view that already had items may show rows filled from
  // the old data, and these are refilled even if the count stays the same.
  const int previous = view->itemCount();
  const int count = source->TotalItemCount();
  view->SetItemCount(count, true);
  if (previous > 0) view->RefreshShownRows();
  // The offset centres the row: a viewport 550 wide gives (550 - 110) * 0.5 = 220 on either side.
  if (count > 0 && source->CurrentUserIndex() >= 0)
    view->ScrollToIndex(source->CurrentUserIndex(), (view->ViewportWidth() - kItemWidth) * 0.5f);
}

zw::GameObject* LeaderboardList::OnGetItemByIndex(zw::ListView& view, int index) {
  LeaderboardDataSourceMgr* source = Source();
  // The index is checked before CreateRow, so no row is created for an item that does not exist.
  if (!source || index < 0 || index >= source->TotalItemCount()) return nullptr;
  const LeaderboardItemData* item = source->GetItemDataByIndex(index);
  if (!item) return nullptr;
  zw::GameObject* row = view.CreateRow();
  if (!row) return nullptr;
  if (!view.RowSetUp(*row)) view.MarkRowSetUp(*row);
  if (LeaderboardItem* cell = row->GetComponent<LeaderboardItem>()) cell->SetItemData(*item, index);
  return row;
}

ZW_REGISTER_COMPONENT(LeaderboardList);
