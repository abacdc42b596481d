/*
 * Turns the state of a playing scene into what is on screen: HUD texts and rows, the hand
 * animation, the board mesh and the camera framing. The board mesh is kept between frames and laid
 * out again only when a description of its inputs changes. The camera takes the level camera's
 * size, fits the board into the band between HUD and banner, then applies the board zoom. The
 * framing recorded before that zoom is shared: BoardOnScreen derives the board's rectangle from it
 * and UnderBoard places its element by that, so nothing is placed until the camera has framed a
 * board.
 */
#include "scenes/play_views.h"

#include <algorithm>
#include <cmath>

#include "home/auto_canvas_alpha.h"
#include "level/load_maze.h"
#include "platform/render/camera.h"
#include "play/board_zoom.h"
#include "play/player_sliding.h"
#include "sdk/ads.h"
#include "services/progress.h"

namespace SceneKit {

// With no piece in play the counter reads 0 and undo is disabled, so neither keeps the state of an
// earlier piece.
void SwipeHud::LateUpdate() {
  const PlayerSliding* piece = PlayerSliding::instance;
  if (Text* t = count.get()) {
    const std::string text = std::to_string(piece != nullptr ? piece->SwipeCount() : 0);
    if (t->text != text) t->text = text;
  }
  if (Button* b = undo.get()) b->interactable = piece != nullptr && piece->CanUndo();
}

// [SECTION] Small components of the playing scenes --------------------------------------

void HandSwipe::OnEnable() {
  // Both the clock and the place are reset, so a hand shown again starts its drag from rest and
  // not from mid-stroke.
  elapsed = 0;
  if (RectTransform* rt = gameObject()->GetComponent<RectTransform>()) rt->anchoredPosition = rest;
}

void HandSwipe::Update() {
  RectTransform* rt = gameObject()->GetComponent<RectTransform>();
  // A cycle length of zero or less would divide by zero below; the hand then simply stays where it
  // is.
  if (rt == nullptr || seconds <= 0) return;
  elapsed += Time::deltaTime();
  // Drag over the first three quarters of the cycle, rest for the last quarter.
  const float t = std::fmod(elapsed, seconds) / seconds;
  const float k = t < 0.75f ? t / 0.75f : 1.0f;
  // Quadratic ease-out: fast at first, slowing into the end. With seconds = 2 and elapsed = 0.75,
  // t is 0.375, k is 0.5 and the hand has covered 0.75 of its travel.
  const float eased = 1.0f - (1.0f - k) * (1.0f - k);
  rt->anchoredPosition = rest + direction * (travel * eased);
}

// Works in two passes, since the left edge is known only once the shown widths are summed. Widths
// 100 and 60 with gap 20 start at x = -90 and get their centres at -40 and 60, so the row spans
// -90 to 90. Inactive children take no room, and neither do children without a RectTransform.
void CentredRow::Arrange() {
  GameObject* row = gameObject();
  float total = 0;
  int shown = 0;
  for (int i = 0; i < row->childCount(); ++i) {
    GameObject* c = row->GetChild(i);
    if (!c->activeSelf()) continue;
    if (const RectTransform* rt = c->GetComponent<RectTransform>()) total += rt->sizeDelta.x, ++shown;
  }
  if (shown == 0) return;
  float x = -(total + gap * static_cast<float>(shown - 1)) / 2;
  for (int i = 0; i < row->childCount(); ++i) {
    GameObject* c = row->GetChild(i);
    RectTransform* rt = c->activeSelf() ? c->GetComponent<RectTransform>() : nullptr;
    if (rt == nullptr) continue;
    rt->anchoredPosition.x = x + rt->sizeDelta.x / 2;
    x += rt->sizeDelta.x + gap;
  }
}

// Hides through the group's alpha and leaves the object active, so that this check goes on running
// and can show it again once the last panel closes.
void CoveredByPanels::LateUpdate() {
  bool covered = false;
  for (const auto& p : panels) covered = covered || (p && p->activeInHierarchy());
  CanvasGroup* group = gameObject()->GetComponent<CanvasGroup>();
  if (group == nullptr) group = gameObject()->AddComponent<CanvasGroup>();
  group->alpha = covered ? 0.0f : 1.0f;
}

void OfferText::Follow() {
  Text* text = gameObject()->GetComponent<Text>();
  if (text == nullptr) return;
  // A missing offer counts as hidden. The test is the offer's own active flag, whatever the state
  // of its parents.
  const std::string& say = offer && offer->activeSelf() ? whenShown : whenHidden;
  if (text->text != say) text->text = say;
}

void HintLineView::LateUpdate() {
  const LineRendererData* data = gameObject()->GetComponent<LineRendererData>();
  LineRenderer* line = gameObject()->GetComponent<LineRenderer>();
  if (data == nullptr || line == nullptr) return;
  const size_t n = data->positions().size();
  // The number of points is the only sign of change: points moved without a change in number are
  // not copied again. Checking the line's own count too refills a line that was altered elsewhere.
  if (n == seen_ && line->positionCount() == static_cast<int>(n)) return;
  line->SetPositions(data->positions());
  seen_ = n;
}

// Writes down what Layout depends on as a flat list of floats, so that Draw can compare two frames
// with one vector comparison. Anything new that Layout reads has to be added here, or the kept
// mesh would stay on screen out of date.
void BoardView::Describe(std::vector<float>& out, const WorldView& view) const {
  out.clear();
  const LoadMaze* b = board.get();
  const RGBA8 f = ToRGBA8(floorColor), w = ToRGBA8(wallColor);
  // Colours go in as 24 bits of RGB plus a separate alpha because a float holds integers exactly
  // only up to 24 bits; packed into 32, close colours could compare equal.
  out.insert(out.end(), {view.screen.x, view.screen.y, view.centre.x, view.centre.y, view.pixelsPerUnit, wallThickness,
                         static_cast<float>(f.r << 16 | f.g << 8 | f.b), static_cast<float>(f.a),
                         static_cast<float>(w.r << 16 | w.g << 8 | w.b), static_cast<float>(w.a)});
  if (b == nullptr) return;
  out.push_back(static_cast<float>(b->xFloorSize));
  // The rows move in the load animation; the cells stand still in them unless someone
  // moves, hides or rewalls one, which is seen here too.
  for (const auto& row : b->subFloorGroupsForm) {
    const GameObject* r = row.get();
    if (r == nullptr) {
      out.push_back(-1);
      continue;
    }
    const Vec3 p = r->transform().position();
    out.insert(out.end(), {r->activeInHierarchy() ? 1.0f : 0.0f, p.x, p.z});
  }
  for (const auto& cell : b->_floors) {
    const MazePopup* c = cell.get();
    if (c == nullptr) {
      out.push_back(-1);
      continue;
    }
    const Transform& t = c->transform();
    // Two bits per side, which keeps the packing unambiguous for wall values 0 to 3. Sides {1, 0,
    // 1, 1} give 1 + 16 + 64 = 81.
    const auto& w = c->_wall;
    out.insert(out.end(), {c->gameObject()->activeSelf() ? 1.0f : 0.0f, t.localPosition.x, t.localPosition.z,
                           static_cast<float>(w[0] | w[1] << 2 | w[2] << 4 | w[3] << 6)});
  }
}

void BoardView::Layout(std::vector<DrawVertex>& vertices, std::vector<int>& indices, const WorldView& view) const {
  vertices.clear();
  indices.clear();
  const LoadMaze* b = board.get();
  if (b == nullptr || b->_floors.empty()) return;
  const RGBA8 floorRgba = ToRGBA8(floorColor), wallRgba = ToRGBA8(wallColor);
  const float h = 0.5f, t = wallThickness * 0.5f;
  auto quad = [&](float x0, float z0, float x1, float z1, RGBA8 c) {
    // Opposite corners may come out in either order on screen, hence the min and max in the test.
    // A quad wholly outside the screen is dropped before it adds vertices.
    const Vec2 a = view.ToPixels(x0, z0), d = view.ToPixels(x1, z1);
    if (std::fmax(a.x, d.x) < 0 || std::fmin(a.x, d.x) > view.screen.x || std::fmax(a.y, d.y) < 0 ||
        std::fmin(a.y, d.y) > view.screen.y)
      return;
    const int i0 = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {{a.x, a.y, c}, {d.x, a.y, c}, {d.x, d.y, c}, {a.x, d.y, c}});
    indices.insert(indices.end(), {i0, i0 + 1, i0 + 2, i0, i0 + 2, i0 + 3});
  };
  // Tiles first, walls over them; a tile reaches a hair past its cell so that no seam
  // shows between neighbours.
  for (const auto& cell : b->_floors) {
    if (!cell || !cell->gameObject()->activeInHierarchy()) continue;
    const Vec3 p = cell->transform().position();
    quad(p.x - h - 0.01f, p.z - h - 0.01f, p.x + h + 0.01f, p.z + h + 0.01f, floorRgba);
  }
  // A wall between two cells is flagged on both: the cell below (or to the left) draws
  // it, unless that cell is not where this side is (a row not yet in place).
  const int X = b->xFloorSize;
  const int count = static_cast<int>(b->_floors.size());
  // Tells whether a neighbour will draw the shared wall itself: it must exist, be active, carry
  // the flag on its facing side and stand exactly at the expected place. The comparison is exact,
  // so a slight offset makes both cells draw their own wall.
  auto drawnBy = [&](int id, Vec3 at, int side) {
    if (id < 0 || id >= count) return false;
    const MazePopup* n = b->_floors[static_cast<size_t>(id)].get();
    if (n == nullptr || n->_wall[static_cast<size_t>(side)] != 1 || !n->gameObject()->activeInHierarchy()) return false;
    const Vec3 q = n->transform().position();
    return q.x == at.x && q.z == at.z;
  };
  for (int id = 0; id < count; ++id) {
    const MazePopup* cell = b->_floors[static_cast<size_t>(id)].get();
    if (cell == nullptr || !cell->gameObject()->activeInHierarchy()) continue;
    const Vec3 p = cell->transform().position();
    const auto& w = cell->_wall;
    // Sides 0 to 3 are +z, +x, -z and -x. Each wall runs half a thickness past the cell's corners,
    // so walls meeting there close without a notch.
    if (w[0] == 1) quad(p.x - h - t, p.z + h - t, p.x + h + t, p.z + h + t, wallRgba);
    if (w[1] == 1) quad(p.x + h - t, p.z - h - t, p.x + h + t, p.z + h + t, wallRgba);
    // Cells are numbered along x, row by row: with X = 5, cell 7 has cell 2 below and cell 6 to
    // its left. In the bottom row the id goes negative and drawnBy refuses it. In the first column
    // id - 1 would be the end of the previous row, hence the modulo test on side 3.
    if (w[2] == 1 && !drawnBy(id - X, {p.x, 0, p.z - 1}, 0))
      quad(p.x - h - t, p.z - h - t, p.x + h + t, p.z - h + t, wallRgba);
    if (w[3] == 1 && !(X > 0 && id % X != 0 && drawnBy(id - 1, {p.x - 1, 0, p.z}, 1)))
      quad(p.x - h - t, p.z - h - t, p.x - h + t, p.z + h + t, wallRgba);
  }
}

