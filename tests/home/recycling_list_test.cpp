// The recycling list view: the chain of cells it keeps, in all four flows, as items are
// set, replaced and scrolled by code, by a long jump and by a finger.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "home/ReWriteScroller/basic_kongzhi.h"
#include "home/ReWriteScroller/example_list.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/ui/ui_builder.h"

using namespace ReWriteScroller;

namespace {

// A cell that shows an int and counts how often it was drawn.
class NumberCell : public Behaviour<NumberCell, BasicXibao<int>> {
 public:
  int shown = -1;
  int draws = 0;
  void UpdateContent(const int& item) override {
    shown = item;
    ++draws;
  }
};

class NumberList : public Behaviour<NumberList, BasicKongzhi<int>> {
 public:
  void SetItems(int count) {
    std::vector<int> items;
    for (int i = 0; i < count; ++i) items.push_back(100 + i);
    SetCellData(std::move(items));
  }
  // New items without starting over: the chain is renumbered from its head cell.
  void RefreshItems(int count, int base) {
    cellData.clear();
    for (int i = 0; i < count; ++i) cellData.push_back(base + i);
    ReloadData(false);
  }
  using BasicKongzhi<int>::CellData;
};

struct Flow {
  const char* name;
  Direction direction;
  bool reverse;
};
constexpr Flow kFlows[] = {{"vertical", Direction::Vertical, false},
                           {"vertical reversed", Direction::Vertical, true},
                           {"horizontal", Direction::Horizontal, false},
                           {"horizontal reversed", Direction::Horizontal, true}};

// A 720 x 1280 screen (canvas scale 1) and a 500 x 500 list in its middle: cells of 200
// with gaps of 20 and a padding of 10 on every side, no active padding.
class RecyclingList : public ::testing::Test {
 protected:
  RecyclingList() : engine(std::make_unique<HeadlessBackend>(Vec2{720, 1280})) {
    engine.RegisterScene("Empty", [](Scene&) {});
    Fresh();
  }
  void Fresh() { engine.LoadSceneNow("Empty"); }

  void Build(Flow flow, int items) {
    flow_ = flow;
    GameObject* canvas = UI::NewCanvas("Canvas");
    view = UI::NewScrollView(canvas, "List", UI::Centre({0, 0}, {500, 500}), 0)->gameObject();
    sr = view->GetComponent<ScrollRect>();
    const bool vertical = flow.direction == Direction::Vertical;
    sr->vertical = vertical;
    sr->horizontal = !vertical;
    sr->inertia = false;
    content = sr->content.get();
    content->pivot = {0, 1};
    GameObject* cellTemplate = UI::NewShape(canvas, "Cell", UI::Centre({0, 0}, {200, 200}), {.color = Color::White()})
                                   ->gameObject();
    cellTemplate->AddComponent<NumberCell>();
    cellTemplate->SetActive(false);
    view->SetActive(false);  // configured before it wakes, as a scene builder does
    list = view->AddComponent<NumberList>();
    list->scrollDirection = flow.direction;
    list->scrollReverse = flow.reverse;
    list->cellObject = cellTemplate;
    list->defaultCellSize = 200;
    list->spacing = 20;
    list->contentPadding = {10, 10, 10, 10};
    view->SetActive(true);
    list->SetItems(items);
  }

