// The game's look in one place: the reference size every layout is made for and the
// one colour table every scene, panel, house screen and tool draws with.
//
// [SECTION] Reference size
// [SECTION] Palette
#pragma once
#include "platform/math.h"

namespace UI {

// [SECTION] Reference size --------------------------------------------------------------

// The upright phone canvas, in reference units: a canvas scales it to the screen and
// every layout is written in its units.
inline constexpr Vec2 kReferenceSize{720, 1280};

// [SECTION] Palette ---------------------------------------------------------------------

// The board's colours keep apart for players who tell colours apart poorly: in normal
// vision and under simulated protanopia, deuteranopia and tritanopia, every board element
// differs from the floor by at least 20 in CIE lightness L*, and the pairs that share a
// shape or meet on the board (piece and goal, piece and trail, trail and hint line, walls
// and either line) by at least 15. From dark to light: walls, goal and trail, piece and
// hint line, floor. The scene frame tests check this on rendered frames.
namespace Palette {
inline constexpr Color Backdrop{0.11f, 0.12f, 0.15f, 1.0f};  // behind the board
inline constexpr Color Floor{0.93f, 0.91f, 0.86f, 1.0f};     // floor tiles
inline constexpr Color Wall{0.12f, 0.13f, 0.19f, 1.0f};      // walls and border
inline constexpr Color Piece{1.0f, 0.45f, 0.17f, 1.0f};      // the player piece
inline constexpr Color Arrow{1.0f, 0.45f, 0.17f, 0.55f};     // its direction arrows
inline constexpr Color Goal{0.11f, 0.36f, 0.23f, 1.0f};      // the goal marker
// The trail (opaque: where it runs over itself it stays the same).
inline constexpr Color Trail{0.35f, 0.27f, 0.52f, 1.0f};
inline constexpr Color Hint{0.25f, 0.55f, 1.0f, 0.95f};  // the hint line
// The dark mode's night round the light: opaque, so that no wall can be read outside it.
inline constexpr Color Night{0.0f, 0.0f, 0.02f, 1.0f};
inline constexpr Color Dim{0.0f, 0.0f, 0.0f, 0.62f};          // behind popups
inline constexpr Color PanelFace{0.98f, 0.97f, 0.94f, 1.0f};  // popup panels
inline constexpr Color Ink{0.14f, 0.15f, 0.20f, 1.0f};        // text on panels
inline constexpr Color HudInk{0.96f, 0.96f, 0.98f, 1.0f};     // text on the backdrop
inline constexpr Color Accent{0.95f, 0.42f, 0.24f, 1.0f};     // main buttons
inline constexpr Color Calm{0.26f, 0.50f, 0.85f, 1.0f};       // other buttons
inline constexpr Color Quiet{0.55f, 0.57f, 0.63f, 1.0f};      // minor buttons
inline constexpr Color Gold{1.0f, 0.78f, 0.16f, 1.0f};        // stars
inline constexpr Color StarSlot{0.80f, 0.80f, 0.82f, 1.0f};   // an unearned star
inline constexpr Color Warning{0.93f, 0.26f, 0.21f, 1.0f};    // the time warning

// The plain kit buttons (UI::NewButton) and the house screens (adverts, game services,
// rating, cloud save): a warmer, softer gold than the stars', with a dark brown caption.
inline constexpr Color ButtonGold{0.98f, 0.76f, 0.22f, 1.0f};
inline constexpr Color ButtonInk{0.15f, 0.10f, 0.05f, 1.0f};
// The house screens (sign-in, achievements, leaderboards, rating, adverts).
inline constexpr Color HouseSheet{0.97f, 0.97f, 0.99f, 1.0f};  // their sheets and cards
inline constexpr Color HouseInk{0.12f, 0.13f, 0.17f, 1.0f};    // text on them
inline constexpr Color HouseGrey{0.78f, 0.80f, 0.84f, 1.0f};   // a quiet button, a lock, an unlit star
inline constexpr Color HouseTeal{0.16f, 0.42f, 0.52f, 1.0f};   // their accent, the advert's card
// Behind a game-services sheet: the game shows through a little.
inline constexpr Color SheetBackdrop{0.04f, 0.05f, 0.08f, 0.82f};
// Behind a full-screen advert: all but opaque.
inline constexpr Color AdvertBackdrop{0.05f, 0.06f, 0.09f, 0.97f};

// The home screen's popups (options, level lists): a dark face on the dimmed home.
inline constexpr Color DarkPanel{0.16f, 0.17f, 0.22f, 1.0f};

// The fish of the stage table's rewards, by FishID 1 .. 8 (level/fish_kinds.h), and a
// fish not caught yet.
inline constexpr Color FishColours[8] = {
    {0.98f, 0.66f, 0.18f, 1.0f},  // goldfish
    {0.95f, 0.40f, 0.22f, 1.0f},  // clownfish
    {0.55f, 0.78f, 0.97f, 1.0f},  // angelfish
    {0.88f, 0.82f, 0.45f, 1.0f},  // pufferfish
    {0.93f, 0.32f, 0.38f, 1.0f},  // koi
    {0.30f, 0.55f, 0.95f, 1.0f},  // bluegill
    {0.60f, 0.68f, 0.80f, 1.0f},  // swordfish
    {0.80f, 0.45f, 0.85f, 1.0f},  // lionfish
};
inline constexpr Color FishUncaught{1.0f, 1.0f, 1.0f, 0.14f};
constexpr Color FishColour(int fishId) { return fishId >= 1 && fishId <= 8 ? FishColours[fishId - 1] : Gold; }

// The maze tools (the editor and the generator's demo).
inline constexpr Color ToolFloor{0.86f, 0.87f, 0.90f, 1.0f};  // floor tiles
inline constexpr Color ToolWall{0.16f, 0.18f, 0.24f, 1.0f};   // walls
inline constexpr Color ToolBar{0.08f, 0.09f, 0.12f, 0.92f};   // the control bars
}  // namespace Palette

}  // namespace UI
