// The camera's projection, the world renderers' draw list, shapes and fills, and the
// UI's share of the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/frame.h"
#include "platform/ui/ui_builder.h"

namespace {

struct RenderTest : ::testing::Test {
  RenderTest() : engine(std::make_unique<HeadlessBackend>(Vec2{540, 960})) {
    GameObject* cam = NewObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().localPosition = {0, 4, 0.55f};
    camera = cam->AddComponent<Camera>();
    camera->orthographicSize = 9.5f;  // a 10-wide board on a 9:16 screen
  }
  // Draw-list commands drawn by `source`.
  std::vector<const DrawCmd*> CmdsOf(const DrawList& l, const void* source) {
    std::vector<const DrawCmd*> out;
    for (const auto& c : l.cmds)
      if (c.source == source) out.push_back(&c);
    return out;
  }
  Engine engine;
  Camera* camera;
};

TEST_F(RenderTest, CameraMapsBoardPointsToPixelsAndBack) {
  const float k = 960.0f / 19.0f;  // pixels per unit
  EXPECT_NEAR(camera->pixelsPerUnit(), k, 1e-4f);
  const Vec2 c = camera->WorldToScreenPoint({0, 0, 0.55f});
  EXPECT_NEAR(c.x, 270, 1e-3f);
  EXPECT_NEAR(c.y, 480, 1e-3f);
  const Vec2 p = camera->WorldToScreenPoint({4.5f, 0, -3.45f});
  EXPECT_NEAR(p.x, 270 + 4.5f * k, 1e-3f);
  EXPECT_NEAR(p.y, 480 - 4.0f * k, 1e-3f);
  const Vec3 back = camera->ScreenToWorldPoint(p);
  EXPECT_NEAR(back.x, 4.5f, 1e-4f);
  EXPECT_NEAR(back.z, -3.45f, 1e-4f);
  const Camera::Ray ray = camera->ScreenPointToRay(p);
  EXPECT_FLOAT_EQ(ray.origin.y, 4.0f);
  EXPECT_FLOAT_EQ(ray.direction.y, -1.0f);

  // The main camera is the one tagged so, even when another was made first.
  GameObject* other = NewObject("Other");
  other->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), camera);
  camera->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), other->GetComponent<Camera>());
}

TEST_F(RenderTest, RenderersDrawBySortingOrderThenHeightThenCreation) {
  auto make = [](const char* name, float y, int order) {
    GameObject* o = NewObject(name);
    o->transform().localPosition = {0, y, 0.55f};
    auto* s = o->AddComponent<ShapeRenderer>();
    s->sortingOrder = order;
    return s;
  };
  auto* piece = make("Piece", 0.5f, 0);
  auto* floorA = make("FloorA", 0.0f, 0);
  auto* floorB = make("FloorB", 0.0f, 0);
  auto* overlay = make("Overlay", 0.0f, 5);
  auto* hidden = make("Hidden", 0.0f, 0);
  hidden->gameObject()->SetActive(false);
  DrawList l;
  BuildFrame(l, {540, 960});
  std::vector<const void*> order;
  for (const auto& c : l.cmds) order.push_back(c.source);
  EXPECT_EQ(order, (std::vector<const void*>{floorA, floorB, piece, overlay}));
  EXPECT_EQ(l.clearColor, camera->backgroundColor);
}

// A copy made from a template (Instantiate) takes its settings, joins the lists on its
// own, and comes after the template in every order that falls back to creation.
TEST_F(RenderTest, InstantiatedCopiesTakeTheSettingsAndAreListedOnTheirOwn) {
  auto listed = [](const auto& list, const void* c) { return std::count(list.begin(), list.end(), c); };
  GameObject* tile = NewObject("Tile");
  auto* shape = tile->AddComponent<ShapeRenderer>();
  shape->sortingOrder = 2;
  shape->staticDraw = true;
  auto* copy = Instantiate(*tile)->GetComponent<ShapeRenderer>();
  EXPECT_EQ(copy->sortingOrder, 2);
  EXPECT_TRUE(copy->staticDraw);
  EXPECT_GT(copy->sequence(), shape->sequence());
  EXPECT_EQ(listed(Renderer::All(), shape), 1);
  EXPECT_EQ(listed(Renderer::All(), copy), 1);
  tile->SetActive(false);
  EXPECT_EQ(listed(Renderer::All(), shape), 0);
  EXPECT_EQ(listed(Renderer::All(), copy), 1);
  tile->SetActive(true);  // back in the list, still drawn before its copy
  DrawList l;
  BuildFrame(l, {540, 960});
  ASSERT_EQ(l.cmds.size(), 2u);
  EXPECT_EQ(l.cmds[0].source, shape);
  EXPECT_EQ(l.cmds[1].source, copy);

  auto* camCopy = Instantiate(*camera->gameObject())->GetComponent<Camera>();
  EXPECT_FLOAT_EQ(camCopy->orthographicSize, 9.5f);
  EXPECT_EQ(Camera::main(), camera);  // the first of the tagged ones
  camera->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), camCopy);
  DestroyImmediate(camCopy->gameObject());
  EXPECT_EQ(Camera::main(), nullptr);
  camera->gameObject()->SetActive(true);

  GameObject* ui = UI::NewCanvas("Ui", {.sortingOrder = 3});
  auto* canvas = ui->GetComponent<Canvas>();
  auto* canvasCopy = Instantiate(*ui)->GetComponent<Canvas>();
  EXPECT_EQ(canvasCopy->sortingOrder, 3);
  EXPECT_GT(canvasCopy->sequence(), canvas->sequence());
  EXPECT_EQ(Canvas::Sorted(), (std::vector<Canvas*>{canvas, canvasCopy}));
  ui->SetActive(false);
  EXPECT_EQ(Canvas::Sorted(), (std::vector<Canvas*>{canvasCopy}));
}

