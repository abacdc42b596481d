// The map editor: the authors' scene for making new maze maps.
//
// The author types a map number, has the generator make a random maze (Create),
// clicks the goal tile, watches the route piece travel the route from its start tile
// while it lays the route line "HintLine" (the future hint line), and presses Save.
// The editor then sweeps every tile's four wall probes through the wall pieces and
// writes the map text to "Maze_" + number + ".txt".
//
// [SECTION] FloorTools, FloorWallTool: a tile's wall flags and its four probes
// [SECTION] PlayerSlide: the route piece and its trail
// [SECTION] SpawnPlayer, GameClicks: bringing the piece in, clicks on tiles
// [SECTION] MazeDraw: the editor controller
//
// Board arrangement. The game frames a board on the layout where the cell in column c,
// row r has its centre at (c - floor(X/2) + 0.5, r - floor(Y/2) + 0.5); the generator
// centres its maze on the origin, which is that layout for even sizes and half a cell
// off for odd ones. Create therefore moves the generator's wall and tile holders by
// +0.5 in x when X is odd and in z when Y is odd: every tile centre is then a half
// number in both x and z, as the map records them. The route line's origin goes to the
// centre of the start tile (at height 0.5), so every tile centre is a whole number
// relative to it and the trail's rounding of the piece's position lands exactly on it:
// origin + hint point equals the tile's stored position, float for float.
//
// Objects and names the editor relies on: "FloorHolder" (the tiles' parent, made by
// the generator), "MazeDraw" (the controller's object), "HintLine" (the route line),
// the piece template "Player" (ToolResources), tags "CellFloor" (tiles) and "Wall".
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object.h"
#include "platform/physics/physics.h"
#include "platform/routine.h"

class InputField;
class RectTransform;
class LineRenderer;
class Camera;
class MazeManager;
class Slider;
class Text;

// Templates the editor copies by name (the piece "Player"), registered by the scene.
namespace ToolResources {
void Register(const std::string& name, GameObject* tmpl);
GameObject* Load(const std::string& name);  // null when absent or gone
void Clear();
}  // namespace ToolResources

// [SECTION] FloorTools, FloorWallTool -------------------------------------------------

// On every floor tile: its four wall flags, set by its probes during the save sweep.
class FloorTools : public Behaviour<FloorTools> {
 public:
  std::array<int, 4> _wall{0, 0, 0, 0};  // by side index: 0 up, 1 right, 2 down, 3 left
};

// On every floor tile, one per side: a trigger probe that reports the wall piece on its
// side once it is armed ("BeginCheck").
class FloorWallTool : public Behaviour<FloorWallTool>, public ContactListener {
 public:
  int _checkNum = 0;    // the side this probe watches
  bool _check = false;  // armed; false until a save begins

  void BeginCheck() { _check = true; }
  void OnTriggerEnter(BoxCollider& other) override;
  int contactEvents() const override { return kEnter; }
  const MessageTable* Messages() const override;
};

// [SECTION] PlayerSlide ---------------------------------------------------------------

// The route piece: follows the route the route finder gives from its start tile to the
// goal tile and lays the route line point by point.
class PlayerSlide : public Behaviour<PlayerSlide>, public ContactListener {
 public:
  int currentTarget = 0;  // child index (= cell id) of the goal tile
  int lastTarget = 0;     // the goal the current route was made for
  std::vector<int> path;  // the route, cell ids from start to goal
  int currentPoint = 0;   // index in path of the tile the piece heads for
  Ref<GameObject> floorHolder;
  int startPont = 0;             // child index (= cell id) of the start tile
  Ref<GameObject> currentFloor;  // the tile the piece rests on, from contact
  float _speed = 0.05f;          // step per frame, board units
  Ref<LineRenderer> _trailLine;  // the route line "HintLine"
  int _pointCount = 0;           // points laid so far

  void Start() override;
  void Update() override;
  void OnTriggerStay(BoxCollider& other) override;
  int contactEvents() const override { return kStay; }
  // New start (the tile the piece rests on) and goal (`end`, a tile of floorHolder);
  // either stays when its tile is not found.
  void ChangeRoute(GameObject* end);
  // Snaps trail point `_what` to whole numbers in x and z (halves to even), y to 0.
  void ClearLine(int _what);
  // "ChangeRoute" carries the goal tile's name.
  const MessageTable* Messages() const override;
};

// The rounding of the trail: to the nearest whole number, halves to the even one
// (2.5 to 2, 3.5 to 4, -0.6 to -1); a zero is +0.
float RoundTrail(float v);

// [SECTION] SpawnPlayer, GameClicks ----------------------------------------------------

// Added to "FloorHolder" by GameClicks: once the tiles exist it puts a copy of "Player"
// on tile spawnInCell, starts its route there, puts the route line's origin on that
// tile's centre, and removes itself.
class SpawnPlayer : public Behaviour<SpawnPlayer> {
 public:
  int spawnInCell = 0;
  void Update() override;
};

