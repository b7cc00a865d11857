// The recycling list view: rows are reused while scrolling (never more than
// fit plus one), an index scrolls to an offset within the ends, a new count
// resets the scroll, redraws ask the provider again, drags coast, keys and
// the wheel scroll, and rows are clipped to the viewport.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/log.h"
#include "engine/ui/list_view.h"
#include "ui_fixture.h"

namespace zw::test {
namespace {

class ListViewTest : public UiFixture {
 protected:
  // A horizontal list 600 x 200 at the screen's centre (x 340..940), rows
  // 110 long with 10 between them: 600 / 120 = 5 in view.
  void SetUp() override {
    UiFixture::SetUp();
    list = Make<ListView>("List", Anchor::Center, {0, 0}, {600, 200});
    list->axis = ListAxis::Horizontal;
    list->itemSize = 110;
    list->spacing = 10;
    GameObject* templ = Object("Row", &list->gameObject());
    templ->AddComponent<Widget>();
    Make<Label>("Text", Anchor::Stretch, {0, 0}, {0, 0}, templ);
    templ->SetActive(false);
    list->rowTemplate = templ;
  }
  void Start(int count) {
    list->Begin(count, [this](ListView& view, int index) -> GameObject* {
      GameObject* row = view.CreateRow();
      if (!row) return nullptr;
      if (!view.RowSetUp(*row)) {
        view.MarkRowSetUp(*row);
        ++setUps;
      }
      ++calls[index];
      row->GetComponentInChildren<Label>()->SetText(std::to_string(index));
      return row;
    });
  }
  std::string Shown(int index) {
    GameObject* row = list->RowForItem(index);
    return row ? row->GetComponentInChildren<Label>()->text() : "-";
  }
  // Every shown row displays its own item.
  void ExpectRowsMatchItems() {
    for (int i = 0; i < list->itemCount(); ++i)
      if (list->RowForItem(i)) {
        EXPECT_EQ(Shown(i), std::to_string(i));
      }
  }

