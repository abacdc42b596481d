// "HomeScene": where every game starts and returns.
//
// Objects: the stage table (for the fish collection), the controller HomeSceneManager
// with its sound source, and one canvas holding, bottom to top, the backdrop, the hidden
// row templates, the home layer (title, the classic, dark and time mode buttons with
// their totals, the leaderboard, awards, rate and exit buttons, the options gear and the
// fish button), the classic and dark level popups with their lists and guides, the exit
// confirmation, the options popup, the fish collection, the services note and the
// loading overlay with its canvas fader.
//
// Names the back key relies on: "Bn_ShowExit" opens the exit confirmation,
// "Bn_Continue" closes it, "Bn_Close_StageMode" and "Bn_Close_DarkMode" close the two
// popups, "Bn_Option" (top right) opens the options popup and "Bn_Close_Option" closes
// it, "Bn_Fish" (top left) opens the fish collection and "Bn_Close_Fish" closes it
// (home/back_key.h names them).
#include "scenes/home_scene.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "home/back_key.h"
#include "home/cloud_save_buttons.h"
#include "home/fish_collection.h"
#include "home/game_manager.h"
#include "home/grade_kongzhi.h"
#include "home/home_scene_manager.h"
#include "home/list_guides.h"
#include "home/option_manager.h"
#include "home/ui_effects.h"
#include "level/fish_kinds.h"
#include "level/table_reader.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/canvas.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/tween.h"
#include "scenes/play_views.h"
#include "scenes/play_world.h"
#include "scenes/shared_panels.h"
#include "services/maze_constant.h"
#include "services/progress.h"

using namespace SceneKit;
using ReWriteScroller::GradeKongzhi;
using ReWriteScroller::GradeXibao;

namespace {

constexpr Color kDarkFace{0.40f, 0.32f, 0.70f, 1};     // the dark mode's colour
constexpr Color kLocked{0.30f, 0.33f, 0.42f, 1};       // a locked level's face
constexpr Color kLockInk{0.70f, 0.73f, 0.82f, 1};      // the lock on it
constexpr Color kClassicOpen{0.99f, 0.95f, 0.88f, 1};  // an open classic level
constexpr Color kDarkOpen{0.88f, 0.85f, 1.0f, 1};      // an open dark level
constexpr Color kStarHole{0, 0, 0, 0.13f};             // a star not yet earned
constexpr Color kListBack{1, 1, 1, 0.05f};
constexpr Color kBarTrack{1, 1, 1, 0.08f};  // the lists' scroll position bar
constexpr Color kBarThumb{1, 1, 1, 0.5f};
constexpr Color kCardFace{1, 1, 1, 0.06f};  // a species' card in the fish collection
constexpr Color kNextInk{1, 1, 1, 0.75f};   // where the next fish waits

// `c` darkened by `k` (0 .. 1), opaque: badges on a face (translucent ones show seams).
Color Darker(Color c, float k = 0.18f) { return {c.r * (1 - k), c.g * (1 - k), c.b * (1 - k), 1}; }

// Keeps a layer laid out for at least `minHeight` units inside the screen's safe area (a
// phone's notch and system bars cover none of it): on a screen shorter than that the
// layer is scaled down as a whole, so its top, middle and bottom groups never meet. For a
// layer that fills a canvas covering the screen.
class FitMinHeight : public Behaviour<FitMinHeight> {
 public:
  float minHeight = UI::kReferenceSize.y;
  void LateUpdate() override {
    RectTransform* rt = gameObject()->GetComponent<RectTransform>();
    const Canvas* canvas = rt ? rt->canvas() : nullptr;
    const Vec2 parent = rt ? rt->parentSize() : Vec2{};
    const float unit = canvas ? canvas->scaleFactor() : 0;
    if (rt == nullptr || parent.y <= 0 || unit <= 0) return;
    const ScreenInsets in = Screen::safeInsets();
    const Vec2 low = Vec2{in.left, in.bottom} * (1 / unit), high = Vec2{in.right, in.top} * (1 / unit);
    const Vec2 safe{std::fmax(1.0f, parent.x - low.x - high.x), std::fmax(1.0f, parent.y - low.y - high.y)};
    const float k = std::fmin(1.0f, safe.y / minHeight);
    transform().localScale = {k, k, 1};
    rt->sizeDelta = safe * (1 / k) - parent;  // stretched: the layer is safe / k large
    rt->anchoredPosition = (low - high) * 0.5f;
  }
  bool Idle() const override { return true; }  // it follows the screen
};

Image* Icon(GameObject* parent, const std::string& name, const Place& place, ShapeKind kind, Color color) {
  Image* i = UI::NewShape(parent, name, place,
                          {.shape = kind, .color = color, .preserveAspect = true, .catchesPresses = false});
  return i;
}

// [Home layer] -------------------------------------------------------------------------

// A small board as the game's mark: tiles, walls, a trail and the piece about to reach
// the goal.
void Logo(GameObject* parent, Vec2 centre) {
  GameObject* logo = UI::NewRect(parent, "Logo", At({0.5f, 1}, centre, {300, 180}));
  const float cell = 56;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 5; ++c) {
      UI::NewShape(
          logo, "Tile", Centre({(c - 2) * (cell + 4), (r - 1) * (cell + 4)}, {cell, cell}),
          {.shape = ShapeKind::RoundedRect, .color = Palette::Floor, .cornerRadius = 0.14f, .catchesPresses = false});
    }
  // Walls along cell edges, then the trail from the bottom left round to the goal.
  const float s = cell + 4;
  UI::NewShape(logo, "Wall", Centre({-s * 0.5f, -s * 0.5f}, {s * 3, 8}),
               {.color = Palette::Wall, .catchesPresses = false});
  UI::NewShape(logo, "Wall", Centre({s * 1.5f, s * 0.5f}, {8, s * 2}),
               {.color = Palette::Wall, .catchesPresses = false});
  UI::NewShape(logo, "Wall", Centre({-s * 0.5f, s * 0.5f}, {s * 2, 8}),
               {.color = Palette::Wall, .catchesPresses = false});
  UI::NewShape(logo, "Trail", Centre({-s * 0.5f, -s}, {s * 3, 14}), {.color = Palette::Trail, .catchesPresses = false});
  UI::NewShape(logo, "Trail", Centre({s, -s * 0.5f}, {14, s}), {.color = Palette::Trail, .catchesPresses = false});
  UI::NewShape(logo, "Trail", Centre({s * 0.5f, 0}, {s, 14}), {.color = Palette::Trail, .catchesPresses = false});
  UI::NewShape(logo, "Goal", Centre({s * 2, s}, {40, 40}),
               {.shape = ShapeKind::Circle, .color = Palette::Goal, .catchesPresses = false});
  UI::NewShape(logo, "Piece", Centre({0, 0}, {40, 40}),
               {.shape = ShapeKind::Circle, .color = Palette::Piece, .catchesPresses = false});
}

