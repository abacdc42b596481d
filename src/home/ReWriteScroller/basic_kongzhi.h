// A recycling list view: shows a long list of items in a scroll view while keeping only
// as many cell objects alive as cover the visible part (plus `activePadding` at both
// ends). As the view scrolls, cells that left the window move from one end of the chain
// to the other and are given the next or previous item.
//
//   class ExampleController : public Behaviour<ExampleController, BasicKongzhi<ExampleItem>> { ... };
//
// The controller sits on the scroll view's object; the scroll view's content is the
// parent of the cells and is expected to have its pivot at its upper-left corner. The
// cell template (`cellObject`) carries a BasicXibao<T> on its root. Writing the items
// (SetCellData) sizes the content for all of them, destroys every cell and fills the
// window anew from item 0; from then on only the scroll view's value-changed event
// drives the list.
//
// All edge values are distances along the flow, measured from the content's head side
// into the content (larger means further toward the tail).
#pragma once
#include <list>
#include <vector>

#include "home/ReWriteScroller/basic_xibao.h"
#include "platform/ui/scroll_rect.h"

namespace ReWriteScroller {

enum class Direction { Vertical = 0, Horizontal = 1 };

// Padding inside the content rectangle.
struct ContentPadding {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
};

template <class T>
class BasicKongzhi : public Component {
 public:
  using Cell = BasicXibao<T>;

  Direction scrollDirection = Direction::Vertical;
  // False: vertical lists flow top to bottom, horizontal ones left to right; true: the other way.
  bool scrollReverse = false;
  Ref<GameObject> cellObject;   // the cell template
  float defaultCellSize = 200;  // size of every cell along the flow
  float spacing = 20;           // gap between neighbouring cells
  ContentPadding contentPadding;
  float activePadding = 0;           // the active window reaches this far past the visible part
  Ref<RectTransform> rectTransform;  // the controller's own rectangle (taken when created)
  Ref<ScrollRect> scrollRect;        // the scroll view on the same object
  Vec2 scrollPosition{0, 0};         // normalised position of the last scroll event
  std::list<Ref<Cell>> cells;        // live cells in flow order, head first

  // Anchors the content at its head side and listens to the scroll view.
  void Awake() override {
    GameObject* self = Component::gameObject();
    rectTransform = self->GetComponent<RectTransform>();
    scrollRect = self->GetComponent<ScrollRect>();
    RectTransform* content = Content();
    if (content == nullptr) return;
    const bool vertical = scrollDirection == Direction::Vertical;
    if (vertical && !scrollReverse) {
      content->anchorMin = {0, 1};
      content->anchorMax = {1, 1};
    } else if (vertical) {
      content->anchorMin = {0, 0};
      content->anchorMax = {1, 0};
    } else if (!scrollReverse) {
      content->anchorMin = {0, 0};
      content->anchorMax = {0, 1};
    } else {
      content->anchorMin = {1, 0};
      content->anchorMax = {1, 1};
    }
    content->anchoredPosition = {0, 0};
    content->sizeDelta = {0, 0};
    scrollRect->onValueChanged.AddListener(this, [this](Vec2 pos) { OnScrolled(pos); });
  }

  // Cell size along the flow; the same for every index unless a list overrides it.
  virtual float GetCellSize(int index) const { return defaultCellSize; }

 protected:
  std::vector<T> cellData;  // the items; written through SetCellData

  const std::vector<T>& CellData() const { return cellData; }
  // Replaces the items: the content is sized for them and the list starts over at the head.
  void SetCellData(std::vector<T> items) {
    cellData = std::move(items);
    ReloadData(true);
  }

  // Sizes the content for the items; then either destroys every cell and fills the list
  // anew from the head (isReset), or renumbers and lays out the chain where it stands.
  void ReloadData(bool isReset) {
    RectTransform* content = Content();
    RectTransform* own = rectTransform.get();
    if (content == nullptr || own == nullptr) return;
    Prune();
    Vec2 size = content->sizeDelta;
    float sum = 0;
    for (int i = 0; i < Count(); ++i) sum += GetCellSize(i) + (i == 0 ? 0 : spacing);
    const Vec2 ownSize = own->rect().size();
    if (Vertical()) {
      size.y = sum + contentPadding.top + contentPadding.bottom;
      if (!(size.y > ownSize.y)) size.y = ownSize.y;
    } else {
      size.x = sum + contentPadding.left + contentPadding.right;
      if (!(size.x > ownSize.x)) size.x = ownSize.x;
    }
    content->sizeDelta = size;
    if (isReset) {
      for (Ref<Cell>& c : cells)
        if (c) DestroyImmediate(c->gameObject());
      cells.clear();
      scrollRect->SetNormalizedPosition(content->anchorMin);
      scrollRect->onValueChanged.Invoke(scrollRect->normalizedPosition());
    } else {
      UpdateCells();
      FillCells();
    }
  }