// Turns a click on a floor tile into a new goal for the route piece; brings the piece in.
class GameClicks : public Behaviour<GameClicks> {
 public:
  Ref<PlayerSlide> player;
  bool scriptAttched = false;
  void Update() override;
};

// [SECTION] MazeDraw ------------------------------------------------------------------

// The editor controller: instruction text, Create, Save, Reset, the camera zoom, the
// wall sweep and the save routine.
class MazeDraw : public Behaviour<MazeDraw> {
 public:
  static inline MazeDraw* instance = nullptr;
  ~MazeDraw() override;

  // UI of the scene (any may be absent; the editor runs without them headless).
  Ref<Slider> cam;               // zoom: its value is the main camera's orthographic size
  Ref<InputField> _mapNum;       // the map number as typed
  Ref<GameObject> _uiLoading;    // shown while a save runs
  Ref<Text> _txMessage;          // the instruction line
  int _xSize = 10, _ySize = 10;  // size of the maze to make
  // The author's size controls: the width slider picks a width of the camera table by
  // its index, the height slider the rows. Create reads them when they are set.
  Ref<Slider> widthSlider;
  Ref<Slider> heightSlider;
  Ref<Text> sizeLabel;  // shows the size asked for
  // The bars of controls above and below the board: Create fits the board between them.
  Ref<RectTransform> topBar;
  Ref<RectTransform> bottomBar;
  Ref<GameObject> _floorHolder;    // the tiles' parent, found at save time
  bool _onFloorCheckMove = false;  // the wall sweep runs
  std::array<std::string, 4> _message{
      "맵 번호를 입력 / 맵 사이즈 설정 / 생성 버튼 클릭",  // enter the number / set the size / Create
      "골인 지점을 클릭하여 미로 길 생성",                 // click the goal to make the route
      "저장 버튼을 눌러 데이터 저장",                      // press Save
      "저장 완료",                                         // saved
  };
  // Shown instead of saving when the typed map number is not a plain number.
  std::string _badNumberMessage = "맵 번호는 숫자만 입력할 수 있습니다";  // digits only
  // Shown when the file could not be written.
  std::string _saveFailedMessage = "저장 실패";  // saving failed
  // Shown when Create makes nothing: a maze is already there (Reset starts over), or
  // the generator refused the size.
  std::string _createRefusedMessage = "이미 미로가 있습니다 / 리셋 후 다시 생성";  // a maze exists / Reset, then Create
  std::string _createFailedMessage = "미로를 만들 수 없습니다";                    // no maze could be made

  // The text shown now (also on _txMessage when there is one).
  const std::string& shownText() const { return shownText_; }
  // The map number as typed (the input's text; set directly where there is no input).
  std::string MapNumberText() const;
  void SetMapNumberText(const std::string& text);
  // The maze size the size controls ask for (_xSize, _ySize without them).
  int WidthAsked() const;
  int HeightAsked() const;
  // The sizes the editor makes: a width of the camera table (the game frames boards of
  // those widths only) and kMinRows to kMaxRows rows (the height slider's range).
  static constexpr int kMinRows = 3;
  static constexpr int kMaxRows = 60;
  // Empty when an xSize by ySize maze can be made; else what is wrong, naming the sizes
  // that can ("a maze is 7, 8, 10, ... or 30 wide, not 6").
  static std::string SizeProblem(int xSize, int ySize);
  // Sets the size controls (or the fields) as the author would; false, changing nothing,
  // for a size the editor does not make.
  bool AskSize(int xSize, int ySize);
  // Where the last save went ("Maze_12.txt"), empty before.
  const std::string& lastSavedFile() const { return lastSavedFile_; }
  bool saving() const { return saving_; }

  void Start() override;
  void Update() override;
  void Create();
  void DoneCreatPathFinder();
  void SaveMap();
  // Starts over: the scene reloads with no maze, keeping the size asked for and the
  // map number typed.
  void Reset();
  const MessageTable* Messages() const override;

  // The map text of the scene as it stands (the save routine's text).
  std::string BuildMapText() const;

 private:
  void Show(const std::string& text);
  void CheckMapStart();
  void FloorCheckMove();
  Routine SaveMapData();

  // The camera over the board, fitted between the control bars.
  void FitCamera(Camera& camera, Vec3 boardCentre) const;

  std::string shownText_;
  std::string typedNumber_;
  std::string savingNumber_;
  std::string lastSavedFile_;
  bool saving_ = false;
};

// The map number as a file-name part: only a non-empty run of the digits 0-9 names a
// file inside the map folder; anything else (a path separator, "..", a control
// character, a letter, an empty text) is refused.
bool IsSafeMapNumber(std::string_view text);