// A wide mode button: its name large on the left, a line below it, and on the right an
// icon with the mode's total.
Button* ModeButton(GameObject* parent, const std::string& name, float y, const std::string& title,
                   const std::string& line, Color face, const Buttons& buttons, std::function<void()> action) {
  Button* b = buttons.Make(parent, name, Centre({0, y}, {580, 150}), "", face, std::move(action));
  GameObject* o = b->gameObject();
  o->GetComponent<Image>()->cornerRadius = 0.22f;
  UI::NewText(o, "Title", At({0, 0.5f}, {176, 18}, {300, 70}), title,
              {.size = 56, .color = Color::White(), .bold = true, .align = TextAlign::MiddleLeft});
  UI::NewText(o, "Line", At({0, 0.5f}, {176, -36}, {300, 40}), line,
              {.size = 26, .color = Color{1, 1, 1, 0.85f}, .align = TextAlign::MiddleLeft, .wrap = false});
  return b;
}
// The right side of a mode button: an icon on its left and a figure beside it. Figures
// are set in kBadgeSize, which leaves the widest ones room in the browser's face too
// (wider than the desktop's) at every pixel size the canvas rounds to.
const Place kBadgeText = At({0, 0.5f}, {145, 0}, {160, 60});
constexpr float kBadgeSize = 22;
// A star and the mode's star total.
Image* Badge(Button* b, Color face) {
  // Wide enough for the largest figures on one line: "3000 / 3000" and "BEST 59:59".
  Image* disc = UI::NewShape(
      b->gameObject(), "Badge", At({1, 0.5f}, {-130, 0}, {230, 96}),
      {.shape = ShapeKind::RoundedRect, .color = Darker(face), .cornerRadius = 0.5f, .catchesPresses = false});
  return disc;
}
Text* StarTotal(Button* b, Color face) {
  Image* disc = Badge(b, face);
  Icon(disc->gameObject(), "Star", At({0, 0.5f}, {38, 0}, {52, 52}), ShapeKind::Star, Palette::Gold);
  return UI::NewText(disc->gameObject(), "Stars", kBadgeText, "0 / 3000",
                     {.size = kBadgeSize, .color = Color::White(), .bold = true});
}
// A clock: a ring, two hands and a pin.
void Clock(GameObject* parent, const Place& place) {
  GameObject* c = UI::NewRect(parent, "Clock", place);
  UI::NewShape(c, "Ring", Fill(),
               {.shape = ShapeKind::Ring,
                .color = Color::White(),
                .thickness = 0.14f,
                .preserveAspect = true,
                .catchesPresses = false});
  const float s = place.size.y;
  UI::NewShape(c, "Hour", Centre({0, s * 0.12f}, {s * 0.09f, s * 0.3f}),
               {.color = Color::White(), .catchesPresses = false});
  UI::NewShape(c, "Minute", Centre({s * 0.14f, 0}, {s * 0.3f, s * 0.09f}),
               {.color = Color::White(), .catchesPresses = false});
  UI::NewShape(c, "Pin", Centre({0, 0}, {s * 0.14f, s * 0.14f}),
               {.shape = ShapeKind::Circle, .color = Color::White(), .catchesPresses = false});
}

// A round button of the bottom row with a caption under it; `drawIcon` puts its mark
// on the face.
template <class F>
Button* RoundButton(GameObject* parent, const std::string& name, float x, const std::string& caption, Color face,
                    const Buttons& buttons, std::function<void()> action, F drawIcon) {
  Button* b = buttons.Make(parent, name, At({0.5f, 0}, {x, 190}, {120, 120}), "", face, std::move(action), 34,
                           ShapeKind::Circle);
  drawIcon(b->gameObject());
  UI::NewText(b->gameObject(), "Caption", At({0.5f, 0}, {0, -30}, {200, 40}), caption,
              {.size = 24, .color = Palette::HudInk, .bold = true});
  return b;
}

