// Small components of the playing scenes: rows that centre themselves, panels that
// cover the board, the tutorial's hand, and the views of
// the board, the hint line and the drawing camera.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/render/renderers.h"
#include "platform/render/shapes.h"
#include "platform/ui/graphic.h"
#include "scenes/ui_kit.h"

class Canvas;
class RectTransform;
class CanvasGroup;
class LineRendererData;
class LineRenderer;
class LevelCamera;
class Camera;
class LoadMaze;
class PlayerSliding;
class BoardZoom;

namespace SceneKit {

// [SECTION] Small components of the playing scenes --------------------------------------

// Lays the shown children of its object side by side, centred on it, `gap` units apart
// (each keeps its width): a row with a button hidden stays centred.
class CentredRow : public Behaviour<CentredRow> {
 public:
  float gap = 20;
  void OnEnable() override { Arrange(); }
  void LateUpdate() override { Arrange(); }
  bool Idle() const override { return true; }  // it follows the others
  void Arrange();
};

// The HUD's swipe count and undo button, kept up to date from the scene's piece: the
// count says the swipes of this try, the button greys while there is nothing it may
// take back (at the start, during a slide, paused, after the clear, and always where
// undo is off, in the first level's tutorial).
class SwipeHud : public Behaviour<SwipeHud> {
 public:
  Ref<Text> count;
  Ref<Button> undo;
  void LateUpdate() override;
  bool Idle() const override { return true; }  // it follows the piece
};

// Fades its object out (through a CanvasGroup on it) while any of `panels` is shown: a
// caption of the play field, such as the tutorial's, never shows through a panel or the
// dimmed screen round it.
class CoveredByPanels : public Behaviour<CoveredByPanels> {
 public:
  std::vector<Ref<GameObject>> panels;
  void LateUpdate() override;
  bool Idle() const override { return true; }  // it follows the others
};

// A text that says `whenShown` while `offer` (a button that hides itself when it has
// nothing to offer) is shown, and `whenHidden` otherwise: a panel never promises what
// it cannot give.
class OfferText : public Behaviour<OfferText> {
 public:
  Ref<GameObject> offer;
  std::string whenShown;
  std::string whenHidden;
  void OnEnable() override { Follow(); }
  void LateUpdate() override { Follow(); }
  bool Idle() const override { return true; }  // it follows the others
  void Follow();
};

// A tutorial hand: while shown it drags from its rest place `travel` units towards
// `direction` over `seconds` of game time, again and again; each showing starts over.
class HandSwipe : public Behaviour<HandSwipe> {
 public:
  Vec2 rest{0, 0};
  Vec2 direction{0, 1};
  float travel = 160;
  float seconds = 0.8f;
  float elapsed = 0;

  void OnEnable() override;
  void Update() override;
};

// Draws the board's hint line: copies its points into the LineRenderer on the same
// object whenever they change (the board sets them while it loads).
class HintLineView : public Behaviour<HintLineView> {
 public:
  void LateUpdate() override;
  bool Idle() const override { return true; }  // it follows the others

 private:
  size_t seen_ = static_cast<size_t>(-1);
};

// Draws the whole board in one mesh: a tile per cell and a bar per wall flag, at the
// cells' current places (so the load animation moves them). The cells themselves carry
// no renderers: a board of 30 x 41 cells stays a few thousand components lighter, which
// every frame of the scene feels.
class BoardView : public Behaviour<BoardView, Renderer> {
 public:
  Ref<LoadMaze> board;
  Color floorColor = Palette::Floor;
  Color wallColor = Palette::Wall;
  float wallThickness = 0.12f;

  // Appends the board's mesh. It is laid out again only when something it shows
  // changed since the last frame (the view, the colours, the wall thickness, the
  // cells, their walls, or where the rows stand); else the mesh kept from then is
  // copied as it is.
  void Draw(DrawList& out, const WorldView& view) const override;
  // The same mesh laid out afresh, whatever is kept (tests compare the two).
  void DrawFresh(DrawList& out, const WorldView& view) const;
  // Times the mesh was laid out since this view was made.
  long long layouts() const { return layouts_; }

 private:
  // Everything the mesh depends on, as plain numbers, written into `out`.
  void Describe(std::vector<float>& out, const WorldView& view) const;
  void Layout(std::vector<DrawVertex>& vertices, std::vector<int>& indices, const WorldView& view) const;

  mutable std::vector<float> keptFor_, seen_;
  mutable std::vector<DrawVertex> keptVertices_;
  mutable std::vector<int> keptIndices_;
  mutable long long layouts_ = 0;
};

// The drawing camera of a playing scene (on the object of the camera the board fits).
// It shows the board as the board's camera rule frames it (size and place of that
// camera), unless the board would then reach under the HUD or the banner: then it fits
// the board into the band between the HUD's lowest edge and the banner's top, keeping
// the rule's zoom when the board fits there and only moving it into the band, else
// zooming out until it fits with a small margin, centred in the band. On that framing
// the player's zoom (`zoom`, on big boards) draws closer.
class CameraSync : public Behaviour<CameraSync> {
 public:
  Ref<LoadMaze> board;
  Ref<BoardZoom> zoom;
  Ref<RectTransform> hud;  // the HUD layer: the board stays below all of its children
  // Keep the bottom strip free for the banner while the game shows adverts.
  bool reserveBanner = true;
  float marginPixels = 6;

  void LateUpdate() override;
  bool Idle() const override { return true; }  // it follows the others
  // The band the board may use, in screen pixels (origin bottom-left): x 0..width,
  // y from the banner's top (or the safe area's bottom edge, if higher) to the HUD's
  // lowest edge.
  PixelRect FreeBand() const;
  // The banner's height in pixels now (0 without adverts).
  float BannerHeight() const;
  // The board as this camera frames it before any zoom, walls included, in screen pixels
  // (origin bottom-left); empty until the board is built and framed.
  PixelRect BoardOnScreen() const;

 private:
  Vec2 bandFor_{-1, -1};  // the screen and safe area the band was found for
  ScreenInsets insetsFor_;
  PixelRect band_;
  size_t extentOf_ = 0;            // cells the board extent was found for
  std::array<float, 4> extent_{};  // x0, z0, x1, z1 on the board plane
  Vec2 framedCentre_;              // the framing before any zoom: the view's centre
  float framedPixelsPerUnit_ = 0;  // and scale
  // Hands the framing just set on the drawing camera to the zoom and draws its view.
  void Zoom(Camera& drawing, const PixelRect& band);
};

// Hangs a UI rectangle (a caption of the play field) `gap` reference units under the
// board as `view` draws it, so that it keeps the same relation to the board at every
// screen shape, wherever the board sits in its band; never lower than the banner's top.
// Until the board is framed it keeps the place it was given.
class UnderBoard : public Behaviour<UnderBoard> {
 public:
  Ref<CameraSync> view;
  float gap = 13;

  void LateUpdate() override;
  bool Idle() const override { return true; }  // it follows the others
};

}  // namespace SceneKit
