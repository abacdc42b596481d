/*
 * Each Start gathers its items and hands them to SetCellData, which sizes the content and fills
 * the cells through UpdateContent.
 */
#include "home/ReWriteScroller/example_list.h"

namespace ReWriteScroller {

void ExampleCell::UpdateContent(const ExampleItem& item) {
  if (Text* t = label.get()) t->text = item.name;
}

void ExampleController::Start() {
  BasicKongzhi<ExampleItem>::Start();
  std::vector<ExampleItem> items;
  for (int i = 1; i <= 20; ++i) items.push_back({std::to_string(i)});
  SetCellData(std::move(items));
}

void ExampleTableController::Start() {
  BasicKongzhi<ExampleItem>::Start();
  // With no table the list is empty, yet FillCells still creates cells and keeps them hidden.
  SetCellData(table ? table->items : std::vector<ExampleItem>{});
}

}  // namespace ReWriteScroller
