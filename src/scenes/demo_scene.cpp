// "Demo": the recycling list at work. A vertical list of the names "1" to "20" and a
// horizontal strip of authored items, each keeping only the cells that cover its window;
// a line at the bottom counts the cell objects alive.
#include "scenes/demo_scene.h"

#include <memory>
#include <string>

#include "home/ReWriteScroller/example_list.h"
#include "platform/log.h"
#include "platform/ui/ui_builder.h"

using namespace ReWriteScroller;

namespace {

// Counts the cells of both lists once a frame.
class DemoCellCount : public Behaviour<DemoCellCount> {
 public:
  Ref<Text> text;
  Ref<ExampleController> names;
  Ref<ExampleTableController> strip;
  void Start() override { Debug::Log("demo scene running"); }
  void LateUpdate() override {
    if (!text || !names || !strip) return;
    text->text = "Cells alive: " + std::to_string(names->cells.size()) + " of 20 names, " +
                 std::to_string(strip->cells.size()) + " of " + std::to_string(strip->CellData().size()) + " items";
  }
};

// A card cell: a rounded face with the name in the middle.
GameObject* CardTemplate(const std::string& name, Vec2 size, float fontSize) {
  GameObject* card = UI::NewShape(
                         nullptr, name, UI::Centre({0, 0}, size),
                         {.shape = ShapeKind::RoundedRect, .color = UI::Palette::PanelFace, .cornerRadius = 0.2f})
                         ->gameObject();
  card->SetActive(false);
  Text* label = UI::NewText(card, "Label", UI::Fill(), "", {.size = fontSize, .color = UI::Palette::Ink, .bold = true});
  ExampleCell* cell = card->AddComponent<ExampleCell>();
  cell->label = label;
  return card;
}

// A scroll view whose content has its pivot at the upper-left corner.
GameObject* ListView(const std::string& name, GameObject* parent, Vec2 pos, Vec2 size, bool vertical) {
  ScrollRect* sr = UI::NewScrollView(parent, name, UI::Centre(pos, size), 0, {1, 1, 1, 0.06f});
  sr->vertical = vertical;
  sr->horizontal = !vertical;
  UI::SetAnchors(sr->content->gameObject(), {0, 1}, {1, 1}, {0, 1});
  return sr->gameObject();
}

}  // namespace

void BuildDemoScene(Scene&) {
  GameObject* canvas = UI::NewCanvas("Canvas");
  UI::NewShape(canvas, "Backdrop", UI::Fill(), {.color = UI::Palette::Backdrop, .catchesPresses = false});
  UI::NewText(canvas, "Title", UI::At({0.5f, 1}, {0, -70}, {640, 70}), "RECYCLING LIST",
              {.size = 48, .color = UI::Palette::HudInk, .bold = true});

  // Twenty names down the screen, a card of 120 every 140 units.
  GameObject* names = ListView("Names", canvas, {0, 90}, {560, 760}, true);
  GameObject* nameCard = CardTemplate("NameCard", {520, 120}, 56);
  auto* nameList = names->AddComponent<ExampleController>();
  nameList->cellObject = nameCard;
  nameList->defaultCellSize = 120;
  nameList->spacing = 20;
  nameList->contentPadding = {20, 20, 20, 20};

  // Authored items across the screen.
  auto table = std::make_shared<ExampleTable>();
  for (const char* n :
       {"Alder", "Birch", "Cedar", "Elm", "Fir", "Hazel", "Larch", "Maple", "Oak", "Pine", "Rowan", "Willow"})
    table->items.push_back({n});
  GameObject* strip = ListView("Strip", canvas, {0, -440}, {640, 170}, false);
  GameObject* stripCard = CardTemplate("StripCard", {180, 130}, 34);
  auto* stripList = strip->AddComponent<ExampleTableController>();
  stripList->scrollDirection = Direction::Horizontal;
  stripList->table = table;
  stripList->cellObject = stripCard;
  stripList->defaultCellSize = 180;
  stripList->spacing = 16;
  stripList->contentPadding = {16, 16, 20, 20};

  GameObject* count = UI::NewText(canvas, "CellCount", UI::At({0.5f, 0}, {0, 50}, {680, 40}), "",
                                  {.size = 26, .color = UI::Palette::HudInk})
                          ->gameObject();
  auto* counter = NewObject("CellCounter")->AddComponent<DemoCellCount>();
  counter->text = count->GetComponent<Text>();
  counter->names = nameList;
  counter->strip = stripList;
}