// Fills the home layer `main`; `exitLayer` is the exit confirmation the exit button opens.
void BuildHomeLayer(GameObject* main, HomeSceneManager* hsm, const Buttons& buttons, Ref<GameObject> exitLayer) {
  hsm->layerHomeMain = main;

  Logo(main, {0, -150});
  UI::NewText(main, "Title", At({0.5f, 1}, {0, -300}, {640, 110}), MazeConstant::DisplayNameInCapitals(),
              {.size = 92, .color = Palette::HudInk, .bold = true});
  UI::NewText(main, "Tagline", At({0.5f, 1}, {0, -370}, {640, 44}), "Swipe, slide, find the way out",
              {.size = 30, .color = Color{1, 1, 1, 0.6f}});

  GameObject* modes = UI::NewRect(main, "Modes", Centre({0, -80}, {600, 520}));
  Button* classic = ModeButton(modes, "Bn_ClassicMode", 175, "CLASSIC",
                               std::to_string(Progress::kLastLevel) + " levels", Palette::Accent, buttons,
                               Call(hsm, &HomeSceneManager::ShowClassicLevelPopup));
  hsm->classicModeStarTxt = StarTotal(classic, Palette::Accent);
  Button* dark = ModeButton(modes, "Bn_DarkMode", 0, "DARK", "Mazes by lamplight", kDarkFace, buttons,
                            Call(hsm, &HomeSceneManager::ShowDarkLevelPopup));
  hsm->darkModeStarTxt = StarTotal(dark, kDarkFace);
  Button* time = ModeButton(modes, "Bn_TimeMode", -175, "TIME", "Race the clock", Palette::Calm, buttons,
                            Call(hsm, &HomeSceneManager::SeletctTimeMode));
  Image* badge = Badge(time, Palette::Calm);
  Clock(badge->gameObject(), At({0, 0.5f}, {38, 0}, {50, 50}));
  hsm->timeModeBestTxt = UI::NewText(badge->gameObject(), "Best", kBadgeText, "",
                                     {.size = kBadgeSize, .color = Color::White(), .bold = true});

  // The bottom row: leaderboard, achievements, rating, leaving.
  RoundButton(main, "Bn_LeaderBoard", -255, "RANKS", Palette::Calm, buttons,
              Call(hsm, &HomeSceneManager::OnClickLeaderBoard), [](GameObject* o) {
                const float hs[3] = {34, 52, 24};
                for (int i = 0; i < 3; ++i)
                  UI::NewShape(o, "Bar", At({0.5f, 0.5f}, {(i - 1) * 24.0f, hs[i] * 0.5f - 24}, {18, hs[i]}),
                               {.color = Color::White(), .catchesPresses = false});
              });
  // Achievements: a medal, a star in a ring on a ribbon.
  RoundButton(main, "Bn_Achievement", -85, "AWARDS", Palette::Accent, buttons,
              Call(hsm, &HomeSceneManager::OnClickAchievement), [](GameObject* o) {
                UI::NewShape(o, "Ribbon", Centre({0, 24}, {26, 30}),
                             {.shape = ShapeKind::Triangle, .color = Color::White(), .catchesPresses = false});
                Image* ring = Icon(o, "Ring", Centre({0, -6}, {56, 56}), ShapeKind::Ring, Color::White());
                ring->thickness = 0.14f;
                Icon(o, "Star", Centre({0, -6}, {32, 32}), ShapeKind::Star, Color::White());
              });
  RoundButton(main, "Bn_Rate", 85, "RATE", Palette::Gold, buttons, Call(hsm, &HomeSceneManager::RateMazeClick),
              [](GameObject* o) {
                Icon(o, "Star", Centre({0, 2}, {68, 68}), ShapeKind::Star, Color::White());
              });
  // Leaving: a power mark, a ring broken at the top by a bar.
  auto openExit = [exitLayer] {
    if (exitLayer) exitLayer->SetActive(true);
  };
  RoundButton(main, kBackShowExit, 255, "EXIT", Palette::Quiet, buttons, openExit, [](GameObject* o) {
    Image* ring = Icon(o, "Ring", Centre({0, -4}, {60, 60}), ShapeKind::Ring, Color::White());
    ring->thickness = 0.17f;
    UI::NewShape(o, "Gap", Centre({0, 22}, {26, 30}), {.color = Palette::Quiet, .catchesPresses = false});
    UI::NewShape(
        o, "Bar", Centre({0, 16}, {10, 40}),
        {.shape = ShapeKind::RoundedRect, .color = Color::White(), .cornerRadius = 0.5f, .catchesPresses = false});
  });

  // The options button: a gear at the top right of the 720-wide column (not of a wide window).
  Button* option = buttons.Make(main, "Bn_Option", At({0.5f, 1}, {290, -70}, {92, 92}), "", Color{1, 1, 1, 0.16f},
                                nullptr, 34, ShapeKind::Circle);
  for (int i = 0; i < 4; ++i) {
    Image* tooth = UI::NewShape(option->gameObject(), "Tooth", Centre({0, 0}, {14, 62}),
                                {.color = Palette::HudInk, .catchesPresses = false});
    tooth->gameObject()->transform().localAngle = 45.0f * i;
  }
  UI::NewShape(option->gameObject(), "Wheel", Centre({0, 0}, {46, 46}),
               {.shape = ShapeKind::Circle, .color = Palette::HudInk, .catchesPresses = false});
  UI::NewShape(option->gameObject(), "Hub", Centre({0, 0}, {18, 18}),
               {.shape = ShapeKind::Circle, .color = Palette::Backdrop, .catchesPresses = false});

  // The fish collection: a fish at the top left, the gear's mirror.
  Button* fish = buttons.Make(main, "Bn_Fish", At({0.5f, 1}, {-290, -70}, {92, 92}), "", Color{1, 1, 1, 0.16f}, nullptr,
                              34, ShapeKind::Circle);
  Icon(fish->gameObject(), "Fish", Centre({0, 0}, {62, 62}), ShapeKind::Fish, Palette::HudInk);
}