void BoardView::Draw(DrawList& out, const WorldView& view) const {
  Describe(seen_, view);
  if (seen_ != keptFor_) {
    Layout(keptVertices_, keptIndices_, view);
    // The swap makes the new description the reference without copying; the old one's storage is
    // reused when Describe clears and refills it next frame.
    keptFor_.swap(seen_);
    ++layouts_;
  }
  out.AddMesh(this, keptVertices_, keptIndices_);
}

// Lays the board out from scratch and leaves the kept mesh, its description and the layout count
// untouched.
void BoardView::DrawFresh(DrawList& out, const WorldView& view) const {
  std::vector<DrawVertex> vertices;
  std::vector<int> indices;
  Layout(vertices, indices, view);
  out.AddMesh(this, vertices, indices);
}

float CameraSync::BannerHeight() const {
  if (!reserveBanner || Progress::Get(Progress::NoAds)) return 0;
  ads::AdvertisingSdk* sdk = ads::AdvertisingSdk::current();
  if (sdk == nullptr) return 0;
  return static_cast<float>(std::max(0, sdk->AnchoredAdaptiveBannerSizePortrait(ads::AdSize::FullWidth).height));
}

PixelRect CameraSync::FreeBand() const {
  const Camera* drawing = gameObject()->GetComponent<Camera>();
  const Vec2 screen = drawing != nullptr ? drawing->pixelSize() : Vec2{};
  float top = screen.y;
  // The lowest edge among the HUD layer's direct children bounds the band from above; hidden
  // children count as well.
  if (const RectTransform* layer = hud.get()) {
    Vec2 c[4];
    for (int i = 0; i < layer->gameObject()->childCount(); ++i)
      if (const auto* rt = layer->gameObject()->GetChild(i)->GetComponent<RectTransform>()) {
        rt->GetWorldCorners(c);
        top = std::min(top, std::min(c[0].y, c[2].y));
      }
  }
  // The banner and the safe inset overlap, so the larger counts, not their sum. With a HUD edge at
  // 1800, a banner of 150 and an inset of 60, the band starts at 150 and is 1650 high. Capping at
  // top keeps the height from going negative.
  const float bottom = std::min(std::max(BannerHeight(), Screen::safeInsets().bottom), top);
  return {0, bottom, screen.x, std::max(0.0f, top - bottom)};
}

