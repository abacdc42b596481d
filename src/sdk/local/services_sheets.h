// The game-services screens of our own platforms (the local one and a maze-server's),
// drawn one way: the dark backdrop that takes every press, the sheet with its title and
// "Close" button, the sign-in card and its fields, the achievement rows and the
// leaderboards' rows. Each platform's view puts its own state into these pieces.
//
// [SECTION] What the screens know of the catalogue
// [SECTION] The pieces
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/object.h"

class Button;
class InputField;
class Text;

// [SECTION] What the screens know of the catalogue ----------------------------------------

struct ServicesAchievementInfo {
  std::string id;
  std::string title;
  std::string description;
  int steps = 0;  // the count that unlocks it ("7 of 10" on its bar); 0: shown in percent
};
struct ServicesLeaderboardInfo {
  enum class Format { Number, Milliseconds };  // Milliseconds shows as m:ss
  std::string id;
  std::string title;
  bool lowerIsBetter = false;
  Format format = Format::Number;
};
struct ServicesCatalogue {
  std::vector<ServicesAchievementInfo> achievements;
  std::vector<ServicesLeaderboardInfo> leaderboards;
};
// How a board shows a score ("0:59", "37").
std::string FormatBoardScore(const ServicesLeaderboardInfo& board, int64_t score);

// [SECTION] The pieces --------------------------------------------------------------------

namespace ServicesSheets {
// The one button of the shown panel or screen that the back key presses (the screens'
// "Close", the panel's "Cancel").
inline constexpr const char* kCloseButton = "Bn_CloseServices";
inline constexpr int kSortingOrder = 950;  // over the rate prompt, under the ads' overlay
// Rows a board lists, plus the player's own row when it is lower.
inline constexpr int kShownRows = 7;

// The views' root: a canvas over the game's, the whole sheet in view on any window shape.
void MakeRoot(GameObject* root);
// A screen's backdrop over the whole window; it takes every press (the caller hides it
// once its parts are made).
GameObject* Backdrop(GameObject* root, const char* name);
// A screen's sheet on `backdrop`, with its title at the top.
GameObject* Sheet(GameObject* backdrop, const std::string& title);
// The line under a sheet's title ("3 of 5 unlocked").
Text* Summary(GameObject* sheet);
// The sheet's "Close" (kCloseButton).
Button* CloseButton(GameObject* sheet);
// The sign-in card, `height` tall, with its title and the words under it.
GameObject* SignInCard(GameObject* backdrop, float height, const std::string& body);
// A one-line field of the sign-in card centred at height `y`.
InputField* Field(GameObject* card, const std::string& name, float y, const std::string& placeholder);
// The line under the fields that says why a sign-in was refused.
Text* ErrorLine(GameObject* card, float y);
// The card's "Cancel" (kCloseButton) at `pos`, `width` wide.
Button* CancelButton(GameObject* card, Vec2 pos, float width);
// The achievements and leaderboards screens of a view, under `root`, hidden; `close` runs at
// either's "Close" (the listeners go with `owner`).
struct Screens {
  GameObject* achievements = nullptr;
  GameObject* achievementList = nullptr;  // the content of a scroll view over the rows
  Text* achievementSummary = nullptr;
  Button* closeAchievements = nullptr;
  GameObject* leaderboards = nullptr;
  GameObject* leaderboardList = nullptr;
  Button* closeLeaderboards = nullptr;
};
Screens BuildScreens(GameObject* root, const Component* owner, const std::function<void()>& close);
// A quiet line in a list (nothing yet, loading, why not).
Text* Note(GameObject* list, const std::string& name, float y, const std::string& text);

// One achievement as its row shows it: a locked one with its progress bar and how far it
// is beside the bar, an unlocked one with its state line.
struct AchievementRow {
  std::string title;
  std::string description;
  bool unlocked = false;
  std::string state;    // "Unlocked 2025-12-24", "Unlocked", or how far: "7 of 10", "40%"
  double progress = 0;  // 0 to 100: how much of the bar is filled
};
// How far a locked achievement is, for its bar: "7 of 10" for one counted in `steps`,
// "40%" otherwise ("0 of 10", "0%" before it started).
std::string ProgressState(double progress, int steps);
// The row of `info` at `progress` (unlocked at 100), its unlocked state line `unlockedState`.
AchievementRow RowOf(const ServicesAchievementInfo& info, double progress, const std::string& unlockedState);
// Replaces what `list` (the achievements screen's scrolling list) shows with `rows`,
// the list growing with them; the count of unlocked ones.
int FillAchievements(GameObject* list, const std::vector<AchievementRow>& rows);

// One board as its rows show it: every row in board order (the first kShownRows are
// listed, and the player's own row wherever it is), or a note when there are none.
struct BoardRow {
  int rank = 0;
  std::string name;
  std::string score;  // formatted
  bool own = false;
};
struct Board {
  std::string title;
  std::vector<BoardRow> rows;
  std::string note = "No scores yet";  // shown when there are no rows
};
// Replaces what `list` shows with `boards`, one under the other.
void FillLeaderboards(GameObject* list, const std::vector<Board>& boards);

void ClearChildren(GameObject* parent);
}  // namespace ServicesSheets
