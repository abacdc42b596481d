/*
 * Builds the canvas, sheets, sign-in card and list rows of the game-services screens, and turns
 * progress and scores into the words on them. A view calls MakeRoot first, then BuildScreens and
 * the sign-in pieces, and keeps the pointers it gets back. RowOf and ProgressState prepare
 * achievement rows as plain data; FillAchievements and FillLeaderboards then clear a list and draw
 * the new data from the top down. Nothing is remembered here between calls: what a list shows is
 * simply its children.
 */
#include "sdk/local/services_sheets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "platform/ui/ui_builder.h"

// Milliseconds are cut to whole seconds, not rounded, and minutes do not roll over into hours:
// 59999 gives "0:59", 125000 gives "2:05" and 3600000 gives "60:00".
std::string FormatBoardScore(const ServicesLeaderboardInfo& board, int64_t score) {
  if (board.format == ServicesLeaderboardInfo::Format::Number) return std::to_string(score);
  const int64_t s = score / 1000;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld:%02lld", static_cast<long long>(s / 60), static_cast<long long>(s % 60));
  return buf;
}

namespace ServicesSheets {
namespace {
constexpr Color kQuietInk{0.38f, 0.4f, 0.46f, 1};
// Marks the player's own leaderboard row, and also the face of an unlocked achievement's row.
constexpr Color kOwnRow{1.0f, 0.93f, 0.7f, 1};
constexpr Color kRow{0.92f, 0.93f, 0.96f, 1};
constexpr Color kError{0.78f, 0.16f, 0.14f, 1};
constexpr Color kFieldFace{0.9f, 0.92f, 0.96f, 1};
// A leaderboard row's inner padding at its two ends, in reference units.
constexpr float kRowPadding = 20;
// A leaderboard row's name column and the least size its names shrink to.
constexpr float kNameWidth = 360;
constexpr float kNameMinSize = 20;
constexpr std::string_view kYou = " (you)";  // after the player's own name (ASCII)
// The sign-in card's corners, in reference units.
constexpr float kCardCorner = 37.2f;
// The achievements list: its view's height, and each row's, in reference units.
constexpr float kAchievementView = 900;
// This is the step from one row to the next. The drawn row is 12 units shorter, which leaves the
// gap between rows.
constexpr float kAchievementRow = 124;
constexpr Color kBarTrack{0.8f, 0.82f, 0.87f, 1};
}  // namespace

// An existing RectTransform is kept, but a Canvas is added on each call, so a root should pass
// through here once.
void MakeRoot(GameObject* root) {
  if (root->GetComponent<RectTransform>() == nullptr) root->AddComponent<RectTransform>();
  auto* canvas = root->AddComponent<Canvas>();
  canvas->sortingOrder = kSortingOrder;
  canvas->expand = true;  // the whole sheet in view on any window shape
}

GameObject* Backdrop(GameObject* root, const char* name) {
  return UI::NewShape(root, name, UI::Fill(), {.color = UI::Palette::SheetBackdrop})->gameObject();
}

GameObject* Sheet(GameObject* backdrop, const std::string& title) {
  // The sheet is 1200 tall about its centre, so its edges lie at y 600 and -600. The title at 540,
  // the summary at 480 and the close button at -540 are all placed from that centre, and have to
  // move with it if the height changes.
  GameObject* sheet = UI::NewShape(
                          backdrop, "Sheet", UI::Centre({0, 0}, {660, 1200}),
                          {.shape = ShapeKind::RoundedRect, .color = UI::Palette::HouseSheet, .cornerRadius = 0.04f})
                          ->gameObject();
  UI::NewText(sheet, "Title", UI::Centre({0, 540}, {600, 70}), title,
              {.size = 48, .color = UI::Palette::HouseInk, .bold = true});
  return sheet;
}

Text* Summary(GameObject* sheet) {
  return UI::NewText(sheet, "Summary", UI::Centre({0, 480}, {600, 44}), "", {.size = 28, .color = kQuietInk});
}

Button* CloseButton(GameObject* sheet) {
  return UI::NewButton(sheet, kCloseButton, UI::Centre({0, -540}, {300, 96}), "Close", UI::Palette::HouseTeal,
                       Color::White());
}

// Both screens are built while active and hidden as the last step of each. The two close buttons
// share one `close`, so the callee has to find out for itself which screen is up.
Screens BuildScreens(GameObject* root, const Component* owner, const std::function<void()>& close) {
  Screens out;
  out.achievements = Backdrop(root, "Achievements");
  GameObject* sheetA = Sheet(out.achievements, "Achievements");
  out.achievementSummary = Summary(sheetA);
  ScrollRect* scroll = UI::NewScrollView(sheetA, "List", UI::Centre({0, 0}, {620, kAchievementView}), kAchievementView,
                                         {0, 0, 0, 0});
  scroll->movementType = ScrollRect::MovementType::Clamped;
  // The list handed out is the scroll view's content, not its frame: FillAchievements resizes this
  // object and puts the rows on it, so they move together when dragged.
  out.achievementList = scroll->content->gameObject();
  out.closeAchievements = CloseButton(sheetA);
  out.closeAchievements->onClick.AddListener(owner, close);
  out.achievements->SetActive(false);

  out.leaderboards = Backdrop(root, "Leaderboards");
  GameObject* sheetL = Sheet(out.leaderboards, "Leaderboards");
  // A plain rectangle that does not scroll. On the sheet it reaches from y 490 down to -470, just
  // above the close button, whose top edge is at -492.
  out.leaderboardList = UI::NewRect(sheetL, "List", UI::Centre({0, 10}, {620, 960}));
  out.closeLeaderboards = CloseButton(sheetL);
  out.closeLeaderboards->onClick.AddListener(owner, close);
  out.leaderboards->SetActive(false);
  return out;
}

GameObject* SignInCard(GameObject* backdrop, float height, const std::string& body) {
  // The corner is divided by the card's shorter side, which keeps it at kCardCorner units for any
  // height: a card 780 tall uses 37.2 / 640, one 500 tall 37.2 / 500.
  GameObject* card = UI::NewShape(backdrop, "Panel", UI::Centre({0, 40}, {640, height}),
                                  {.shape = ShapeKind::RoundedRect,
                                   .color = UI::Palette::HouseSheet,
                                   .cornerRadius = kCardCorner / std::min(640.0f, height)})
                         ->gameObject();
  // The title and body hang from the top edge: at height 780 `top` is 390, so they sit at 320 and
  // 220. Fields, error line and buttons are placed by the caller from the card's centre, so they
  // stay put when the height changes and their positions need checking.
  const float top = height / 2;
  UI::NewText(card, "Title", UI::Centre({0, top - 70}, {560, 70}), "Sign in",
              {.size = 46, .color = UI::Palette::HouseInk, .bold = true});
  UI::NewText(card, "Body", UI::Centre({0, top - 170}, {560, 110}), body, {.size = 27, .color = kQuietInk});
  return card;
}

InputField* Field(GameObject* card, const std::string& name, float y, const std::string& placeholder) {
  InputField* field = UI::NewInputField(card, name, UI::Centre({0, y}, {520, 84}), placeholder);
  if (auto* face = field->gameObject()->GetComponent<Image>()) face->color = kFieldFace;
  return field;
}

Text* ErrorLine(GameObject* card, float y) {
  return UI::NewText(card, "Error", UI::Centre({0, y}, {560, 50}), "", {.size = 26, .color = kError});
}

Button* CancelButton(GameObject* card, Vec2 pos, float width) {
  return UI::NewButton(card, kCloseButton, UI::Centre(pos, {width, 92}), "Cancel", UI::Palette::HouseGrey,
                       UI::Palette::HouseInk);
}

Text* Note(GameObject* list, const std::string& name, float y, const std::string& text) {
  return UI::NewText(list, name, UI::Centre({0, y}, {600, 44}), text, {.size = 26, .color = kQuietInk});
}

void ClearChildren(GameObject* parent) {
  std::vector<GameObject*> children;
  // The children are listed before the first is destroyed, so the indexes stay right whether or
  // not Destroy takes a child out of its parent at once.
  for (int i = 0; i < parent->childCount(); ++i) children.push_back(parent->GetChild(i));
  for (GameObject* c : children) Destroy(c);
}

// Turns a percentage back into the words for a locked achievement. One step of three is reported
// as 33 percent: 33 * 3 / 100 is 0.99, rounded up to "1 of 3". The 1e-9 keeps a product that lands
// a hair above a whole number from being pushed to the next step. The cap at steps - 1 means even
// 100 percent of 3 steps reads "2 of 3" here. A progress that is not finite counts as 0.
std::string ProgressState(double progress, int steps) {
  const double p = std::isfinite(progress) ? std::clamp(progress, 0.0, 100.0) : 0.0;
  if (steps > 0) {
    // The count back from a whole percent rounded down: the lowest count that reaches it,
    // short of the last step while it is not unlocked.
    const int count = std::min(steps - 1, static_cast<int>(std::ceil(p * steps / 100.0 - 1e-9)));
    return std::to_string(count) + " of " + std::to_string(steps);
  }
  // The fraction is dropped, so 99.9 reads "99%" and a locked row made by RowOf does not claim
  // 100%.
  return std::to_string(static_cast<int>(p)) + "%";
}

AchievementRow RowOf(const ServicesAchievementInfo& info, double progress, const std::string& unlockedState) {
  AchievementRow r;
  r.title = info.title;
  r.description = info.description;
  // Progress is clamped before the unlock test, so 130 counts as unlocked, while NaN or an
  // infinity becomes 0 and stays locked.
  r.progress = std::isfinite(progress) ? std::clamp(progress, 0.0, 100.0) : 0.0;
  r.unlocked = r.progress >= 100;
  r.state = r.unlocked ? unlockedState : ProgressState(r.progress, info.steps);
  return r;
}

int FillAchievements(GameObject* list, const std::vector<AchievementRow>& rows) {
  ClearChildren(list);
  int unlocked = 0;
  // The list scrolls once the rows are taller than its view.
  const float height = std::max(kAchievementView, kAchievementRow * static_cast<float>(rows.size()));
  // Just the height changes; the width the scroll view gave the content is kept.
  if (RectTransform* content = UI::Rect(list)) content->sizeDelta = {content->sizeDelta.x, height};
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& r = rows[i];
    unlocked += r.unlocked;
    // Rows are centred on the content, so the first starts from its top half. Eight rows make the
    // height 992: the first centre is at 496 - 62 = 434, the last at 496 - 930 = -434. With seven
    // rows or fewer the height stays 900 and the first sits at 388.
    const float y = height / 2 - kAchievementRow * (static_cast<float>(i) + 0.5f);
    // Rows let presses through to the list, which a drag scrolls.
    GameObject* row = UI::NewShape(list, "Row" + std::to_string(i + 1), UI::Centre({0, y}, {600, kAchievementRow - 12}),
                                   {.shape = ShapeKind::RoundedRect,
                                    .color = r.unlocked ? kOwnRow : kRow,
                                    .cornerRadius = 0.12f,
                                    .catchesPresses = false})
                          ->gameObject();
    UI::NewShape(row, "Icon", UI::Centre({-242, 0}, {76, 76}),
                 {.shape = r.unlocked ? ShapeKind::Star : ShapeKind::Lock,
                  .color = r.unlocked ? UI::Palette::ButtonGold : UI::Palette::HouseGrey,
                  .catchesPresses = false});
    UI::NewText(row, "Title", UI::Centre({46, 32}, {468, 40}), r.title,
                {.size = 30, .color = UI::Palette::HouseInk, .bold = true, .align = TextAlign::MiddleLeft});
    UI::NewText(row, "Description", UI::Centre({46, -2}, {468, 32}), r.description,
                {.size = 23, .color = kQuietInk, .align = TextAlign::MiddleLeft});
    if (r.unlocked) {
      UI::NewText(row, "State", UI::Centre({46, -36}, {468, 32}), r.state,
                  {.size = 23, .color = UI::Palette::HouseTeal, .align = TextAlign::MiddleLeft});
      // An unlocked row ends with its state line; the bar below is for locked ones.
      continue;
    }
    // The bar runs under the words, how far it is at its right.
    Image* bar = UI::NewShape(
        row, "Bar", UI::Centre({-28, -36}, {320, 16}),
        {.shape = ShapeKind::RoundedRect, .color = kBarTrack, .cornerRadius = 0.5f, .catchesPresses = false});
    Image* fill = UI::NewShape(bar->gameObject(), "Fill", UI::Fill(),
                               {.shape = ShapeKind::RoundedRect,
                                .color = UI::Palette::HouseTeal,
                                .cornerRadius = 0.5f,
                                .catchesPresses = false});
    fill->fillMethod = FillMethod::Horizontal;
    // fillAmount runs from 0 to 1 while progress runs from 0 to 100. The fill shape covers the
    // whole bar, and this share of it is drawn.
    fill->fillAmount = static_cast<float>(r.progress / 100.0);
    UI::NewText(row, "State", UI::Centre({210, -34}, {140, 32}), r.state,
                {.size = 23, .color = kQuietInk, .align = TextAlign::MiddleRight});
  }
  return unlocked;
}

