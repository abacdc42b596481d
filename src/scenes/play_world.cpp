#include "scenes/play_world.h"

#include <algorithm>
#include <cmath>

#include "game/scene_control.h"
#include "level/load_maze.h"
#include "platform/audio/audio_source.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_builder.h"
#include "play/board_zoom.h"
#include "play/line_render_alpha.h"
#include "play/mark_line.h"
#include "play/slide_control.h"
#include "scenes/play_views.h"
#include "services/progress.h"

namespace SceneKit {

// [SECTION] The playing world ---------------------------------------------------------

namespace {
// Drawing layers of the world, bottom to top (the board itself is layer 0). The piece
// stands on the board plane like the cells do, so height alone would not lift it.
enum Layer { kTrailLayer = 1, kHintLayer = 2, kGoalLayer = 3, kArrowLayer = 4, kPieceLayer = 5 };
}  // namespace

AudioClipRef Clip(const std::string& name) { return AudioClip::Named(name); }

PlayWorld BuildPlayWorld() {
  PlayWorld w;

  w.camera = NewObject("Main Camera");
  w.camera->tag = "MainCamera";
  w.camera->transform().localPosition = {0, 4, 0};
  Camera* cam = w.camera->AddComponent<Camera>();
  cam->backgroundColor = Palette::Backdrop;
  LevelCamera* fitted = w.camera->AddComponent<LevelCamera>();
  w.view = w.camera->AddComponent<CameraSync>();
  w.view->zoom = w.camera->AddComponent<BoardZoom>();

  // The floor template: a cell with nothing to draw (BoardView draws the board) and no
  // wall pieces to show, so each cell is one object with one component. Without wall
  // pieces the board makes no border bars either: the border cells' outer walls, drawn
  // by BoardView, frame the board.
  GameObject* floorTemplate = NewObject("FloorTemplate");
  floorTemplate->SetActive(false);
  MazePopup* floor = floorTemplate->AddComponent<MazePopup>();

  // The hint line: the board fills its points and hides it; the hint shows it.
  GameObject* hint = NewObject("HintLine");
  w.hintLine = hint->AddComponent<LineRendererData>();
  LineRenderer* hintDraw = hint->AddComponent<LineRenderer>();
  hintDraw->useWorldSpace = false;
  hintDraw->SetColors(Palette::Hint, Palette::Hint);
  hintDraw->SetWidth(0.2f, 0.2f);
  hintDraw->sortingOrder = kHintLayer;
  hint->AddComponent<HintLineView>();

  GameObject* rows = NewObject("FloorGroup");

  // The trail, a little above the floor and below the walls.
  w.trail = NewObject("Trail");
  w.trail->transform().localPosition = {0, 0.05f, 0};
  w.trail->SetActive(false);
  LineRenderer* trailDraw = w.trail->AddComponent<LineRenderer>();
  trailDraw->SetColors(Palette::Trail, Palette::Trail);
  trailDraw->SetWidth(0.26f, 0.26f);
  trailDraw->sortingOrder = kTrailLayer;

  w.goal = NewObject("Goal");
  // A target: a green disc, a floor-coloured ring inside, a green dot in the middle.
  GameObject* goalBody = UI::NewWorldShape(w.goal, "Body", {0, 0, 0}, {0.8f, 0.8f},
                                           {.shape = ShapeKind::Circle, .color = Palette::Goal, .layer = kGoalLayer})
                             ->gameObject();
  UI::NewWorldShape(goalBody, "Inner", {0, 0.01f, 0}, {0.5f, 0.5f},
                    {.shape = ShapeKind::Circle, .color = Palette::Floor, .layer = kGoalLayer});
  UI::NewWorldShape(goalBody, "Dot", {0, 0.02f, 0}, {0.26f, 0.26f},
                    {.shape = ShapeKind::Circle, .color = Palette::Goal, .layer = kGoalLayer});
  goalBody->SetActive(false);

  w.player = NewObject("Player");
  w.piece = w.player->AddComponent<PlayerSliding>();
  AudioSource* moveSound = w.player->AddComponent<AudioSource>();
  moveSound->clip = Clip("move");
  GameObject* body = UI::NewWorldShape(w.player, "Body", {0, 0, 0}, {0.72f, 0.72f},
                                       {.shape = ShapeKind::Circle, .color = Palette::Piece, .layer = kPieceLayer})
                         ->gameObject();
  body->SetActive(false);
  GameObject* arrows = NewObject("Arrows", w.player);
  arrows->SetActive(false);
  const ShapeKind arrowKind[4] = {ShapeKind::ArrowUp, ShapeKind::ArrowRight, ShapeKind::ArrowDown,
                                  ShapeKind::ArrowLeft};
  const Vec3 arrowPos[4] = {{0, 0, 0.78f}, {0.78f, 0, 0}, {0, 0, -0.78f}, {-0.78f, 0, 0}};
  for (int s = 0; s < 4; ++s) {
    GameObject* a = UI::NewWorldShape(arrows, "Arrow_" + std::to_string(s), arrowPos[s], {0.42f, 0.42f},
                                      {.shape = arrowKind[s], .color = Palette::Arrow, .layer = kArrowLayer})
                        ->gameObject();
    w.piece->_dirArrow[static_cast<size_t>(s)] = a;
  }
  w.piece->_dirArrowGroup = arrows;
  w.piece->_goal = w.goal;
  w.piece->_tailLine = w.trail;
  w.piece->_audio = moveSound;

  MarkLine* mark = w.trail->AddComponent<MarkLine>();
  mark->_target = w.player;

  NewObject("SlideControl")->AddComponent<SlideControl>();

  GameObject* boardObject = NewObject("LoadMaze");
  w.board = boardObject->AddComponent<LoadMaze>();
  w.board->_floor = floor;
  w.board->_hintLine = w.hintLine;
  w.board->floorGroupObj = rows;
  w.board->_camera = fitted;
  w.board->attachHintFader = LineRenderAlpha::AttachTo;
  BoardView* view = boardObject->AddComponent<BoardView>();
  view->board = w.board;
  view->staticDraw = true;  // drawn once a level, kept in a texture
  w.piece->FollowBoard(*w.board);
  w.view->board = w.board;
  return w;
}

}  // namespace SceneKit