TEST_F(RenderTest, TheFramesBaseIsTheStaticRenderersAtTheBottomOfTheOrder) {
  auto make = [](const char* name, int order, bool isStatic) {
    GameObject* o = NewObject(name);
    o->transform().localPosition = {0, 0, 0.55f};
    auto* s = o->AddComponent<ShapeRenderer>();
    s->sortingOrder = order;
    s->staticDraw = isStatic;
    return s;
  };
  auto* board = make("Board", 0, true);
  auto* bars = make("Bars", 1, true);
  auto* piece = make("Piece", 2, false);
  auto* above = make("StaticAbovePiece", 3, true);  // drawn after the piece: not in the base
  DrawList l;
  BuildFrame(l, {540, 960});
  ASSERT_EQ(l.cmds.size(), 4u);
  EXPECT_EQ(l.baseCmds, 2);
  EXPECT_EQ(l.cmds[1].source, bars);
  EXPECT_EQ(l.cmds[3].source, above);
  EXPECT_EQ(l.baseIndices, l.cmds[2].firstIndex);

  // The same scene builds an equal list; the piece moving changes the list, not its base.
  DrawList again;
  BuildFrame(again, {540, 960});
  EXPECT_TRUE(again == l);
  piece->transform().localPosition.x += 0.5f;
  BuildFrame(again, {540, 960});
  EXPECT_FALSE(again == l);
  EXPECT_TRUE(again.SameBase(l));
  DrawList kept;
  l.CopyBaseTo(kept);
  EXPECT_TRUE(again.SameBase(kept));
  board->color = {0.5f, 0.5f, 0.5f, 1};
  BuildFrame(again, {540, 960});
  EXPECT_FALSE(again.SameBase(kept));

  // With the bottom renderer not static there is no base at all.
  board->staticDraw = false;
  BuildFrame(again, {540, 960});
  EXPECT_EQ(again.baseCmds, 0);
}

TEST_F(RenderTest, ShapeCoversItsScaledSizeAtItsPosition) {
  GameObject* o = NewObject("Wall");
  o->transform().localPosition = {1, 0.5f, 0.55f};
  o->transform().localScale = {0.2f, 1, 2};
  o->AddComponent<ShapeRenderer>();
  auto bounds = [](const DrawList& l, bool solidOnly) {
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const auto& v : l.vertices)
      if (!solidOnly || v.color.a == 255) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
      }
    return std::array<float, 4>{x0, y0, x1, y1};
  };
  DrawList l;
  BuildFrame(l, {540, 960});
  const float k = camera->pixelsPerUnit();
  // Upright, it is a box on whole pixels with hard edges.
  auto b = bounds(l, false);
  EXPECT_FLOAT_EQ(b[0], std::round(270 + 0.9f * k));
  EXPECT_FLOAT_EQ(b[2], std::round(270 + 1.1f * k));
  EXPECT_FLOAT_EQ(b[1], std::round(480 - 1 * k));
  EXPECT_FLOAT_EQ(b[3], std::round(480 + 1 * k));
  for (const auto& v : l.vertices) EXPECT_EQ(v.color.a, 255);
  ASSERT_EQ(l.cmds.size(), 1u);
  EXPECT_TRUE(l.cmds[0].opaque);
  // Turned a quarter, it lies across: as wide as it was tall, with a soft edge.
  o->transform().localAngle = 90;
  BuildFrame(l, {540, 960});
  b = bounds(l, true);
  EXPECT_NEAR(b[0], 270 + 1 * k - 1 * k + 0.5f, 0.01f);
  EXPECT_NEAR(b[2], 270 + 1 * k + 1 * k - 0.5f, 0.01f);
  EXPECT_NEAR(b[1], 480 - 0.1f * k + 0.5f, 0.01f);
  EXPECT_NEAR(b[3], 480 + 0.1f * k - 0.5f, 0.01f);
  EXPECT_FALSE(l.cmds[0].opaque);
}

