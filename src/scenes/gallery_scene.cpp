/*
 * Fills a scene in code with one sample of many drawing and interface features: a small maze board
 * in the world, and a canvas whose panel covers the lower part of the screen. The board half shows
 * shapes, a line, a mask and a scale tween; the panel half shows text, icons, fills, controls, a
 * scroll view and a group with its own alpha. The two halves share no objects. The audio source is
 * created first because the panel's button and toggle capture its pointer in their listeners.
 */
#include "scenes/gallery_scene.h"

#include <string>

#include "platform/audio/audio_source.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/ui/tween.h"
#include "platform/ui/ui_builder.h"

namespace {

// Both counts are odd, which Cell relies on to centre the board.
constexpr int kW = 7, kH = 5;  // board cells

// Cells are one unit apart, and the integer halves (3 and 2) put the middle cell on the origin:
// columns 0 to 6 give x -3 to 3, rows 0 to 4 give z -2 to 2. An even count would shift the cells
// half a unit against the border bars.
Vec3 Cell(int c, int r) { return {static_cast<float>(c - kW / 2), 0, static_cast<float>(r - kH / 2)}; }

void BuildBoard() {
  GameObject* cam = NewObject("Main Camera");
  cam->tag = "MainCamera";
  // Set toward -z from the board's centre, so that the board appears in the upper part of the
  // view, which the panel leaves free.
  cam->transform().localPosition = {0, 4, -3.65f};
  auto* camera = cam->AddComponent<Camera>();
  camera->orthographicSize = 7.6f;
  camera->backgroundColor = {0.09f, 0.1f, 0.13f, 1};

  GameObject* board = NewObject("Board");
  for (int r = 0; r < kH; ++r)
    for (int c = 0; c < kW; ++c) {
      // Numbered row by row, so column 2 of row 1 is Floor_9. A tile of 0.92 on a pitch of 1
      // leaves a gap of 0.08 to its neighbour.
      UI::NewWorldShape(board, "Floor_" + std::to_string(r * kW + c), Cell(c, r), {0.92f, 0.92f},
                        {.shape = ShapeKind::RoundedRect, .color = {0.86f, 0.89f, 0.95f, 1}, .cornerRadius = 0.18f});
    }
  // Wall pieces on cell edges: (column, row, side) with the side index 0 up, 1 right.
  const int walls[][3] = {{0, 0, 0}, {1, 0, 1}, {2, 1, 0}, {3, 1, 1}, {3, 2, 1}, {4, 3, 0},
                          {5, 1, 0}, {1, 3, 1}, {2, 3, 0}, {5, 3, 1}, {0, 2, 0}, {4, 0, 1}};
  // A wall sits half a unit from its cell's centre, on the upper or right edge: {1, 0, 1} starts
  // from (-2, 0, -2) and lands at (-1.5, 0.5, -2). An edge below or to the left is written as the
  // neighbour's upper or right one.
  for (const auto& w : walls) {
    const Vec3 p = Cell(w[0], w[1]);
    GameObject* o = UI::NewWorldShape(board, "Wall", w[2] == 0 ? p + Vec3{0, 0.5f, 0.5f} : p + Vec3{0.5f, 0.5f, 0},
                                      {1, 1}, {.color = {0.27f, 0.32f, 0.5f, 1}})
                        ->gameObject();
    // The long side runs along the edge; 1.1 rather than 1 lets walls that meet at a corner
    // overlap instead of leaving a notch.
    o->transform().localScale = w[2] == 0 ? Vec3{1.1f, 1, 0.14f} : Vec3{0.14f, 1, 1.1f};
  }
  // Border bars around the board.
  const float hw = kW * 0.5f, hh = kH * 0.5f;
  // The bars are centred on the board's outer edges, 3.5 and 2.5 from the origin. The extra 0.2 of
  // length equals their thickness, so the ends fill the corners: 7.2 reaches from -3.6 to 3.6, the
  // outer faces of the side bars.
  const struct {
    Vec3 pos, scale;
  } bars[] = {{{0, 0.5f, hh}, {kW + 0.2f, 1, 0.2f}},
              {{0, 0.5f, -hh}, {kW + 0.2f, 1, 0.2f}},
              {{-hw, 0.5f, 0}, {0.2f, 1, kH + 0.2f}},
              {{hw, 0.5f, 0}, {0.2f, 1, kH + 0.2f}}};
  for (const auto& b : bars) {
    UI::NewWorldShape(board, "Border", b.pos, {1, 1}, {.color = {0.18f, 0.21f, 0.34f, 1}})
        ->gameObject()
        ->transform()
        .localScale = b.scale;
  }

  // The goal: a ring with a star.
  GameObject* goal = UI::NewWorldShape(nullptr, "Goal", Cell(6, 4) + Vec3{0, 0.3f, 0}, {0.8f, 0.8f},
                                       {.shape = ShapeKind::Ring, .color = {0.98f, 0.75f, 0.2f, 1}})
                         ->gameObject();
  GameObject* star = UI::NewWorldShape(goal, "GoalStar", {0, 0, 0}, {0.5f, 0.5f},
                                       {.shape = ShapeKind::Star, .color = {0.98f, 0.75f, 0.2f, 1}})
                         ->gameObject();
  auto* pulse = star->AddComponent<Tween>();
  pulse->kind = Tween::Kind::Scale;
  // The star lies flat on the board, so x and z swell while y stays at 1; the Play button below
  // pulses in x and y instead.
  pulse->from = {0.85f, 1, 0.85f};
  pulse->to = {1.15f, 1, 1.15f};
  pulse->duration = 0.5f;
  pulse->loops = -1;
  pulse->loopType = Tween::LoopType::Yoyo;
  pulse->ease = Tween::Ease::InOutSine;

  // The trail: fixed at cell centres, following the piece, two colours along its length.
  GameObject* trail = NewObject("Trail");
  trail->transform().localPosition = {0, 0.1f, 0};
  auto* line = trail->AddComponent<LineRenderer>();
  // The points are relative to the trail object, whose height of 0.1 lifts them above the floor,
  // since Cell gives a y of 0.
  line->useWorldSpace = false;
  line->SetColors({0.3f, 0.8f, 1.0f, 0.9f}, {0.95f, 0.33f, 0.28f, 0.9f});
  line->SetWidth(0.3f, 0.3f);
  const Vec3 path[] = {Cell(0, 4), Cell(0, 3), Cell(2, 3) + Vec3{0, 0, 0}, Cell(2, 2), Cell(2, 1)};
  // The count must equal the length of `path`, as must the loop's bound. The last point is the
  // piece's own cell, so the second colour ends there.
  line->SetPositionCount(5);
  for (int i = 0; i < 5; ++i) line->SetPosition(i, path[i]);

  // The piece with the arrows of its open sides and the dark mask around it.
  GameObject* piece = UI::NewWorldShape(nullptr, "Piece", Cell(2, 1) + Vec3{0, 0.5f, 0}, {0.72f, 0.72f},
                                        {.shape = ShapeKind::Circle, .color = Gallery::kPieceColor})
                          ->gameObject();
  GameObject* arrows = NewObject("DirArrows", piece);
  const ShapeKind kinds[4] = {ShapeKind::ArrowUp, ShapeKind::ArrowRight, ShapeKind::ArrowDown, ShapeKind::ArrowLeft};
  // In side order, like `kinds`; both arrays must change together. The offsets are relative to the
  // piece, whose radius is 0.36, so an arrow 0.32 long at 0.62 starts clear of it, at 0.46.
  const Vec3 offsets[4] = {{0, 0.1f, 0.62f}, {0.62f, 0.1f, 0}, {0, 0.1f, -0.62f}, {-0.62f, 0.1f, 0}};
  for (int s = 0; s < 4; ++s) {
    UI::NewWorldShape(arrows, "DirArrow_" + std::to_string(s), offsets[s], {0.32f, 0.32f},
                      {.shape = kinds[s], .color = {0.2f, 0.55f, 1.0f, 1}});
  }
  // As a child of the piece, the mask stays centred on it.
  GameObject* mask = NewObject("DarkMask", piece);
  auto* dm = mask->AddComponent<DarkMask>();
  dm->color = {0.0f, 0.0f, 0.03f, 0.72f};
  dm->radius = 1.6f;
  dm->feather = 0.5f;
}

void BuildPanel(AudioSource* sound) {
  GameObject* canvas = UI::NewCanvas("Canvas");

  UI::NewText(canvas, "Title", UI::At({0.5f, 1}, {0, -40}, {680, 60}), "Gallery",
              {.size = 44, .color = Color::White(), .bold = true});
  Image* spinner = UI::NewShape(canvas, "Loading Circle", UI::At({1, 1}, {-60, -40}, {44, 44}),
                                {.shape = ShapeKind::Ring, .color = {0.98f, 0.75f, 0.2f, 1}});
  spinner->fillMethod = FillMethod::Radial360;
  // The gap in the ring is what makes the turning visible.
  spinner->fillAmount = 0.7f;
  auto* spin = spinner->gameObject()->AddComponent<Tween>();
  spin->kind = Tween::Kind::Rotate;
  spin->from = {0, 0, 0};
  // The angle travels in the first component. A whole turn ends where it began, so the repeat
  // shows no jump.
  spin->to = {-360, 0, 0};
  spin->duration = 1.0f;
  spin->loops = -1;
  spin->unscaled = true;

  // The anchors alone set the rectangle, full width and 0.53 of the height; a size of zero adds
  // nothing to it.
  GameObject* panel = UI::NewShape(canvas, "Panel", {.anchorMin = {0, 0}, .anchorMax = {1, 0.53f}, .size = {0, 0}},
                                   {.color = Gallery::kPanelColor})
                          ->gameObject();
  // A child of the panel by its centre, `y` down from the panel's top.
  auto top = [](float x, float y, Vec2 size) { return UI::At({0.5f, 1}, {x, -y}, size); };

  UI::NewText(panel, "Hangul", top(0, 36, {680, 44}), "맵 번호를 입력 · Hangul and Latin",
              {.size = 30, .color = Color::White()});

  // Icons: star, lock, the four arrows, hand, fish, and a gauge filled to 60 %.
  const ShapeKind icons[] = {ShapeKind::Star,      ShapeKind::Lock,      ShapeKind::ArrowUp, ShapeKind::ArrowRight,
                             ShapeKind::ArrowDown, ShapeKind::ArrowLeft, ShapeKind::Hand,    ShapeKind::Fish};
  // Paired with `icons` by index; the loop below expects eight of each.
  const Color iconColors[] = {{0.98f, 0.78f, 0.2f, 1}, {0.75f, 0.78f, 0.85f, 1}, {0.3f, 0.7f, 1, 1},
                              {0.3f, 0.7f, 1, 1},      {0.3f, 0.7f, 1, 1},       {0.3f, 0.7f, 1, 1},
                              {1.0f, 0.86f, 0.72f, 1}, {0.45f, 0.8f, 0.95f, 1}};
  for (int i = 0; i < 8; ++i)
    UI::NewShape(panel, "Icon_" + std::to_string(i), top(-315.0f + 70.0f * i, 104, {60, 60}),
                 {.shape = icons[i], .color = iconColors[i], .preserveAspect = true});
  // Continues the row: the centre is at x 260, so the left edge at 215 keeps the icons' gap of 10
  // from the last one, which ends at 205.
  Image* gaugeBack = UI::NewShape(
      panel, "GaugeBack", top(-315.0f + 70.0f * 8 + 15, 104, {90, 28}),
      {.shape = ShapeKind::RoundedRect, .color = {0.3f, 0.32f, 0.4f, 1}, .cornerRadius = 0.5f});
  Image* gauge = UI::NewShape(
      gaugeBack->gameObject(), "Gauge", UI::Fill(),
      {.shape = ShapeKind::RoundedRect, .color = {0.4f, 0.85f, 0.45f, 1}, .cornerRadius = 0.5f});
  gauge->fillMethod = FillMethod::Horizontal;
  gauge->fillAmount = 0.6f;

  // A button (click plays the click sound), a toggle (sound on/off).
  Button* play = UI::NewButton(panel, "Bn_Play", top(-170, 186, {260, 84}), "Play");
  auto* pulse = play->gameObject()->AddComponent<Tween>();
  pulse->kind = Tween::Kind::Scale;
  pulse->from = {1, 1, 1};
  pulse->to = {1.06f, 1.06f, 1};
  pulse->duration = 0.6f;
  pulse->loops = -1;
  pulse->loopType = Tween::LoopType::Yoyo;
  pulse->ease = Tween::Ease::InOutSine;
  play->onClick.AddListener(sound, [sound] { sound->PlayOneShot(AudioClip::Named("click")); });
  // Changes only the volume of the shared source; it stops no clip.
  UI::NewToggle(panel, "Toggle_Sound", top(170, 186, {300, 64}), "Sound", true)
      ->onValueChanged.AddListener(sound, [sound](bool on) { sound->volume = on ? 1.0f : 0.0f; });

  // A slider and the map-number input.
  UI::NewSlider(panel, "Slider", top(-170, 268, {280, 22}), 0, 10, 6.5f);
  InputField* input = UI::NewInputField(panel, "MapNumber", top(170, 268, {260, 64}), "맵 번호");
  input->characterValidation = InputField::Validation::Digits;
  input->characterLimit = 6;
  input->SetText("12");

  // A scroll view of items.
  const int items = 12;
  const float itemH = 56, gap = 8;
  // The content is 12 * 64 + 8 = 776 high in a window of 250, so it scrolls. The last item's top
  // is at -712 and its bottom at -768, which leaves the same gap of 8 below it as above the first.
  ScrollRect* scroll = UI::NewScrollView(panel, "ScrollView", top(-170, 468, {320, 250}), items * (itemH + gap) + gap,
                                         {0.93f, 0.94f, 0.97f, 1});
  GameObject* content = scroll->content->gameObject();
  for (int i = 0; i < items; ++i)
    UI::NewButton(content, "Item_" + std::to_string(i + 1),
                  {.anchorMin = {0, 1},
                   .anchorMax = {1, 1},
                   .pivot = {0.5f, 1},
                   .pos = {0, -(gap + i * (itemH + gap))},
                   .size = {-16, itemH}},
                  "Item " + std::to_string(i + 1), i % 2 ? Color{0.75f, 0.85f, 1, 1} : Color{0.85f, 0.92f, 1, 1},
                  {0.1f, 0.15f, 0.3f, 1});

  // A canvas group at half alpha: a red swatch and a text.
  GameObject* group = UI::NewRect(panel, "HalfAlphaGroup", top(170, 468, {300, 250}));
  auto* cg = group->AddComponent<CanvasGroup>();
  // Set once on the group, for the swatch and the text together. The label's number is a literal
  // and does not follow the constant, so change both.
  cg->alpha = Gallery::kGroupAlpha;
  UI::NewShape(group, "GroupSwatch", UI::Centre({0, 20}, {260, 160}),
               {.shape = ShapeKind::RoundedRect, .color = Gallery::kSwatchColor, .cornerRadius = 0.12f});
  UI::NewText(group, "GroupText", UI::Centre({0, -95}, {260, 44}), "alpha 0.5", {.size = 30, .color = Color::White()});
}

}  // namespace

void BuildGalleryScene(Scene&) {
  GameObject* audio = NewObject("Sound");
  auto* sound = audio->AddComponent<AudioSource>();
  sound->clip = AudioClip::Named("ready");
  sound->playOnAwake = true;
  BuildBoard();
  BuildPanel(sound);
}