// `y` is a cursor that moves down the list as titles, notes and rows are placed. A board with
// eight rows uses 56 + 8 * 54 + 24 = 512 units.
void FillLeaderboards(GameObject* list, const std::vector<Board>& boards) {
  ClearChildren(list);
  const float rowH = 54, rowW = 600;
  float y = 440;
  for (const Board& board : boards) {
    UI::NewText(list, "Board", UI::Centre({0, y}, {600, 50}), board.title,
                {.size = 34, .color = UI::Palette::HouseTeal, .bold = true});
    y -= 56;
    if (board.rows.empty()) {
      Note(list, "Empty", y, board.note);
      y -= rowH;
    }
    for (size_t i = 0; i < board.rows.size(); ++i) {
      const BoardRow& r = board.rows[i];
      // A skipped row does not move `y`, so the player's own row follows directly under the
      // seventh, even when its rank is 120.
      if (i >= static_cast<size_t>(kShownRows) && !r.own) continue;
      GameObject* row = UI::NewShape(
                            list, r.own ? "OwnRow" : "Row", UI::Centre({0, y}, {rowW, rowH - 8}),
                            {.shape = ShapeKind::RoundedRect, .color = r.own ? kOwnRow : kRow, .cornerRadius = 0.2f})
                            ->gameObject();
      // The rank column starts, and the score column ends, kRowPadding inside the row.
      const float rankW = 80, scoreW = 120;
      // The columns meet without overlapping: rank spans -280 to -200, name -200 to 160 and score
      // 160 to 280 in a row that runs from -300 to 300. Widening one means narrowing another.
      UI::NewText(row, "Rank", UI::Centre({-rowW / 2 + kRowPadding + rankW / 2, 0}, {rankW, 40}),
                  std::to_string(r.rank), {.size = 28, .color = UI::Palette::HouseInk, .bold = r.own});
      // A name of up to 24 wide letters stays on the row's one line: smaller, then cut
      // short, the player's own " (you)" kept.
      Text* name = UI::NewText(row, "Name", UI::Centre({-20, 0}, {kNameWidth, 40}),
                               r.own ? r.name + std::string(kYou) : r.name,
                               {.size = 28,
                                .color = UI::Palette::HouseInk,
                                .bold = r.own,
                                .align = TextAlign::MiddleLeft,
                                .minSize = kNameMinSize});
      // The length is a byte count, which equals the number of characters because kYou is ASCII.
      if (r.own) name->fitKeepEnd = static_cast<int>(kYou.size());
      UI::NewText(row, "Score", UI::Centre({rowW / 2 - kRowPadding - scoreW / 2, 0}, {scoreW, 40}), r.score,
                  {.size = 28, .color = UI::Palette::HouseInk, .bold = r.own, .align = TextAlign::MiddleRight});
      y -= rowH;
    }
    y -= 24;
  }
}
}  // namespace ServicesSheets