  // The live cells' item indices, head first.
  std::vector<int> Indices() const {
    std::vector<int> out;
    for (const auto& c : list->cells) out.push_back(c ? c->dataIndex : -999);
    return out;
  }
  NumberCell* CellAt(int i) const {
    auto it = list->cells.begin();
    std::advance(it, i);
    return static_cast<NumberCell*>(it->get());
  }
  // Where a cell lies along the flow, from the content's head side, read from its
  // corners on the screen (so it does not depend on how the list computes edges).
  std::pair<float, float> Span(const BasicXibao<int>& cell) const {
    Vec2 w[4];
    cell.Rect()->GetWorldCorners(w);
    float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
    for (const Vec2& p : w) {
      const Vec2 l = content->ScreenToLocal(p);  // content space: x 0..CW, y -CH..0
      lo[0] = std::min(lo[0], l.x), hi[0] = std::max(hi[0], l.x);
      lo[1] = std::min(lo[1], l.y), hi[1] = std::max(hi[1], l.y);
    }
    const Vec2 cs = content->rect().size();
    auto round = [](float v) { return std::round(v * 100) / 100; };
    if (flow_.direction == Direction::Vertical)
      return flow_.reverse ? std::pair{round(lo[1] + cs.y), round(hi[1] + cs.y)}
                           : std::pair{round(-hi[1]), round(-lo[1])};
    return flow_.reverse ? std::pair{round(cs.x - hi[0]), round(cs.x - lo[0])} : std::pair{round(lo[0]), round(hi[0])};
  }
  // Moves the content so that the window starts `distance` from the content's head,
  // and lets the scroll view report it.
  void ScrollTo(float distance) {
    const Vec2 cs = content->rect().size();
    if (flow_.direction == Direction::Vertical)
      content->anchoredPosition = {0, flow_.reverse ? cs.y - distance : distance};
    else
      content->anchoredPosition = {flow_.reverse ? distance - cs.x : -distance, 0};
    engine.Step();
  }
  // Every cell in the chain follows its predecessor by one item and one gap.
  void ExpectChained() const {
    const BasicXibao<int>* prev = nullptr;
    for (const auto& c : list->cells) {
      ASSERT_TRUE(c);
      if (prev != nullptr) {
        EXPECT_EQ(c->dataIndex, prev->dataIndex + 1);
        EXPECT_FLOAT_EQ(Span(*c).first, Span(*prev).second + 20);
      }
      const bool inRange = c->dataIndex >= 0 && c->dataIndex < static_cast<int>(list->CellData().size());
      EXPECT_EQ(c->gameObject()->activeSelf(), inRange) << "cell of item " << c->dataIndex;
      if (inRange) {
        EXPECT_EQ(static_cast<const NumberCell&>(*c).shown, list->CellData()[static_cast<size_t>(c->dataIndex)]);
      }
      prev = c.get();
    }
  }