// [Options popup] ------------------------------------------------------------------------

// Keeps the options panel as tall as what it shows. Its rows hang from its top edge and
// CLOSE from its bottom edge; the cloud buttons' result line takes room only once a save
// or load has something to say, and the panel then grows downwards by `lineRoom` (its top
// and rows stay where they are, CLOSE moves under the line).
class FitOptionsPanel : public Behaviour<FitOptionsPanel> {
 public:
  Ref<Text> result;
  float height = 0;  // without the result line
  float lineRoom = 90;
  void LateUpdate() override { Fit(); }
  void Fit() {
    const bool say = result && !result->text.empty();
    if (fitted_ && say == saying_) return;
    fitted_ = true;
    saying_ = say;
    RectTransform* rt = gameObject()->GetComponent<RectTransform>();
    const float h = height + (say ? lineRoom : 0);
    rt->sizeDelta.y = h;
    rt->anchoredPosition.y = (height - h) * 0.5f;
  }

 private:
  bool fitted_ = false;
  bool saying_ = false;
};

// The options popup: the sound switch, the vibration switch where the device can
// vibrate, the reduced-motion switch, REPLAY TUTORIAL, the store links where they lead
// anywhere (a phone), the cloud save buttons and the close button "Bn_Close_Option".
// Hidden.
GameObject* BuildOptionsPopup(GameObject* canvas, HomeSceneManager* hsm, const Buttons& buttons) {
  GameObject* layer = DimLayer(canvas, "LayerOption");
  const bool links = OptionManager::LinksAct();
  const bool vibration = OptionManager::VibrationShown();
  // The rows by their centres' distance from the panel's top edge, 25 to 30 units apart
  // where they meet: the title, the switches (sound, vibration where the device has it,
  // reduced motion), REPLAY TUTORIAL, the store links (on a phone), the cloud buttons
  // (their row's centre is 45 under theirs; the result line comes 50 under it), and
  // CLOSE, 30 under the buttons. A row left out leaves no band.
  constexpr float kSound = 100, kSwitch = 64, kButton = 90, kLinks = 96, kGap = 28;
  float down = 70;
  float above = kSound;  // the height of the row above
  const auto next = [&](float height) {
    down += (above + height) * 0.5f + kGap;
    above = height;
    return down;
  };
  const float titleAt = down;
  const float soundAt = down += 120;
  const float vibrationAt = vibration ? next(kSwitch) : 0;
  const float motionAt = next(kSwitch);
  const float tutorialAt = next(kButton);
  const float linksAt = links ? next(kLinks) : 0;
  const float cloudAt = down += 165;
  const float height = cloudAt + 150;
  const auto top = [](Vec2 pos, Vec2 size) { return At({0.5f, 1}, {pos.x, -pos.y}, size); };
  Image* panel = UI::NewShape(layer, "Panel", Centre({0, 0}, {620, height}),
                              {.shape = ShapeKind::RoundedRect, .color = Palette::DarkPanel, .cornerRadius = 0.06f});
  GameObject* p = panel->gameObject();
  PopInAtEveryShowing(p, true);
  OptionManager* options = layer->AddComponent<OptionManager>();
  options->audioSourceSound = hsm->soundSource;
  options->gameUrlAndroid = std::string(MazeConstant::appUrlAndroid);
  options->pubUrlAndroid = std::string(MazeConstant::publisherUrlAndroid);

  UI::NewText(p, "Title", top({0, titleAt}, {500, 80}), "OPTIONS",
              {.size = 52, .color = Palette::HudInk, .bold = true});
  // A setting's caption, left of its switch.
  auto caption = [&](const std::string& name, const std::string& text, float at) {
    UI::NewText(p, name, top({-90, at}, {360, 70}), text,
                {.size = 34, .color = Palette::HudInk, .bold = true, .align = TextAlign::MiddleLeft});
  };
  caption("SoundCaption", "SOUND", soundAt);
  Toggle* sound = SoundToggle(p, "Tg_Sound", top({170, soundAt}, {kSound, kSound}));
  options->toggleSound = sound;
  sound->onValueChanged.AddListener(options, [options](bool) { options->OnBtnSndChanged(); });
  if (vibration) {
    caption("VibrationCaption", "VIBRATION", vibrationAt);
    Toggle* t = SwitchToggle(p, "Tg_Vibration", top({160, vibrationAt}, {120, kSwitch}),
                             Progress::Get(Progress::Vibration));
    options->toggleVibration = t;
    t->onValueChanged.AddListener(options, [options](bool) { options->OnVibrationChanged(); });
  }
  caption("MotionCaption", "REDUCED MOTION", motionAt);
  Toggle* motion = SwitchToggle(p, "Tg_ReducedMotion", top({160, motionAt}, {120, kSwitch}),
                                OptionManager::ReducedMotionSetting());
  options->toggleReducedMotion = motion;
  motion->onValueChanged.AddListener(options, [options](bool) { options->OnReducedMotionChanged(); });
  buttons.Make(p, "Bn_ReplayTutorial", top({0, tutorialAt}, {420, kButton}), "REPLAY TUTORIAL", Palette::Calm,
               Call(options, &OptionManager::ReplayTutorial), 30);
  if (links) {
    ButtonRow(p, height * 0.5f - linksAt,
              {{"Bn_MoreGames", "MORE GAMES", Palette::Calm, Call(options, &OptionManager::GetMoreGame), 28},
               {"Bn_RateGame", "RATE US", Palette::Gold, Call(options, &OptionManager::RateMeGame), 28}},
              buttons);
    for (const char* name : {"Bn_MoreGames", "Bn_RateGame"}) {
      RectTransform* rt = p->FindChild(name)->GetComponent<RectTransform>();
      rt->anchorMin = rt->anchorMax = {0.5f, 1};
      rt->anchoredPosition.y = -linksAt;
    }
  }
  CloudSaveButtons* cloud = BuildCloudSaveButtons(p, {0, 0});
  RectTransform* row = cloud->gameObject()->GetComponent<RectTransform>();
  row->anchorMin = row->anchorMax = {0.5f, 1};
  row->anchoredPosition = {0, -cloudAt};
  buttons.Make(p, kBackCloseOptions, At({0.5f, 0}, {0, 75}, {300, 90}), "CLOSE", Palette::Quiet,
               [layer] { layer->SetActive(false); });
  auto* fit = p->AddComponent<FitOptionsPanel>();
  fit->result = cloud->resultText;
  fit->height = height;
  fit->Fit();
  return layer;
}