  ListView* list = nullptr;
  std::map<int, int> calls;
  int setUps = 0;
};

TEST_F(ListViewTest, ScrollingTenThousandItemsReusesAPoolOfRowsThatFitPlusOne) {
  Start(10000);
  Frames();
  EXPECT_EQ(list->rowsShown(), 5);
  EXPECT_FLOAT_EQ(list->ViewportWidth(), 600);
  for (int step = 0; step < 400; ++step) {
    list->ScrollBy(37);  // never a whole row, so most positions show a partial sixth
    Frames();
    ASSERT_LE(list->rowsShown(), 6);
  }
  EXPECT_LE(list->rowsCreated(), 6);
  EXPECT_EQ(setUps, list->rowsCreated());  // each row is set up once, however often it is reused
  ExpectRowsMatchItems();
  // Far along the list the item in view is the one the scroll names.
  list->ScrollToIndex(9000, 0);
  EXPECT_EQ(Shown(9000), "9000");
  EXPECT_EQ(Shown(8999), "-");
  EXPECT_LE(list->rowsCreated(), 6);
}

TEST_F(ListViewTest, ScrollToIndexPutsTheItemAtTheOffsetWithinTheEnds) {
  Start(50);
  struct Case {
    int index;
    float offset;
    float position;  // expected scroll: index * 120 - offset, within 0 .. 50 * 120 - 10 - 600
  } cases[] = {
      {10, (600 - 110) * 0.5f, 1200 - 245},  // centred
      {0, 245, 0},                           // the first item cannot move right of the start
      {1, 0, 120},
      {49, 0, 5390},                         // the last item stops at the end
      {49, 245, 5390},
  };
  for (const Case& c : cases) {
    list->ScrollToIndex(c.index, c.offset);
    EXPECT_FLOAT_EQ(list->scrollPosition(), c.position) << c.index << " at " << c.offset;
    ASSERT_NE(list->RowForItem(c.index), nullptr) << c.index;
    ExpectRowsMatchItems();
  }
  // The row's placement follows: item 10 centred lies at 245 .. 355 of the viewport.
  list->ScrollToIndex(10, 245);
  Frames();
  const UiRect row = list->RowForItem(10)->GetComponent<Widget>()->DesignRect();
  EXPECT_FLOAT_EQ(row.x - list->DesignRect().x, 245);
  EXPECT_FLOAT_EQ(row.w, 110);
  EXPECT_FLOAT_EQ(row.h, 200);
}

TEST_F(ListViewTest, NewCountResetsTheScrollAndRefreshAsksTheProviderAgain) {
  Start(100);
  list->ScrollToIndex(40, 0);
  list->SetItemCount(3);
  EXPECT_EQ(list->scrollPosition(), 0);
  EXPECT_EQ(list->rowsShown(), 3);
  ExpectRowsMatchItems();
  calls.clear();
  list->RefreshShownRows();
  EXPECT_EQ(calls, (std::map<int, int>{{0, 1}, {1, 1}, {2, 1}}));
  list->SetItemCount(0);
  EXPECT_EQ(list->rowsShown(), 0);
  EXPECT_FALSE(list->Interactive());
}

TEST_F(ListViewTest, AProviderWithoutARowLeavesThePlaceEmpty) {
  list->Begin(4, [](ListView& view, int index) -> GameObject* { return index == 2 ? nullptr : view.CreateRow(); });
  EXPECT_EQ(list->rowsShown(), 3);
  EXPECT_EQ(list->RowForItem(2), nullptr);
  // Without a template the provider gets no row, and the list says so once.
  ListView* bare = Make<ListView>("Bare", Anchor::Center, {0, 0}, {600, 200});
  LogCapture log;
  bare->Begin(3, [](ListView& view, int) { return view.CreateRow(); });
  bare->RefreshShownRows();
  EXPECT_EQ(bare->rowsShown(), 0);
  EXPECT_EQ(log.Count("has no row template"), 1);
}

TEST_F(ListViewTest, ADragMovesTheListAndAFlingCoasts) {
  Start(100);
  Frames();
  const Vec2 from{900, 360};
  input->InjectPointerDown(from);
  Frames();
  for (int i = 1; i <= 4; ++i) {
    input->InjectPointerMove(from - Vec2(60.0f * static_cast<float>(i), 0));
    Frames();
  }
  EXPECT_NEAR(list->scrollPosition(), 240, 0.01);
  input->InjectPointerUp(from - Vec2(300, 0));
  Frames();
  const float released = list->scrollPosition();
  EXPECT_GE(released, 300);  // the finger's last move, and the first frame of coasting
  EXPECT_TRUE(list->moving());
  Frames(30);
  EXPECT_GT(list->scrollPosition(), released + 100);  // it kept going after the finger left
  Frames(600);
  EXPECT_FALSE(list->moving());
  ExpectRowsMatchItems();
  // Dragging back past the start stops at the start.
  input->InjectPointerDown({400, 360});
  Frames();
  input->InjectPointerMove({1270, 360});
  Frames();
  input->InjectPointerMove({1275, 360});
  Frames();
  input->InjectPointerUp({1275, 360});
  Frames(60);
  EXPECT_EQ(list->scrollPosition(), 0);
}

TEST_F(ListViewTest, KeysAndTheWheelScrollOneItemAndTheFocusLeavesAtTheEnds) {
  Start(8);  // 8 * 120 - 10 = 950 long: 350 to scroll
  MakeButton("Below", Anchor::Center, {0, 200});
  ui->SetFocus(list);
  Key(zw::Key::Right);
  EXPECT_FLOAT_EQ(list->scrollPosition(), 120);
  EXPECT_EQ(ui->focused(), list);
  Key(zw::Key::Right);
  Key(zw::Key::Right);
  EXPECT_FLOAT_EQ(list->scrollPosition(), 350);
  Key(zw::Key::Right);  // at the end: the focus stays (nothing lies to the right)
  EXPECT_FLOAT_EQ(list->scrollPosition(), 350);
  Key(zw::Key::Down);
  EXPECT_EQ(ui->focused()->gameObject().name(), "Below");

  // The wheel works the list under the pointer; elsewhere nothing moves.
  input->InjectPointerMove({640, 360}, kMousePointerId);
  input->InjectWheel({0, 2});  // away from the player: back towards the start
  Frames();
  EXPECT_FLOAT_EQ(list->scrollPosition(), 110);
  input->InjectPointerMove({100, 100}, kMousePointerId);
  input->InjectWheel({0, -1});
  Frames();
  EXPECT_FLOAT_EQ(list->scrollPosition(), 110);
}

TEST_F(ListViewTest, RowsAreClippedToTheViewport) {
  Start(20);
  list->ScrollBy(55);  // item 0 half out on the left, item 5 partly in on the right
  Frames();
  std::vector<UiSystem::Entry> entries;
  ui->Collect(*root, entries);
  int labels = 0;
  for (const UiSystem::Entry& e : entries) {
    if (e.widget == list) {
      EXPECT_FALSE(e.frame.clipped);
      continue;
    }
    ASSERT_TRUE(e.frame.clipped) << e.widget->gameObject().name();
    EXPECT_EQ(e.frame.clip, list->DesignRect());
    labels += dynamic_cast<Label*>(e.widget) ? 1 : 0;
  }
  EXPECT_EQ(labels, 6);
  // A press in a row's part outside the viewport misses it.
  Button* inRow = MakeButton("InRow", Anchor::Stretch, {0, 0}, {0, 0}, list->RowForItem(0));
  inRow->raycastTarget = true;
  Tap({345, 360});  // inside the viewport, on the visible half of row 0
  Tap({300, 360});  // left of the viewport, where row 0's hidden half lies
  EXPECT_EQ(clicked, (std::vector<std::string>{"InRow"}));
}

}  // namespace
}  // namespace zw::test