  Engine engine;
  Flow flow_{};
  GameObject* view = nullptr;
  ScrollRect* sr = nullptr;
  RectTransform* content = nullptr;
  NumberList* list = nullptr;
};

TEST_F(RecyclingList, EveryFlowFillsTheWindowFromItsHeadAndRecyclesBothWays) {
  for (const Flow& f : kFlows) {
    SCOPED_TRACE(f.name);
    Fresh();
    Build(f, 10);
    engine.Step();
    // Content: ten cells, nine gaps and the padding along the flow; the own size across.
    const Vec2 cs = content->rect().size();
    EXPECT_FLOAT_EQ(f.direction == Direction::Vertical ? cs.y : cs.x, 10 * 200 + 9 * 20 + 20);
    EXPECT_FLOAT_EQ(f.direction == Direction::Vertical ? cs.x : cs.y, 500);
    ASSERT_EQ(Indices(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Span(*CellAt(0)), (std::pair<float, float>{10, 210}));
    EXPECT_EQ(Span(*CellAt(2)), (std::pair<float, float>{450, 650}));
    // Across the flow a cell fills the content less the padding.
    Vec2 w[4];
    CellAt(0)->Rect()->GetWorldCorners(w);
    const float across = f.direction == Direction::Vertical ? w[2].x - w[0].x : w[1].y - w[0].y;
    EXPECT_NEAR(across, 480, 0.01f);
    ExpectChained();

    // The worked example: at 300 the first cell has left; it comes back as item 3.
    ScrollTo(300);
    ASSERT_EQ(Indices(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Span(*CellAt(2)), (std::pair<float, float>{670, 870}));
    ExpectChained();
    // Back at the head the tail cell returns to the front as item 0.
    ScrollTo(0);
    EXPECT_EQ(Indices(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Span(*CellAt(0)), (std::pair<float, float>{10, 210}));
    ExpectChained();
  }
}

TEST_F(RecyclingList, AReversedVerticalListStartsAtTheBottomOfItsWindow) {
  Build(kFlows[1], 10);
  Vec2 cell[4], window[4];
  CellAt(0)->Rect()->GetWorldCorners(cell);
  view->GetComponent<RectTransform>()->GetWorldCorners(window);
  EXPECT_NEAR(cell[0].y - window[0].y, 10, 0.01f);  // item 0's bottom is the padding above the bottom
  EXPECT_NEAR(content->rect().yMin(), content->ScreenToLocal(window[0]).y, 0.01f);
}

TEST_F(RecyclingList, ACellMovesOnlyOnceItHasWhollyLeftTheWindow) {
  Build(kFlows[0], 10);
  engine.Step();
  ScrollTo(209);  // top padding + first cell - 1: the first cell still shows a line
  EXPECT_EQ(Indices(), (std::vector<int>{0, 1, 2, 3}));  // the window now reaches item 3
  ScrollTo(210);                                         // exactly top padding + the first cell
  EXPECT_EQ(Indices(), (std::vector<int>{1, 2, 3, 4}));
  ExpectChained();
}

TEST_F(RecyclingList, ALongJumpCyclesTheChainToTheNewWindowInOneEvent) {
  Build(kFlows[0], 10);
  engine.Step();
  std::vector<int> drawsBefore;
  for (int i = 0; i < 3; ++i) drawsBefore.push_back(CellAt(i)->draws);
  ScrollTo(1500);
  // The window 1500 .. 2000 holds items 6 (1330 .. 1530) to 9 (1990 .. 2190); the chain
  // grew by one cell because its tail had fallen short of the window.
  EXPECT_EQ(Indices(), (std::vector<int>{6, 7, 8, 9}));
  ExpectChained();
  for (int i = 0; i < 4; ++i) EXPECT_GT(CellAt(i)->draws, 0);
  // Back at the head the chain keeps its four cells, the first one hidden before item 0.
  ScrollTo(0);
  EXPECT_EQ(Indices(), (std::vector<int>{-1, 0, 1, 2}));
  ExpectChained();
}

TEST_F(RecyclingList, ShortAndEmptyListsStillCoverTheWindowWithHiddenCells) {
  struct Case {
    int items;
    std::vector<bool> shown;
  };
  for (const Case& c : {Case{0, {false, false, false}}, Case{2, {true, true, false}}}) {
    SCOPED_TRACE(c.items);
    Fresh();
    Build(kFlows[0], c.items);
    engine.Step();
    EXPECT_FLOAT_EQ(content->rect().height, 500);  // no shorter than the list's own height
    ASSERT_EQ(Indices(), (std::vector<int>{0, 1, 2}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(CellAt(i)->gameObject()->activeSelf(), c.shown[i]) << i;
    // Scrolling a list that cannot scroll moves nothing and breaks nothing.
    ScrollTo(120);
    ScrollTo(0);
    EXPECT_EQ(Indices(), (std::vector<int>{0, 1, 2}));
  }
}

TEST_F(RecyclingList, NewItemsStartOverAtTheHeadWithNewCells) {
  Build(kFlows[0], 10);
  engine.Step();
  ScrollTo(900);
  std::vector<Ref<BasicXibao<int>>> old(list->cells.begin(), list->cells.end());
  list->SetItems(40);
  for (const auto& c : old) EXPECT_FALSE(c) << "an old cell survived the reload";
  EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0);
  EXPECT_FLOAT_EQ(content->rect().height, 40 * 200 + 39 * 20 + 20);
  EXPECT_EQ(Indices(), (std::vector<int>{0, 1, 2}));
  ExpectChained();
  engine.Step();
  EXPECT_EQ(Indices(), (std::vector<int>{0, 1, 2}));
  // The content holds the live cells only (the dead ones went with the reload).
  EXPECT_EQ(content->gameObject()->childCount(), 3);
}

TEST_F(RecyclingList, ARefreshInPlaceKeepsTheViewAndRedrawsTheChain) {
  Build(kFlows[0], 10);
  engine.Step();
  ScrollTo(300);
  ASSERT_EQ(Indices(), (std::vector<int>{1, 2, 3}));
  const Ref<BasicXibao<int>> head = list->cells.front();
  list->RefreshItems(3, 500);  // three items now, the view left where it is
  EXPECT_FLOAT_EQ(content->rect().height, 3 * 200 + 2 * 20 + 20);
  EXPECT_FLOAT_EQ(content->anchoredPosition.y, 300);
  EXPECT_EQ(list->cells.front(), head);  // the same cells, renumbered from the head one
  EXPECT_EQ(Indices(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Span(*CellAt(0)), (std::pair<float, float>{230, 430}));
  EXPECT_EQ(CellAt(0)->shown, 501);
  EXPECT_EQ(CellAt(1)->shown, 502);
  EXPECT_FALSE(CellAt(2)->gameObject()->activeSelf());  // past the last item
  ExpectChained();
  // Back within the shorter content the list stays whole.
  ScrollTo(0);
  ExpectChained();
  EXPECT_TRUE(CellAt(1)->gameObject()->activeSelf());
}

TEST_F(RecyclingList, AFlingKeepsTheCellCountAndEndsOnTheRightItems) {
  Build(kFlows[0], 200);
  sr->inertia = true;
  engine.Step();
  HeadlessBackend& b = static_cast<HeadlessBackend&>(engine.backend());
  // A quick upward drag from the middle of the list: the content follows, then coasts.
  const Vec2 centre = view->GetComponent<RectTransform>()->position();
  b.Swipe(engine.frameCount + 1, centre - Vec2{0, 200}, centre + Vec2{0, 200}, 4);
  size_t most = 0;
  for (int i = 0; i < 120; ++i) {
    engine.Step();
    most = std::max(most, list->cells.size());
  }
  const float at = content->anchoredPosition.y;
  EXPECT_GT(at, 400 + 200);  // it coasted on past the finger's travel
  EXPECT_LE(most, 4u);       // a window of 500 never needs more than four cells of 200
  ExpectChained();
  const auto [head, tail] = Span(*CellAt(0));
  EXPECT_LT(head, at);  // the head cell reaches into the window...
  EXPECT_GT(tail, at);
}

// Steps of 120 against rows of 140 (padding 20) land a cell's edge exactly on the
// window's edge again and again; the chain must neither grow there nor leave a gap.
TEST_F(RecyclingList, ScrollingThatLandsOnCellEdgesKeepsTheCellCount) {
  Build(kFlows[0], 200);
  list->defaultCellSize = 120;
  list->contentPadding = {0, 0, 20, 20};
  list->SetItems(200);
  sr->movementType = ScrollRect::MovementType::Unrestricted;
  engine.Step();
  // At most five cells of pitch 140 can touch a window of 500.
  const size_t cells = 5;
  const float end = content->rect().height - 500;
  float y = 0, step = 120;
  for (int i = 0; i < 480; ++i) {  // to the tail, back to the head, and on again
    y += step;
    if (y > end || y < 0) {
      step = -step;
      y += 2 * step;
    }
    ScrollTo(y);
    ASSERT_LE(list->cells.size(), cells) << "at " << y << " moving " << step;
    // The window is covered: a cell reaches over its head edge and one over its tail.
    bool head = false, tail = false;
    for (const auto& c : list->cells) {
      if (!c->gameObject()->activeSelf()) continue;
      const auto [a, b] = Span(*c);
      head = head || (a <= y + 20 && b >= y);
      tail = tail || (a <= y + 500 && b + 20 >= y + 500);
    }
    ASSERT_TRUE(head && tail) << "a gap at " << y;
  }
}

TEST_F(RecyclingList, TheDemoControllersListTwentyNamesAndTheirTable) {
  GameObject* canvas = UI::NewCanvas("Canvas");
  GameObject* cellTemplate = UI::NewShape(canvas, "Cell", UI::Centre({0, 0}, {200, 100}), {.color = Color::White()})
                                 ->gameObject();
  GameObject* label = UI::NewText(cellTemplate, "Label", UI::Centre({0, 0}, {200, 100}), "",
                                  {.size = 30, .color = Color::White()})
                          ->gameObject();
  cellTemplate->AddComponent<ExampleCell>()->label = label->GetComponent<Text>();
  cellTemplate->SetActive(false);
  auto makeList = [&](auto* dummy, const char* name) {
    using C = std::remove_pointer_t<decltype(dummy)>;
    GameObject* v = UI::NewScrollView(canvas, name, UI::Centre({0, 0}, {300, 400}), 0)->gameObject();
    v->GetComponent<ScrollRect>()->content->pivot = {0, 1};
    C* c = v->AddComponent<C>();
    c->cellObject = cellTemplate;
    c->defaultCellSize = 100;
    return c;
  };
  auto* names = makeList(static_cast<ExampleController*>(nullptr), "Names");
  auto* table = makeList(static_cast<ExampleTableController*>(nullptr), "Table");
  table->table = std::make_shared<ExampleTable>(ExampleTable{{{"oak"}, {"elm"}}});
  engine.Step();
  ASSERT_EQ(names->CellData().size(), 20u);
  EXPECT_EQ(names->CellData().front().name, "1");
  EXPECT_EQ(names->CellData().back().name, "20");
  ASSERT_FALSE(names->cells.empty());
  EXPECT_EQ(names->cells.front()->gameObject()->FindChild("Label")->GetComponent<Text>()->text, "1");
  ASSERT_EQ(table->CellData().size(), 2u);
  EXPECT_EQ(table->cells.front()->gameObject()->FindChild("Label")->GetComponent<Text>()->text, "oak");
  EXPECT_FALSE(std::next(table->cells.begin(), 2)->get()->gameObject()->activeSelf());
}

}  // namespace