// [Fish collection] ----------------------------------------------------------------------

// The fish collection: the eight species in two rows of cards (the fish, its name, how
// many are caught), then per mode its count and where its next fish waits, and the close
// button kBackCloseFish. Hidden; FishCollection fills it at every showing.
GameObject* BuildFishPopup(GameObject* canvas, const Buttons& buttons) {
  GameObject* layer = DimLayer(canvas, "LayerFish");
  // The rows by their centres' distance from the panel's top edge.
  const float titleAt = 70, caughtAt = 135, cardsAt = 255, cardPitch = 165, modesAt = 560, modePitch = 110;
  const float closeAt = modesAt + modePitch * 2 + 25;
  const float height = closeAt + 75;
  const auto top = [](Vec2 pos, Vec2 size) { return At({0.5f, 1}, {pos.x, -pos.y}, size); };
  Image* panel = UI::NewShape(layer, "Panel", Centre({0, 0}, {620, height}),
                              {.shape = ShapeKind::RoundedRect, .color = Palette::DarkPanel, .cornerRadius = 0.06f});
  GameObject* p = panel->gameObject();
  PopInAtEveryShowing(p, true);
  FishCollection* fish = layer->AddComponent<FishCollection>();

  UI::NewText(p, "Title", top({0, titleAt}, {500, 80}), "FISH", {.size = 52, .color = Palette::HudInk, .bold = true});
  fish->caughtText = UI::NewText(p, "Caught", top({0, caughtAt}, {500, 44}), "CAUGHT 0 / 0",
                                 {.size = 28, .color = Palette::Gold, .bold = true});
  for (int id = 1; id <= FishSpecies::kCount; ++id) {
    const int i = id - 1;
    const Vec2 at{(static_cast<float>(i % 4) - 1.5f) * 144, cardsAt + static_cast<float>(i / 4) * cardPitch};
    Image* card = UI::NewShape(
        p, "Species_" + std::to_string(id), top(at, {132, 150}),
        {.shape = ShapeKind::RoundedRect, .color = kCardFace, .cornerRadius = 0.16f, .catchesPresses = false});
    GameObject* c = card->gameObject();
    fish->speciesIcon[static_cast<size_t>(i)] = FishIcon(c, Centre({0, 28}, {90, 70}), id, false);
    UI::NewText(c, "Name", Centre({0, -28}, {126, 28}), std::string(FishSpecies::Name(id)),
                {.size = 20, .color = Palette::HudInk, .bold = true, .wrap = false});
    fish->speciesCount[static_cast<size_t>(i)] = UI::NewText(c, "Count", Centre({0, -56}, {126, 26}), "-",
                                                             {.size = 22, .color = Palette::Gold, .bold = true});
  }
  for (int mode : {Progress::kClassic, Progress::kDark}) {
    const float y = modesAt + static_cast<float>(mode) * modePitch;
    const std::string name = mode == Progress::kClassic ? "Classic" : "Dark";
    UI::NewText(p, name + "Caption", top({-140, y - 20}, {260, 48}), mode == Progress::kClassic ? "CLASSIC" : "DARK",
                {.size = 32, .color = Palette::HudInk, .bold = true, .align = TextAlign::MiddleLeft});
    fish->modeCount[static_cast<size_t>(mode)] = UI::NewText(
        p, name + "Count", top({140, y - 20}, {260, 48}), "0 / 0",
        {.size = 32, .color = Palette::Gold, .bold = true, .align = TextAlign::MiddleRight});
    fish->modeNext[static_cast<size_t>(mode)] = UI::NewText(p, name + "Next", top({0, y + 22}, {540, 40}), "",
                                                            {.size = 26, .color = kNextInk, .wrap = false});
  }
  buttons.Make(p, kBackCloseFish, top({0, closeAt}, {300, 90}), "CLOSE", Palette::Quiet,
               [layer] { layer->SetActive(false); });
  return layer;
}