 private:
  bool Vertical() const { return scrollDirection == Direction::Vertical; }
  int Count() const { return static_cast<int>(cellData.size()); }
  RectTransform* Content() const {
    ScrollRect* sr = scrollRect.get();
    return sr ? sr->content.get() : nullptr;
  }
  // Cells someone else destroyed (their content went) leave the chain.
  void Prune() {
    cells.remove_if([](const Ref<Cell>& c) { return !c; });
  }

  void OnScrolled(Vec2 pos) {
    Prune();
    ReuseCells(pos - scrollPosition);
    FillCells();
    scrollPosition = pos;
  }

  // [Edges] ----------------------------------------------------------------------------
  float ActiveHeadEdge() const {
    const Vec2 s = Content()->anchoredPosition;
    const Vec2 cs = Content()->rect().size();
    if (Vertical()) return scrollReverse ? cs.y - s.y - activePadding : s.y - activePadding;
    return scrollReverse ? cs.x + s.x - activePadding : -s.x - activePadding;
  }
  float ActiveTailEdge() const {
    const Vec2 s = Content()->anchoredPosition;
    const Vec2 own = rectTransform->rect().size();
    const Vec2 cs = Content()->rect().size();
    if (Vertical()) return scrollReverse ? cs.y - s.y + own.y + activePadding : s.y + own.y + activePadding;
    return scrollReverse ? cs.x + s.x + own.x + activePadding : own.x - s.x + activePadding;
  }
  float CellsHeadEdge() const {
    if (cells.empty()) {
      if (Vertical()) return static_cast<float>(scrollReverse ? contentPadding.bottom : contentPadding.top);
      return static_cast<float>(scrollReverse ? contentPadding.right : contentPadding.left);
    }
    const Cell& first = *cells.front();
    if (Vertical()) return scrollReverse ? first.Bottom() : -first.Top();
    return scrollReverse ? -first.Right() : first.Left();
  }
  float CellsTailEdge() const {
    if (cells.empty()) {
      if (Vertical()) return static_cast<float>(scrollReverse ? contentPadding.top : contentPadding.bottom);
      return static_cast<float>(scrollReverse ? contentPadding.left : contentPadding.right);
    }
    const Cell& last = *cells.back();
    if (Vertical()) return scrollReverse ? last.Top() : -last.Bottom();
    return scrollReverse ? -last.Left() : last.Right();
  }

  // [Cells] ----------------------------------------------------------------------------
  // Gives a cell an index: its size and item when the index is an item's, else hides it.
  void UpdateCell(Cell& cell, int index) {
    cell.dataIndex = index;
    if (index >= 0 && index < Count()) {
      if (Vertical())
        cell.SetHeight(GetCellSize(index));
      else
        cell.SetWidth(GetCellSize(index));
      cell.UpdateContent(cellData[static_cast<size_t>(index)]);
      cell.gameObject()->SetActive(true);
    } else {
      cell.gameObject()->SetActive(false);
    }
  }

