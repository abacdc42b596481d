// A small demo of the recycling list: a cell that shows a name, a controller that lists
// the names "1" to "20", and one that lists the items of an authored table.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "home/ReWriteScroller/basic_kongzhi.h"
#include "platform/ui/graphic.h"

namespace ReWriteScroller {

struct ExampleItem {
  std::string name;
};

// A cell showing one item's name in its label.
class ExampleCell : public Behaviour<ExampleCell, BasicXibao<ExampleItem>> {
 public:
  Ref<Text> label;
  void UpdateContent(const ExampleItem& item) override;
};

// Lists twenty items named "1" to "20".
class ExampleController : public Behaviour<ExampleController, BasicKongzhi<ExampleItem>> {
 public:
  void Start() override;
  using BasicKongzhi<ExampleItem>::CellData;
};

// Items authored as data.
struct ExampleTable {
  std::vector<ExampleItem> items;
};

// Lists the items of `table`.
class ExampleTableController : public Behaviour<ExampleTableController, BasicKongzhi<ExampleItem>> {
 public:
  std::shared_ptr<const ExampleTable> table;
  void Start() override;
  using BasicKongzhi<ExampleItem>::CellData;
};

}  // namespace ReWriteScroller