// [Level lists] ------------------------------------------------------------------------

// The row template of a list: five level buttons across, each with its face, number,
// star holes, stars, lock and highlight pulse.
GameObject* RowTemplate(GameObject* parent, const std::string& name, MazeModeType mode, Color open) {
  GameObject* row = UI::NewRect(parent, name, Centre({0, 0}, {580, 120}));
  GradeXibao* cell = row->AddComponent<GradeXibao>();
  for (int i = 0; i < 5; ++i) {
    const float f = (2 * i + 1) / 10.0f;
    Image* face = UI::NewShape(row, "Bn_Maze_" + std::to_string(i + 1), At({f, 0.5f}, {0, 0}, {104, 112}),
                               {.shape = ShapeKind::RoundedRect, .color = open, .cornerRadius = 0.24f});
    GameObject* o = face->gameObject();
    Button* b = o->AddComponent<Button>();
    b->targetGraphic = face;
    BtnMazeSlot* slot = o->AddComponent<BtnMazeSlot>();
    slot->modeType = mode;
    slot->_bnColors = {kLocked, open};
    slot->gradeImg = face;
    // The button plays its own sounds: the click when it enters, "locked" when it shakes.
    o->AddComponent<Shake>();
    b->onClick.AddPersistentListener(slot, &BtnMazeSlot::EnterMaze);

    Text* num = UI::NewText(o, "Num", Centre({0, 14}, {104, 60}), "1",
                            {.size = 32, .color = Palette::Ink, .bold = true});  // "1000" fits, in either face
    slot->levelNumTxt = num;
    slot->_numColors = {kLockInk, Palette::Ink};
    // Under the number: the three star holes of an open level, or the lock.
    GameObject* holes = UI::NewRect(o, "StarHoles", Centre({0, -28}, {100, 30}));
    for (int s = 0; s < 3; ++s)
      Icon(holes, "StarHole_" + std::to_string(s), Centre({(s - 1) * 30.0f, 0}, {30, 30}), ShapeKind::Star, kStarHole);
    slot->starHoles = holes;
    GameObject* stars = UI::NewRect(o, "Stars", Centre({0, -28}, {100, 30}));
    for (int s = 0; s < 3; ++s) {
      Image* star = Icon(stars, "Star_" + std::to_string(s), Centre({(s - 1) * 30.0f, 0}, {30, 30}), ShapeKind::Star,
                         Palette::Gold);
      slot->starImg.push_back(star->gameObject());
    }
    slot->lockImg = Icon(o, "Lock", Centre({0, -28}, {26, 32}), ShapeKind::Lock, kLockInk)->gameObject();
    // Cleared in the fewest swipes: a gold seal with a tick on the face's top corner.
    Image* seal = UI::NewShape(o, "Perfect", Centre({44, 48}, {32, 32}),
                               {.shape = ShapeKind::Circle, .color = Palette::Gold, .catchesPresses = false});
    Icon(seal->gameObject(), "Tick", Centre({0, 0}, {20, 20}), ShapeKind::Check, Palette::Ink);
    seal->gameObject()->SetActive(false);
    slot->perfectImg = seal->gameObject();

    Tween* pulse = o->AddComponent<Tween>();
    pulse->kind = Tween::Kind::Scale;
    pulse->from = {1, 1, 1};
    pulse->to = {1.13f, 1.13f, 1};
    pulse->duration = 0.5f;
    pulse->loops = -1;
    pulse->loopType = Tween::LoopType::Yoyo;
    pulse->ease = Tween::Ease::InOutSine;
    pulse->autoPlay = false;
    cell->slotdata[static_cast<size_t>(i)] = slot;
    cell->ani[static_cast<size_t>(i)] = pulse;
  }
  row->SetActive(false);
  return row;
}

struct LevelPopup {
  GameObject* layer;
  ScrollRect* scroll;
  GradeKongzhi* list;
  Text* stars;
};

// The guides of a level list `view` in `panel`: the scroll position bar in the list's
// right margin, and the button back to the current level under the list's foot.
void ListGuides(GameObject* panel, ScrollRect* view, int mode, Color face, const Buttons& buttons) {
  // The list fills the panel less 10 at the sides, 20 at the bottom and 140 at the top,
  // and its rows fill the list: the bar runs down the panel's right margin, beside them.
  Image* track = UI::NewShape(
      panel, "ScrollBar",
      {.anchorMin = {1, 0}, .anchorMax = {1, 1}, .pivot = {0.5f, 0.5f}, .pos = {-5, -60}, .size = {6, -172}},
      {.shape = ShapeKind::RoundedRect, .color = kBarTrack, .cornerRadius = 0.5f, .catchesPresses = false});
  Image* thumb = UI::NewShape(
      track->gameObject(), "Thumb", At({0.5f, 1}, {0, 0}, {6, 40}, {0.5f, 1}),
      {.shape = ShapeKind::RoundedRect, .color = kBarThumb, .cornerRadius = 0.5f, .catchesPresses = false});
  ListScrollBar* bar = track->gameObject()->AddComponent<ListScrollBar>();
  bar->view = view;
  bar->thumb = thumb->gameObject()->GetComponent<RectTransform>();

  // The button back to the current level sits in the panel's foot, and the list gives
  // up its own foot down to 12 units over the button's top while the button shows.
  CurrentLevelJump* jump = panel->AddComponent<CurrentLevelJump>();
  const float jumpY = 72, jumpH = 80, listFoot = 20, gap = 12;
  jump->band = jumpY + jumpH / 2 + gap - listFoot;
  Button* b = buttons.Make(
      panel, "Bn_CurrentLevel", At({0.5f, 0}, {0, jumpY}, {300, jumpH}), "", face, [jump] { jump->Jump(); }, 28);
  GameObject* o = b->gameObject();
  o->GetComponent<Image>()->cornerRadius = 0.5f;
  jump->arrowUp = Icon(o, "Up", At({0, 0.5f}, {42, 0}, {34, 34}), ShapeKind::ArrowUp, Color::White())->gameObject();
  jump->arrowDown = Icon(o, "Down", At({0, 0.5f}, {42, 0}, {34, 34}), ShapeKind::ArrowDown, Color::White())
                        ->gameObject();
  jump->caption = UI::NewText(o, "Caption", At({0, 0.5f}, {72, 0}, {212, 60}, {0, 0.5f}), "LEVEL 1",
                              {.size = 30, .color = Color::White(), .bold = true, .align = TextAlign::MiddleLeft});
  jump->button = o;
  jump->view = view;
  jump->mode = mode;
  o->SetActive(false);
}