void CameraSync::LateUpdate() {
  const LevelCamera* fitted = gameObject()->GetComponent<LevelCamera>();
  Camera* drawing = gameObject()->GetComponent<Camera>();
  if (fitted == nullptr || drawing == nullptr) return;
  // Starts from the level camera's framing each frame; otherwise last frame's fit, zoom and clip
  // would feed into the measurements below.
  drawing->orthographicSize = fitted->orthographicSize;
  drawing->viewOffset = {0, 0};
  drawing->clip = {};
  const LoadMaze* b = board.get();
  if (b == nullptr || b->_floors.empty()) return;
  // The board's extent on the board plane, walls included, from the cells' map places
  // (the load animation moves their rows, not them); the cells never move after the
  // board is built, so it is found once.
  if (extentOf_ != b->_floors.size()) {
    float x0 = 1e9f, z0 = 1e9f, x1 = -1e9f, z1 = -1e9f;
    for (const auto& cell : b->_floors) {
      // Leaving before extentOf_ is set makes the next frame try again with the complete board.
      if (!cell) return;  // still being built
      const Vec3 p = cell->transform().localPosition;
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), z0 = std::min(z0, p.z), z1 = std::max(z1, p.z);
    }
    // Half a cell plus room for walls up to 0.12 thick, as Layout draws them half their thickness
    // past the cell edge. Cells at 0 to 4 give an extent from -0.56 to 4.56.
    const float edge = 0.5f + 0.06f;
    extent_ = {x0 - edge, z0 - edge, x1 + edge, z1 + edge};
    extentOf_ = b->_floors.size();
  }
  const float x0 = extent_[0], z0 = extent_[1], x1 = extent_[2], z1 = extent_[3];
  // Where the camera rule puts it, in pixels.
  const Vec2 screen = drawing->pixelSize();
  // The HUD stands still and the banner keeps its height: the band changes only with
  // the screen and its safe area (which moves the HUD).
  if (screen != bandFor_ || Screen::safeInsets() != insetsFor_) {
    band_ = FreeBand();
    bandFor_ = screen;
    insetsFor_ = Screen::safeInsets();
  }
  const PixelRect band = band_;
  if (screen.y <= 0 || band.w <= 0 || band.h <= 0) return;
  const Vec2 a = drawing->WorldToScreenPoint({x0, 0, z0}), d = drawing->WorldToScreenPoint({x1, 0, z1});
  const float m = marginPixels;
  if (a.x >= band.x && d.x <= band.x + band.w && a.y >= band.y + m && d.y <= band.y + band.h - m)
    return Zoom(*drawing, band);
  // Into the band: the rule's zoom if the board fits there, else just small enough.
  const float rulePpu = drawing->pixelsPerUnit();
  // A band of 1080 by 1650 with margin 20 and a board of 5.12 by 8.12 allows about 203 pixels per
  // unit across and 198 upwards, so 198 is taken unless the rule's scale is smaller. Margins
  // larger than the band make this negative, and the fit is given up.
  const float ppu = std::min({rulePpu, (band.w - 2 * m) / (x1 - x0), (band.h - 2 * m) / (z1 - z0)});
  if (ppu <= 0) return;
  drawing->orthographicSize = screen.y / (2 * ppu);
  const Vec2 boardCentre{(x0 + x1) / 2, (z0 + z1) / 2};
  const Vec2 bandCentre{band.x + band.w / 2, band.y + band.h / 2};
  // The view centre lies at mid-screen, not mid-band, so the board is shifted by the difference in
  // world units. A band centre 25 pixels below mid-screen at 200 pixels per unit puts the view
  // centre 0.125 above the board's centre.
  const Vec2 centre = boardCentre - (bandCentre - screen * 0.5f) / ppu;
  const Vec3 at = transform().position();
  drawing->viewOffset = centre - Vec2{at.x, at.z};
  Zoom(*drawing, band);
}