TEST_F(RenderTest, LineInItsOwnSpaceFollowsItsObjectAndBlendsItsColours) {
  GameObject* o = NewObject("HintLine");
  o->transform().localPosition = {2, 0, 0.55f};
  auto* line = o->AddComponent<LineRenderer>();
  line->useWorldSpace = false;
  line->SetColors({1, 0, 0, 1}, {0, 0, 1, 1});
  line->SetWidth(0.2f, 0.2f);
  line->roundCaps = false;
  line->SetPositionCount(3);
  line->SetPosition(0, {0, 0, 0});
  line->SetPosition(1, {1, 0, 0});
  line->SetPosition(2, {1, 0, 3});
  line->SetPosition(7, {9, 9, 9});  // out of range: ignored
  EXPECT_EQ(line->positionCount(), 3);
  DrawList l;
  BuildFrame(l, {540, 960});
  ASSERT_EQ(CmdsOf(l, line).size(), 1u);
  const float k = camera->pixelsPerUnit();
  // Each point has four vertices across the line (soft edge, solid, solid, soft edge).
  ASSERT_EQ(l.vertices.size(), 12u);
  const DrawVertex& first = l.vertices[1];
  EXPECT_NEAR(first.x, 270 + 2 * k, 0.01f);  // starts at the object's origin
  EXPECT_EQ(first.color, (RGBA8{255, 0, 0, 255}));
  const DrawVertex& corner = l.vertices[5];
  // A quarter of the length along: a quarter of the way from red to blue.
  EXPECT_EQ(corner.color, ToRGBA8(Color::Lerp({1, 0, 0, 1}, {0, 0, 1, 1}, 0.25f)));
  const DrawVertex& last = l.vertices[9];
  EXPECT_NEAR(last.y, 480 - 3 * k, 0.2f * k);
  EXPECT_EQ(last.color, (RGBA8{0, 0, 255, 255}));
  // Moving the object moves the line.
  o->transform().localPosition = {-2, 0, 0.55f};
  BuildFrame(l, {540, 960});
  EXPECT_NEAR(l.vertices[1].x, 270 - 2 * k, 0.01f);
}

TEST_F(RenderTest, DarkMaskHoleGrowsWithItsScaleAndCoversTheRest) {
  GameObject* piece = NewObject("Piece");
  piece->transform().localPosition = {0, 0.5f, 0.55f};
  GameObject* m = NewObject("DarkMask", piece);
  auto* mask = m->AddComponent<DarkMask>();
  mask->radius = 2;
  mask->feather = 0;
  EXPECT_FLOAT_EQ(mask->holeRadius(), 2);
  m->transform().localScale = {2, 2, 2};  // a hint widened the view by one on each axis, twice
  EXPECT_FLOAT_EQ(mask->holeRadius(), 4);
  DrawList l;
  BuildFrame(l, {540, 960});
  const float r = 4 * camera->pixelsPerUnit();
  bool cornerCovered = false;
  for (const auto& v : l.vertices) {
    const float d = std::hypot(v.x - 270, v.y - 480);
    if (d < r - 0.01f) ADD_FAILURE() << "a vertex inside the hole at " << d;
    if (v.color.a > 0 && d < r - 0.01f) ADD_FAILURE() << "darkness inside the hole";
    if (std::fabs(v.x) < 0.05f && std::fabs(v.y) < 0.05f && v.color.a > 0) cornerCovered = true;
  }
  EXPECT_TRUE(cornerCovered) << "the screen's corner is dark";
}