// A level popup: a tall panel with the mode's name, its star total, a close button and
// the list of 200 rows (cells of 120 every 140 units, as the scroll formula expects),
// with its guides.
LevelPopup BuildLevelPopup(GameObject* canvas, HomeSceneManager* hsm, const Buttons& buttons,
                           const std::string& layerName, const std::string& title, Color face,
                           const std::string& closeName, GameObject* rowTemplate, int mode) {
  LevelPopup p;
  p.layer = DimLayer(canvas, layerName);
  Place panelPlace;
  panelPlace.anchorMin = {0.5f, 0};
  panelPlace.anchorMax = {0.5f, 1};
  panelPlace.pos = {0, -10};
  panelPlace.size = {640, -120};
  Image* panel = UI::NewShape(p.layer, "Panel", panelPlace,
                              {.shape = ShapeKind::RoundedRect, .color = Palette::DarkPanel, .cornerRadius = 0.06f});
  GameObject* po = panel->gameObject();

  Place headPlace;
  headPlace.anchorMin = {0, 1};
  headPlace.anchorMax = {1, 1};
  headPlace.pivot = {0.5f, 1};
  headPlace.size = {0, 130};
  Image* head = UI::NewShape(
      po, "Header", headPlace,
      {.shape = ShapeKind::RoundedRect, .color = face, .cornerRadius = 0.3f, .catchesPresses = false});
  UI::NewText(head->gameObject(), "Title", At({0, 0.5f}, {150, 0}, {260, 80}), title,
              {.size = 50, .color = Color::White(), .bold = true, .align = TextAlign::MiddleLeft});
  // The star total, "3000 / 3000" at most: room for it in the browser's face too.
  Image* badge = UI::NewShape(
      head->gameObject(), "Badge", At({0.5f, 0.5f}, {92, 0}, {236, 80}),
      {.shape = ShapeKind::RoundedRect, .color = Darker(face), .cornerRadius = 0.5f, .catchesPresses = false});
  Icon(badge->gameObject(), "Star", At({0, 0.5f}, {30, 0}, {44, 44}), ShapeKind::Star, Palette::Gold);
  p.stars = UI::NewText(badge->gameObject(), "StarNum", At({0, 0.5f}, {102, 2}, {92, 56}), "0",
                        {.size = 30, .color = Color::White(), .bold = true, .align = TextAlign::MiddleRight});
  UI::NewText(badge->gameObject(), "OutOf", At({0, 0.5f}, {193, 0}, {80, 40}), "/ 3000",
              {.size = 22, .color = Color{1, 1, 1, 0.75f}, .align = TextAlign::MiddleLeft, .wrap = false});
  Button* close = buttons.Make(head->gameObject(), closeName, At({1, 0.5f}, {-64, 0}, {84, 84}), "", Darker(face),
                               Call(hsm, &HomeSceneManager::ReturnHomeLayer), 34, ShapeKind::Circle);
  Icon(close->gameObject(), "X", Centre({0, 0}, {40, 40}), ShapeKind::Cross, Color::White());

  // The scroll view: its pivot at the top-left corner so that the content's local
  // position is its anchored position; the content's pivot there too.
  // It fills the panel less 10 units at the sides, 20 at the bottom and 140 at the top.
  GameObject* view =
      UI::NewShape(po, "Scroll",
                   {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .pivot = {0, 1}, .pos = {10, -140}, .size = {-20, -160}},
                   {.color = kListBack})
          ->gameObject();
  p.scroll = view->AddComponent<ScrollRect>();
  p.scroll->horizontal = false;
  p.scroll->scrollSensitivity = 140;  // a row per wheel step
  GameObject* content = UI::NewRect(view, "Content", Place{{0, 1}, {1, 1}, {0, 1}, {0, 0}, {0, 0}});
  p.scroll->content = content->GetComponent<RectTransform>();
  view->AddComponent<RectMask>();

  p.list = view->AddComponent<GradeKongzhi>();
  p.list->cellObject = rowTemplate;
  p.list->defaultCellSize = 120;
  p.list->spacing = 20;
  p.list->contentPadding = {0, 0, 20, 20};
  p.list->activePadding = 0;
  ListGuides(po, p.scroll, mode, face, buttons);
  return p;
}

