// A player that needs no eyes: it clears a level by swiping along the level's hint
// path. Each leg of the path (from one hint point to the next) runs straight along one
// axis, so its side index is the swipe that travels it; a slide that follows a corner
// by itself, or stops on a junction part-way along a leg, simply leaves the bot on a
// later leg or on the same one, and it swipes again from wherever the piece came to
// rest. Hint paths that list every cell and paths that list only the turns both work.
//
// Three ways to use it:
//   HintPath            the leg rule alone (which side to swipe from a point)
//   PlayOnBoard         the slide rule (level/board.h) on a loaded board, without a
//                       piece or frames (fast: the whole shipped set in the test suite)
//   HintPathPlayer      a component that plays a running scene through the piece, as a
//                       player would (scene tests, benchmarks)
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

class LoadMaze;
class LineRendererData;

// The hint path as legs, and the side that leads on from a point of it.
class HintPath {
 public:
  HintPath() = default;
  // Points on the board plane (x, z), start first.
  explicit HintPath(std::vector<Vec2> points) : points_(std::move(points)) {}
  // The board's hint line in board positions.
  static HintPath FromLine(const LineRendererData& line);

  const std::vector<Vec2>& points() const { return points_; }
  Vec2 goal() const { return points_.empty() ? Vec2{} : points_.back(); }

  // The side index (0 up, 1 right, 2 down, 3 left) of the first leg, from the leg
  // reached so far on, that `at` lies on short of its end; -1 when `at` is on no such
  // leg (off the path, or at the goal) or that leg is not straight along one axis.
  // Legs passed are not looked at again, so a path that crosses itself is followed in
  // order.
  int NextSide(Vec2 at);
  int leg() const { return leg_; }

  // Whether `p` lies on the straight segment from `a` to `b` (ends included).
  static bool OnSegment(Vec2 p, Vec2 a, Vec2 b);

 private:
  std::vector<Vec2> points_;
  int leg_ = 0;
};

// What a bot run came to.
struct BotRun {
  bool cleared = false;
  int swipes = 0;
  std::string why;  // why it stopped short (empty when cleared)
};

// Plays a loaded board (IsLoadFinish) by the slide rule alone: traces each swipe on the
// board's rules and moves the board's currentFloor on to the stop cell, until a slide
// enters the goal (a stop, a corner or any cell of a straight run; the piece stops on
// it there). No piece and no frames are needed, and the piece is not told.
BotRun PlayOnBoard(LoadMaze& board, int maxSwipes = 4000);

// Plays the running scene through the piece: whenever the scene's controller is in
// its Play state and the piece rests, it swipes the next side of the hint path. Swipes
// the piece or the tutorial refuse are simply tried again in the next frame.
// With `advance` it also goes on from each result once its buttons show: the next level
// after a clear (while there is one), the same level after a fail, the next maze in
// time mode. It works on whatever board the scene has; a new board (the next scene)
// starts it afresh.
class HintPathPlayer : public Behaviour<HintPathPlayer> {
 public:
  int swipes = 0;        // swipes handed to the piece on this board
  bool stuck = false;    // the piece rests off the hint path
  int maxSwipes = 4000;  // gives up (stuck) after this many
  bool advance = false;  // go on from results by themselves
  int cleared = 0;       // levels and mazes cleared while it played
  // Closes the full-screen advert on screen, as a player taps its close control; true
  // when one was closed. While an advert pauses the game, the bot (when it survives
  // scene switches, so that it still runs) tries this every frame.
  std::function<bool()> closeAdvert;
  // Takes the game services' sign-in panel on screen as a player would (signs in with
  // the name it offers); true when there was one. Tried, like closeAdvert, while the
  // panel holds the app.
  std::function<bool()> signIn;

  void Update() override;

 private:
  void Advance();
  // A screen taken leaves a game in play paused behind it (the focus rules): the bot
  // then goes on from the pause menu as a player would.
  void ResumeAfterScreen();
  HintPath path_;
  Ref<LoadMaze> pathBoard_;  // the board path_ belongs to
  bool counted_ = false;     // this board's clear is counted
  bool tookScreen_ = false;  // an advert or the sign-in panel was taken since the last resume
};