void CameraSync::Zoom(Camera& drawing, const PixelRect& band) {
  // Recorded before the zoom is applied, so BoardOnScreen reports the fitted board and what is
  // placed by it does not move as the player zooms.
  framedCentre_ = drawing.viewCentre();
  framedPixelsPerUnit_ = drawing.pixelsPerUnit();
  BoardZoom* z = zoom.get();
  if (z == nullptr) return;
  const Vec2 screen = drawing.pixelSize();
  Vec2 centre;
  float ppu = 0;
  z->Frame({screen, framedCentre_, framedPixelsPerUnit_, band}, centre, ppu);
  // A scale of zero or less, or the same framing handed back, leaves the fitted view in place and
  // unclipped.
  if (ppu <= 0 || (centre == framedCentre_ && ppu == framedPixelsPerUnit_)) return;
  drawing.orthographicSize = screen.y / (2 * ppu);
  const Vec3 at = transform().position();
  drawing.viewOffset = centre - Vec2{at.x, at.z};
  // Closer, the board would reach under the HUD and the banner: it is cut to its band.
  drawing.clip = band;
}

PixelRect CameraSync::BoardOnScreen() const {
  const Camera* drawing = gameObject()->GetComponent<Camera>();
  const LoadMaze* b = board.get();
  // An empty rectangle means no usable framing yet: the extent is unmeasured, belongs to another
  // cell count, or no scale was recorded. UnderBoard takes zero height as a sign to wait.
  if (drawing == nullptr || b == nullptr || extentOf_ == 0 || extentOf_ != b->_floors.size() ||
      framedPixelsPerUnit_ <= 0)
    return {};
  const Vec2 half = drawing->pixelSize() * 0.5f;
  auto onScreen = [&](float x, float z) { return half + (Vec2{x, z} - framedCentre_) * framedPixelsPerUnit_; };
  const Vec2 a = onScreen(extent_[0], extent_[1]), d = onScreen(extent_[2], extent_[3]);
  const float x0 = std::min(a.x, d.x), y0 = std::min(a.y, d.y);
  return {x0, y0, std::max(a.x, d.x) - x0, std::max(a.y, d.y) - y0};
}

void UnderBoard::LateUpdate() {
  const CameraSync* sync = view.get();
  RectTransform* rt = gameObject()->GetComponent<RectTransform>();
  const Canvas* canvas = rt != nullptr ? rt->canvas() : nullptr;
  if (sync == nullptr || canvas == nullptr) return;
  const PixelRect boardRect = sync->BoardOnScreen();
  const float k = canvas->scaleFactor();
  if (boardRect.h <= 0 || k <= 0) return;
  Vec2 c[4];
  rt->GetWorldCorners(c);
  const float height = c[1].y - c[0].y;
  // Pixels, with y upwards; gap is in canvas units and k converts it. A board bottom at 400, gap
  // 20 and k = 2 ask for a top at 360. With a banner of 300 and a height of 100 the top becomes
  // 400 instead, as staying above the banner outranks the gap.
  const float top = std::max(boardRect.y - gap * k, sync->BannerHeight() + height);
  // Less than half a pixel is no move: the screen it was laid out for keeps it exactly.
  const float move = top - c[1].y;
  if (std::fabs(move) >= 0.5f) rt->anchoredPosition.y += move / k;
}

}  // namespace SceneKit
