#pragma once
// ListView: a scrolling list over any number of items that keeps only the
// rows in view. Rows are copies of a row template (an inactive object, usually
// a child of the list's object); a row that scrolls out of view goes back to a
// pool and is handed out again for the next item that scrolls in, so a list
// of ten thousand items needs no more rows than fit in the viewport plus one,
// and scrolling creates and frees nothing once the pool is built.
//
// Items come from an item provider, called with the view and an index each
// time an item comes into view (or is redrawn). It takes a row with
// CreateRow(), fills it and returns it; returning nullptr leaves the item's
// place empty. The provider keeps the per-row set-up flag (RowSetUp /
// MarkRowSetUp) to wire a row once, on its first use.
//
// Rows are laid side by side along the axis, itemSize long and spacing
// apart, as long as the viewport is across; the list's rectangle is the
// viewport and clips them. Scrolling: a pointer drag (with inertia after the
// release), the mouse wheel, and the arrow keys or D-pad while the list has
// the focus (one item per press; at either end the focus moves on).
//
//   { "type": "ListView", "anchor": "Stretch", "axis": "Horizontal",
//     "itemSize": 110, "spacing": 6, "rowTemplate": "./Row" }
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/handle.h"
#include "engine/registry.h"
#include "engine/ui/widget.h"

namespace zw {

enum class ListAxis : uint8_t { Horizontal, Vertical };

class ListView : public Widget {
 public:
  using ItemProvider = std::function<GameObject*(ListView& view, int index)>;

  ListView();

  Handle<GameObject> rowTemplate;
  ListAxis axis = ListAxis::Vertical;
  float itemSize = 100;  // a row's length along the axis, design units
  float spacing = 0;     // between rows
  // Share of the fling speed kept after one second of inertia (0: none).
  float inertiaKeep = 0.135f;
  float wheelItems = 1;  // items moved per wheel notch

  // Starts the list with a count and the provider; the scroll starts at 0.
  void Begin(int count, ItemProvider provider);
  // A new count; resetPosition scrolls back to the start. Rows of items that
  // remain in view keep their contents (RefreshShownRows redraws them).
  void SetItemCount(int count, bool resetPosition = true);
  // Asks the provider again for every item in view.
  void RefreshShownRows();
  int itemCount() const { return count_; }

  // The viewport's size in the list's own design units.
  float ViewportWidth() const;
  float ViewportHeight() const;
  // Scrolls so that item index starts offset units after the viewport's
  // start (as far as the ends allow) and stops any inertia.
  void ScrollToIndex(int index, float offset);
  // Scrolls by a distance along the axis (positive: towards later items).
  void ScrollBy(float distance);
  float scrollPosition() const { return position_; }
  float maxScroll() const;
  bool moving() const { return velocity_ != 0; }

  // ---- rows (for the item provider)
  // A free row from the pool, or a new copy of the template when none is
  // free; nullptr (logged once) without a template.
  GameObject* CreateRow();
  bool RowSetUp(const GameObject& row) const;
  void MarkRowSetUp(const GameObject& row);
  // The row showing an item, or nullptr.
  GameObject* RowForItem(int index) const;
  // Rows ever created, and rows showing an item now.
  int rowsCreated() const { return static_cast<int>(rows_.size()); }
  int rowsShown() const;

  // ---- widget
  bool ClipsChildren() const override { return true; }
  bool TakesPointer() const override { return true; }
  bool Interactive() const override { return count_ > 0; }
  void OnPointerPress(Vec2 designPoint) override;
  void OnPointerDrag(Vec2 designPoint, bool inside) override;
  void OnPointerRelease(Vec2 designPoint, bool inside) override;
  void OnPointerCancel() override;
  bool OnNavigate(NavDirection direction) override;
  bool OnWheel(Vec2 notches) override;
  void Update() override;
  void OnDestroy() override;

  static void Reflect(FieldBuilder<ListView>& f);

 private:
  struct Row {
    Handle<GameObject> object;
    Handle<Widget> placer;  // the row object's first widget, which places it
    int index = -1;         // the item shown, -1 when free
    bool setUp = false;
    bool handedOut = false; // given to the provider, not yet returned
  };
  Row* FindRow(const GameObject& row);
  const Row* FindRow(const GameObject& row) const;
  // Frees rows out of view, fills the items in view and places the rows.
  void Layout();
  void Fill(int index);
  void Release(Row& row, bool deactivate);
  float pitch() const { return itemSize + spacing; }
  float ViewportLength() const { return axis == ListAxis::Horizontal ? ViewportWidth() : ViewportHeight(); }
  Vec2 Viewport() const;
  float Along(Vec2 v) const { return axis == ListAxis::Horizontal ? v.x : v.y; }
  void Clamp();
  double Now() const;

  ItemProvider provider_;
  std::vector<Row> rows_;
  int count_ = 0;
  float position_ = 0;
  float velocity_ = 0;  // units per second, while coasting
  bool dragging_ = false;
  Vec2 lastPoint_{0, 0};
  double lastMove_ = 0;    // when the pointer last moved the list
  double lastSample_ = 0;  // when the speed was last measured
  float sampleDistance_ = 0;
  bool warnedNoTemplate_ = false;
  bool inLayout_ = false;
};

}  // namespace zw