TEST_F(RenderTest, PartialFillsKeepOnlyTheirShare) {
  DrawList l;
  l.Reset({200, 100}, Color::Black());
  ShapeStyle st;
  st.fill = FillMethod::Horizontal;
  st.fillAmount = 0.25f;
  // A 200 × 100 box at (100, 50).
  const Affine2 box = Affine2::Translate(100, 50) * Affine2::Scale(200, -100);
  DrawShape(l, ShapeKind::RoundedRect, box, {1, 1, 1, 1}, st);
  ASSERT_FALSE(l.indices.empty());
  for (int i : l.indices) EXPECT_LE(l.vertices[i].x, 50.0f + 1e-3f);
  st.fillFromEnd = true;
  l.Reset({200, 100}, Color::Black());
  DrawShape(l, ShapeKind::Rect, box, {1, 1, 1, 1}, st);
  for (int i : l.indices) EXPECT_GE(l.vertices[i].x, 150.0f - 1e-3f);
  // A radial quarter, clockwise from the top: only the upper-right quadrant.
  st.fill = FillMethod::Radial360;
  st.fillFromEnd = false;
  l.Reset({200, 100}, Color::Black());
  DrawShape(l, ShapeKind::Circle, box, {1, 1, 1, 1}, st);
  ASSERT_FALSE(l.indices.empty());
  for (int i : l.indices) {
    EXPECT_GE(l.vertices[i].x, 100.0f - 1e-3f);
    EXPECT_LE(l.vertices[i].y, 50.0f + 1e-3f);  // pixels grow downwards
  }
  st.fillAmount = 0;
  l.Reset({200, 100}, Color::Black());
  DrawShape(l, ShapeKind::Circle, box, {1, 1, 1, 1}, st);
  EXPECT_TRUE(l.indices.empty());
}

TEST_F(RenderTest, UiDrawsOverTheWorldScaledAndFadedByItsGroups) {
  GameObject* tile = NewObject("Tile");
  tile->transform().localPosition = {0, 0, 0.55f};
  tile->AddComponent<ShapeRenderer>();
  GameObject* canvas = UI::NewCanvas("Canvas");
  GameObject* group = UI::NewRect(canvas, "Group");
  UI::Rect(group)->Stretch();
  group->AddComponent<CanvasGroup>()->alpha = 0.5f;
  GameObject* label = UI::NewText(group, "Label", UI::Centre({0, 0}, {400, 80}), "안녕",
                                  {.size = 40, .color = {1, 1, 1, 1}})
                          ->gameObject();
  GameObject* hiddenText = UI::NewText(canvas, "Hidden", UI::Centre({0, 0}, {100, 80}), "x",
                                       {.size = 40, .color = {1, 1, 1, 1}})
                               ->gameObject();
  hiddenText->SetActive(false);
  DrawList l;
  BuildFrame(l, {540, 960});
  ASSERT_EQ(l.cmds.size(), 2u);
  EXPECT_EQ(l.cmds[0].source, tile->GetComponent<ShapeRenderer>());
  ASSERT_EQ(l.cmds[1].kind, DrawCmd::Kind::Text);
  EXPECT_EQ(l.cmds[1].source, label->GetComponent<Text>());
  const TextItem& t = l.texts[0];
  EXPECT_EQ(t.text, "안녕");
  EXPECT_NEAR(t.pixelSize, 30, 1e-3f);  // 40 reference units at scale 0.75
  EXPECT_NEAR(t.rect.x, 270 - 150, 1e-3f);
  EXPECT_NEAR(t.rect.w, 300, 1e-3f);
  EXPECT_EQ(t.color.a, 128);
}

TEST_F(RenderTest, ScrollViewClipsItsContentInDrawingAndInPresses) {
  GameObject* canvas = UI::NewCanvas("Canvas");
  GameObject* view = UI::NewScrollView(canvas, "View", UI::Centre({0, 0}, {400, 200}), 1000)->gameObject();
  GameObject* content = view->FindChild("Content");
  GameObject* row = UI::NewShape(content, "Row", UI::Centre({200, -450}, {300, 100}), {.color = {1, 1, 1, 1}})
                        ->gameObject();
  UI::SetAnchors(row, {0, 1}, {0, 1}, {0.5f, 0.5f});
  DrawList l;
  BuildFrame(l, {540, 960});
  ASSERT_EQ(l.clips.size(), 1u);
  // 400 × 200 reference units at 0.75 around the centre of the screen.
  EXPECT_EQ(l.clips[0], (PixelRect{120, 405, 300, 150}));
  const auto rowCmds = CmdsOf(l, row->GetComponent<Image>());
  ASSERT_EQ(rowCmds.size(), 1u);
  EXPECT_EQ(rowCmds[0]->clip, 0);
  // The row lies below the viewport: a press there does not reach it.
  Vec2 w[4];
  UI::Rect(row)->GetWorldCorners(w);
  const Vec2 centre = (w[0] + w[2]) * 0.5f;
  EXPECT_LT(centre.y, 405.0f);
  for (Graphic* g : RaycastUi(centre)) EXPECT_NE(g, row->GetComponent<Image>());
  // Scrolled into view it does.
  UI::Rect(content)->anchoredPosition = {0, 400};
  auto hits = RaycastUi({centre.x, centre.y + 400 * 0.75f});
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits.front(), row->GetComponent<Image>());
}

}  // namespace