// [Panels] -----------------------------------------------------------------------------

// The note of the home layer: it takes the tagline's place under the title while it
// shows, clear of every button and caption at every screen shape.
void BuildNote(GameObject* main, HomeSceneManager* hsm) {
  GameObject* tagline = main->FindChild("Tagline");
  Image* note = UI::NewShape(main, "LeaderboardNote", At({0.5f, 1}, {0, -384}, {600, 56}),
                             {.shape = ShapeKind::RoundedRect,
                              .color = Color{0.05f, 0.06f, 0.08f, 0.92f},
                              .cornerRadius = 0.5f,
                              .catchesPresses = false});
  hsm->leaderboardNoteText = UI::NewText(note->gameObject(), "Text", Fill(), "Game services are off",
                                         {.size = 28, .color = Palette::HudInk, .bold = true});
  note->gameObject()->SetActive(false);
  hsm->leaderboardNote = note->gameObject();
  if (tagline != nullptr) tagline->AddComponent<CoveredByPanels>()->panels = {note->gameObject()};
}

}  // namespace

void BuildHomeScene(Scene&) {
  EnsureGameManager();
  NewObject("TableReader")->AddComponent<TableReader>();  // the fish collection reads it
  GameObject* controller = NewObject("HomeSceneManager");
  HomeSceneManager* hsm = controller->AddComponent<HomeSceneManager>();
  hsm->soundSource = controller->AddComponent<AudioSource>();
  hsm->soundClips = {Clip("click"), Clip("locked")};
  hsm->appStoreUrl = std::string(MazeConstant::appUrlAndroid);
  const Buttons buttons{hsm, nullptr, &AddSoundScript<BtnHomeSound>};

  GameObject* canvas = MakeCanvas("Canvas", 0);
  UI::NewShape(canvas, "Backdrop", Fill(), {.color = Palette::Backdrop, .catchesPresses = false});
  GameObject* templates = UI::NewRect(canvas, "Templates", Fill());
  auto exitLayer = std::make_shared<Ref<GameObject>>();
  GameObject* main = UI::NewRect(canvas, "LayerHomeMain", Fill());
  main->AddComponent<FitMinHeight>();

  GameObject* classicRow = RowTemplate(templates, "ClassicRow", MazeModeType::StageMode, kClassicOpen);
  GameObject* darkRow = RowTemplate(templates, "DarkRow", MazeModeType::DarkMode, kDarkOpen);
  LevelPopup classic = BuildLevelPopup(canvas, hsm, buttons, "LayerClassic", "CLASSIC", Palette::Accent,
                                       kBackCloseClassic, classicRow, Progress::kClassic);
  LevelPopup dark = BuildLevelPopup(canvas, hsm, buttons, "LayerDark", "DARK", kDarkFace, kBackCloseDark, darkRow,
                                    Progress::kDark);
  hsm->classicLevelPopup = classic.layer;
  hsm->classicModeScroll = classic.scroll;
  hsm->classicController = classic.list;
  hsm->classicStarNum = classic.stars;
  hsm->darkLevelPopup = dark.layer;
  hsm->darkModeSr = dark.scroll;
  hsm->DarkModeController = dark.list;
  hsm->darkStarNumTxt = dark.stars;

  // Over the home layer: the exit confirmation, and the loading overlay on top.
  Ref<GameObject> exit = ExitConfirm(
      canvas, "LayerExit", buttons,
      [exitLayer] {
        if (*exitLayer) (*exitLayer)->SetActive(false);
      },
      Call(hsm, &HomeSceneManager::ExitMazeGame));
  *exitLayer = exit;
  BuildHomeLayer(main, hsm, buttons, exit);
  GameObject* options = BuildOptionsPopup(canvas, hsm, buttons);
  GameObject* fish = BuildFishPopup(canvas, buttons);
  BuildNote(main, hsm);
  hsm->loadingLayer = LoadingOverlay(canvas, "LayerLoading", true);

  // The back key: it presses the exit button, or closes what is open.
  BackHomeManager* back = NewObject("BackHomeManager")->AddComponent<BackHomeManager>();
  back->showExitBtn = ButtonNamed(main, kBackShowExit);
  back->resumeGameBtn = ButtonNamed(exit.get(), kBackContinue);
  back->showClassicBtn = ButtonNamed(main, "Bn_ClassicMode");
  back->hideClassicBtn = ButtonNamed(classic.layer, kBackCloseClassic);
  back->showDarkBtn = ButtonNamed(main, "Bn_DarkMode");
  back->closeDarkBtn = ButtonNamed(dark.layer, kBackCloseDark);
  Button* option = ButtonNamed(main, "Bn_Option");
  option->onClick.AddListener(back, [options] { options->SetActive(true); });
  option->onClick.AddPersistentListener(back, &BackHomeManager::ShowSettingPopup);
  ButtonNamed(options, kBackCloseOptions)->onClick.AddPersistentListener(back, &BackHomeManager::DefultKey);
  Button* fishButton = ButtonNamed(main, "Bn_Fish");
  fishButton->onClick.AddListener(back, [fish] { fish->SetActive(true); });
  fishButton->onClick.AddPersistentListener(back, &BackHomeManager::ShowFishPopup);
  ButtonNamed(fish, kBackCloseFish)->onClick.AddPersistentListener(back, &BackHomeManager::DefultKey);
}
