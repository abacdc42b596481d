// A headless playing scene: a real board built from a small map, the piece with its
// arrows, goal marker, sound and trail, the swipe input, the tutorial, and stand-ins
// for the stage and time-mode controllers.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "level/board_templates.h"
#include "level/line_renderer_data.h"
#include "level/load_maze.h"
#include "level/map_text.h"
#include "level/maze_popup.h"
#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/render/renderers.h"
#include "play/line_render_alpha.h"
#include "play/mark_line.h"
#include "play/player_sliding.h"
#include "play/slide_control.h"
#include "play/tutorial_manager.h"
#include "testing/maze_grid.h"

// 7 x 5, a plus around the junction C = (3, 2): arms up to 31, right to 20, down to 3,
// left to 14, each ending in a dead end. The hint runs from C to the right arm's end.
inline Grid PlusGrid() {
  Grid g(7, 5);
  g.Route({3, 10, 17, 24, 31}).Route({14, 15, 16, 17, 18, 19, 20});
  return g;
}
inline constexpr int kPlusCentre = 17;
inline constexpr int kPlusArmEnd[4] = {31, 20, 3, 14};

// 30 x 3: one corridor along row 1, from 30 (column 0) to 59 (column 29).
inline Grid CorridorGrid() {
  Grid g(30, 3);
  std::vector<int> row;
  for (int c = 0; c < 30; ++c) row.push_back(30 + c);
  g.Route(row);
  return g;
}

// The stage controller as the piece and the hint line see it.
class StageStub : public Behaviour<StageStub> {
 public:
  Color _hintLineColor{1.0f, 0.8f, 0.2f, 1.0f};
  bool playing = true;  // accepts the goal (ends the level) when true
  int received = 0;     // "CompleteGame" messages
  int accepted = 0;

  const MessageTable* Messages() const override {
    static const MessageTable t = MessageTable::Of<StageStub>({
        {"CompleteGame",
         [](StageStub& s, const MessageArg&) {
           ++s.received;
           if (!s.playing) return;
           ++s.accepted;
           PlayerSliding::instance->_gameState = PlayerSliding::GameState::GameOver;
         }},
    });
    return &t;
  }
};

class TimeStub : public Behaviour<TimeStub> {
 public:
  int received = 0;  // "CompleteTimeGame" messages
  const MessageTable* Messages() const override {
    static const MessageTable t = MessageTable::Of<TimeStub>({
        {"CompleteTimeGame", [](TimeStub& s, const MessageArg&) { ++s.received; }},
    });
    return &t;
  }
};

struct PlayScene : ::testing::Test {
  PlayScene() : engine(std::make_unique<HeadlessBackend>()) {
    const BoardTemplates t = MakeBoardTemplates(false);
    floorTemplate = t.floorTemplate;
    hintObject = t.hintObject;
    hintLine = t.hintLine;

    GameObject* controllers = NewObject("Controllers");
    stage = controllers->AddComponent<StageStub>();
    timeStub = NewObject("TimeController")->AddComponent<TimeStub>();

    swipe = NewObject("SlideControl")->AddComponent<SlideControl>();

    player = NewObject("Player");
    piece = player->AddComponent<PlayerSliding>();
    audio = player->AddComponent<AudioSource>();
    audio->clip = std::make_shared<AudioClip>("move", 44100, std::vector<float>(64, 0.0f));
    arrowGroup = NewObject("Arrows", player);
    for (size_t s = 0; s < 4; ++s) piece->_dirArrow[s] = NewObject("Arrow_" + std::to_string(s), arrowGroup);
    piece->_dirArrowGroup = arrowGroup;
    goal = NewObject("Goal");
    piece->_goal = goal;

    trailObject = NewObject("Trail");
    trailObject->SetActive(false);
    trail = trailObject->AddComponent<LineRenderer>();
    markLine = trailObject->AddComponent<MarkLine>();
    markLine->_target = player;
    piece->_tailLine = trailObject;

    GameObject* tutorialObject = NewObject("Tutorial");
    tutorial = tutorialObject->AddComponent<TutorialManager>();
    tutorialLayer = NewObject("TutorialLayer");
    tutorialLayer->SetActive(false);
    tutorial->tuorialLayer = tutorialLayer;

    // Wired as the stage scene's builder wires the real ones.
    board = MakeBoard(t);
    board->attachHintFader = [this](GameObject& line) {
      LineRenderAlpha::AttachTo(line)->_hintColor = stage->_hintLineColor;
    };
    piece->FollowBoard(*board);
    piece->stageController = stage->gameObject();
    piece->timeController = timeStub->gameObject();
  }

  HeadlessBackend& backend() { return static_cast<HeadlessBackend&>(engine.backend()); }

  // Builds the board, lets it hand over, and places the piece on the start cell.
  void Build(const std::string& text, int mode = 0) {
    ASSERT_TRUE(board->LoadMapText(text, mode)) << board->loadError;
    ASSERT_TRUE(engine.RunUntil([this] { return board->IsLoadFinish; }, 120));
    player->SendMessage("PlayerSetting");
    engine.Step();  // the trail starts in the first frame after it is shown
  }

  // A drag of `pixels` towards `side`: down in the next frame, moved in the one after
  // (the last frame run: a slide it starts has taken its first step); the finger
  // lifts in the frame after that.
  void Swipe(int side, float pixels = 40) {
    const Vec2 from{270, 480};
    const Vec2 dir[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    const long long f = engine.frameCount;
    backend().AddTouch(f + 1, 0, TouchPhase::Began, from);
    backend().AddTouch(f + 2, 0, TouchPhase::Moved, from + dir[side] * pixels);
    backend().AddTouch(f + 3, 0, TouchPhase::Ended, from + dir[side] * pixels);
    engine.RunFrames(2);
  }

  // Runs frames until the piece is at rest; false if it is still moving after `maxFrames`.
  bool RunToRest(int maxFrames = 600) {
    return engine.RunUntil([this] { return !piece->_onMove; }, maxFrames);
  }

  Vec3 PiecePos() const { return player->transform().position(); }
  int ShownArrows() const {
    int mask = 0;
    for (size_t s = 0; s < 4; ++s)
      if (piece->_dirArrow[s]->activeSelf()) mask |= 1 << s;
    return mask;
  }

  Engine engine;
  GameObject* floorTemplate = nullptr;
  GameObject* hintObject = nullptr;
  LineRendererData* hintLine = nullptr;
  StageStub* stage = nullptr;
  TimeStub* timeStub = nullptr;
  SlideControl* swipe = nullptr;
  GameObject* player = nullptr;
  PlayerSliding* piece = nullptr;
  AudioSource* audio = nullptr;
  GameObject* arrowGroup = nullptr;
  GameObject* goal = nullptr;
  GameObject* trailObject = nullptr;
  LineRenderer* trail = nullptr;
  MarkLine* markLine = nullptr;
  TutorialManager* tutorial = nullptr;
  GameObject* tutorialLayer = nullptr;
  LoadMaze* board = nullptr;
};