  // Places `cell` after `last` (or at the head when there is none), across the flow
  // stretched between the paddings.
  void PlaceAfter(Cell& cell, const Cell* last) {
    const ContentPadding& p = contentPadding;
    if (Vertical()) {
      if (!scrollReverse)
        cell.SetTop(last ? last->Bottom() - spacing : -static_cast<float>(p.top));
      else
        cell.SetBottom(last ? last->Top() + spacing : static_cast<float>(p.bottom));
      cell.SetOffsetHorizontal(p.left, p.right);
    } else {
      if (!scrollReverse)
        cell.SetLeft(last ? last->Right() + spacing : static_cast<float>(p.left));
      else
        cell.SetRight(last ? last->Left() - spacing : -static_cast<float>(p.right));
      cell.SetOffsetVertical(p.top, p.bottom);
    }
  }
  // Places `cell` before `first`.
  void PlaceBefore(Cell& cell, const Cell& first) {
    const ContentPadding& p = contentPadding;
    if (Vertical()) {
      if (!scrollReverse)
        cell.SetBottom(first.Top() + spacing);
      else
        cell.SetTop(first.Bottom() - spacing);
      cell.SetOffsetHorizontal(p.left, p.right);
    } else {
      if (!scrollReverse)
        cell.SetRight(first.Left() - spacing);
      else
        cell.SetLeft(first.Right() + spacing);
      cell.SetOffsetVertical(p.top, p.bottom);
    }
  }

  // Creates a cell for `index` after the current tail; false when no cell can be made.
  bool CreateCell(int index) {
    RectTransform* content = Content();
    GameObject* tmpl = cellObject.get();
    if (content == nullptr || tmpl == nullptr) return false;
    GameObject* o = Instantiate(*tmpl, content->gameObject(), false);
    Cell* cell = o->GetComponent<Cell>();
    if (cell == nullptr || o->GetComponent<RectTransform>() == nullptr) {
      DestroyImmediate(o);
      return false;
    }
    cell->SetAnchors(content->anchorMin, content->anchorMax);
    UpdateCell(*cell, index);
    PlaceAfter(*cell, cells.empty() ? nullptr : cells.back().get());
    cells.push_back(cell);
    return true;
  }

  // Renumbers the chain from its head cell, which stays where it is, and lays it out again.
  void UpdateCells() {
    if (cells.empty()) return;
    auto it = cells.begin();
    UpdateCell(**it, (*it)->dataIndex);
    for (auto prev = it++; it != cells.end(); prev = it++) {
      UpdateCell(**it, (*prev)->dataIndex + 1);
      PlaceAfter(**it, prev->get());
    }
  }

  // Creates cells at the tail until the active window is covered: while the next cell
  // would begin inside it. A cell that would begin exactly on the window's tail edge is
  // not made, because the tail loop of ReuseCells counts such a cell as gone and moves
  // it away: were both to hold at that edge, every scroll toward the head that lands on
  // it would add a cell for good.
  void FillCells() {
    if (cells.empty() && !CreateCell(0)) return;
    while (CellsTailEdge() + spacing < ActiveTailEdge()) {
      const float before = CellsTailEdge();
      if (!CreateCell(cells.back()->dataIndex + 1)) return;
      // A cell that takes no room would never cover the window.
      if (!(CellsTailEdge() > before)) return;
    }
  }

  // Recycles the cells that left the active window; `v` is the change of the normalised
  // position since the last event.
  void ReuseCells(Vec2 v) {
    if (cells.empty()) return;
    float d = Vertical() ? v.y : v.x;
    if (scrollReverse) d = -d;
    const bool towardTail = Vertical() ? d < 0 : d > 0;
    const bool towardHead = Vertical() ? d > 0 : d < 0;
    if (towardTail) {
      while (CellsHeadEdge() + GetCellSize(cells.front()->dataIndex) <= ActiveHeadEdge()) {
        const float before = CellsHeadEdge();
        MoveCellFirstToLast();
        if (!(CellsHeadEdge() > before)) break;
      }
    } else if (towardHead) {
      while (CellsTailEdge() - GetCellSize(cells.back()->dataIndex) >= ActiveTailEdge()) {
        const float before = CellsTailEdge();
        MoveCellLastToFirst();
        if (!(CellsTailEdge() < before)) break;
      }
    }
  }

  void MoveCellFirstToLast() {
    if (cells.empty()) return;
    Ref<Cell> first = cells.front();
    const Ref<Cell> last = cells.back();
    UpdateCell(*first, last->dataIndex + 1);
    PlaceAfter(*first, last.get());
    cells.pop_front();
    cells.push_back(first);
  }

  void MoveCellLastToFirst() {
    if (cells.empty()) return;
    Ref<Cell> last = cells.back();
    const Ref<Cell> first = cells.front();
    UpdateCell(*last, first->dataIndex - 1);
    PlaceBefore(*last, *first);
    cells.pop_back();
    cells.push_front(last);
  }
};

}  // namespace ReWriteScroller
