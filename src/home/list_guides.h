// What helps a player find their way in a long level list: a thin bar showing where in
// the list the view is, and a button back to the mode's current level that shows while
// that level's row is out of view.
#pragma once
#include "platform/engine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/scroll_rect.h"

// The scroll position bar: its object is the track, `thumb` (a child anchored at the
// track's top) spans the part of the list in view, never shorter than `minThumb` units.
// Hidden, track and all, while the whole list fits in view.
class ListScrollBar : public Behaviour<ListScrollBar> {
 public:
  Ref<ScrollRect> view;
  Ref<RectTransform> thumb;
  float minThumb = 40;  // reference units

  // Where the thumb lies, in units of a track `track` long: from its top, and its length.
  struct Span {
    float top = 0;
    float length = 0;
  };
  // The thumb of a list `content` long seen through a view `shown` long, scrolled
  // `scrolled` from its head (past either end counts as at that end).
  static Span SpanFor(float content, float shown, float scrolled, float track, float minThumb);

  void LateUpdate() override;
  bool Idle() const override { return true; }  // it follows the list
};

// The button back to the current level of `mode` (0 classic, 1 dark): shown while the
// row of that level (HomeSceneManager::CurrentLevel) lies wholly out of view, pointing
// the way to it and saying "LEVEL n"; hidden when the mode has no current level left.
// Pressing it scrolls the list there (HomeSceneManager::ScrollToCurrentLevel).
//
// The button sits under the list, never over it: while it shows, the list's view gives
// up `band` units at its foot for it (its top edge stays put, so nothing in view moves),
// and takes them back when it hides. No level a player may tap lies under the button,
// and the list's last row still scrolls wholly into view above it. A row peeking into
// view is not out of view: it can be tapped where it shows.
class CurrentLevelJump : public Behaviour<CurrentLevelJump> {
 public:
  Ref<ScrollRect> view;
  int mode = 0;
  Ref<GameObject> button;  // shown and hidden; its click calls Jump
  Ref<Text> caption;
  Ref<GameObject> arrowUp, arrowDown;  // which way the level lies
  // The list's rows: the first row's top from the content's head, their pitch and height.
  float firstRowTop = 20, rowPitch = 140, rowHeight = 120;
  float band = 0;  // how much of the list's foot the button takes while it shows

  // The rows of the level `level` wholly out of a view `shown` long scrolled `scrolled`
  // from the list's head, and which way it lies.
  struct Away {
    bool out = false;
    bool above = false;
  };
  Away AwayOf(int level, float scrolled, float shown) const;

  void Jump();
  void LateUpdate() override;
  bool Idle() const override { return true; }  // it follows the list

 private:
  void Band(bool on);
  int shownFor_ = -1;
  bool banded_ = false;  // the list's foot is given up to the button
};
