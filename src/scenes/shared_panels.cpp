/*
 * Builds the interface pieces that scenes share and hands back pointers to the parts a controller
 * later fills or shows. Buttons are made through Buttons::Make or finished by Buttons::Wire, so
 * the click, the action and the listener's owner are joined in one place. PauseMenu and
 * ExitConfirm only list their choices and leave the layout to MenuLayer, while LoadError puts its
 * choices in a ButtonRow. Pieces shown on demand are built whole while hidden, so showing one
 * later is a matter of activating the returned object.
 */
#include "scenes/shared_panels.h"

#include <algorithm>
#include <cmath>

#include "home/auto_canvas_alpha.h"
#include "platform/ui/tween.h"
#include "scenes/play_views.h"
#include "services/progress.h"

namespace SceneKit {

// [SECTION] Shared panels ---------------------------------------------------------------

void Buttons::Wire(Button* button, std::function<void()> action) const {
  // The script goes on the button's own object while the scene is being built, apart from the
  // listener below, so a button with an empty action still gets it.
  if (sound != nullptr) sound(button->gameObject());
  // The closure holds its own copy of `click` instead of `this`, because a scene builder's Buttons
  // is often a local that is gone by the time of the first press. Either function may be empty and
  // is then skipped.
  std::function<void()> run = [click = this->click, action = std::move(action)] {
    if (click) click();
    if (action) action();
  };
  // With an owner the listener is tied to that component; without one nothing here limits its
  // life, so what the action captures must outlive the button.
  if (owner != nullptr) {
    button->onClick.AddListener(owner, std::move(run));
  } else {
    button->onClick.AddListener(std::move(run));
  }
}

Button* Buttons::Make(GameObject* parent, const std::string& name, const Place& place, const std::string& caption,
                      Color face, std::function<void()> action, float fontSize, ShapeKind shape) const {
  // Owner and action are passed as null so that MakeButton adds no listener. Wire adds the only
  // one; passing the action here as well would run it twice for each press.
  Button* b = MakeButton(parent, name, place, caption, face, nullptr, nullptr, fontSize, shape);
  Wire(b, std::move(action));
  return b;
}

TopRow HudTopRow(GameObject* hud, const Buttons& buttons, std::function<void()> onPause,
                 std::function<void()> onSound) {
  TopRow row;
  // Also made without an action, for the same reason as in Make: Wire supplies it together with
  // the click.
  row.pause = PauseButton(hud, kBackShowExit, At({0, 1}, {66, -60}, {88, 88}), nullptr, nullptr);
  buttons.Wire(row.pause, std::move(onPause));
  row.sound = SoundToggle(hud, "Tg_Sound", At({1, 1}, {-66, -60}, {88, 88}));
  if (onSound) {
    // The toggle reports its new state, but `onSound` takes no argument, so the value is dropped
    // here and the receiver has to read the state itself. The switch does not go through Wire, so
    // it gets neither the button script nor `click`.
    auto changed = [onSound = std::move(onSound)](bool) { onSound(); };
    if (buttons.owner != nullptr) {
      row.sound->onValueChanged.AddListener(buttons.owner, std::move(changed));
    } else {
      row.sound->onValueChanged.AddListener(std::move(changed));
    }
  }
  return row;
}

void HudSwipes(GameObject* hud, const Buttons& buttons, std::function<void()> onUndo, const Place& undoAt) {
  Button* undo = buttons.Make(hud, "Bn_Undo", undoAt, "UNDO", Palette::Calm, std::move(onUndo), 22, ShapeKind::Circle);
  // The badge hangs on the button's top left corner and lets presses through, so a tap on the
  // number still counts as a tap on the button.
  Image* badge = UI::NewShape(undo->gameObject(), "Badge", At({0, 1}, {8, -8}, {44, 44}),
                              {.shape = ShapeKind::Circle, .color = Palette::Accent, .catchesPresses = false});
  Text* count = UI::NewText(badge->gameObject(), "SwipeCount", Fill(), "0",
                            {.size = 22, .color = Color::White(), .bold = true});
  SwipeHud* view = hud->AddComponent<SwipeHud>();
  view->count = count;
  view->undo = undo;
}

GameObject* ResultToast(GameObject* layer, Vec2 top) {
  // The pivot {0.5, 1} pins the middle of the top edge to `top`, so a later change of size moves
  // the sides and the bottom but not the top.
  Image* toast = UI::NewShape(
      layer, "Toast", At({0.5f, 0.5f}, top, {260, 70}, {0.5f, 1}),
      {.shape = ShapeKind::RoundedRect, .color = Palette::Gold, .cornerRadius = 0.5f, .catchesPresses = false});
  UI::NewText(toast->gameObject(), "Caption", Fill(), "", {.size = 36, .color = Palette::Ink, .bold = true});
  PopIn(toast->gameObject());
  toast->gameObject()->SetActive(false);
  return toast->gameObject();
}

CardSwipes ClearCardSwipes(GameObject* panel, const Place& lineAt, const Place& badgeAt) {
  CardSwipes out;
  out.text = UI::NewText(panel, "Swipes", lineAt, "0 swipes", {.size = 32, .color = Palette::Ink});
  Image* badge = UI::NewShape(
      panel, "Perfect", badgeAt,
      {.shape = ShapeKind::RoundedRect, .color = Palette::Gold, .cornerRadius = 0.5f, .catchesPresses = false});
  GameObject* o = badge->gameObject();
  // The badge's contents are sized from its height. With a height of 60 the tick is 33 wide and
  // centred 33 from the left, covering 16.5 to 49.5; the caption starts at 51 and its font size is
  // 27.
  const float h = badgeAt.size.y;
  UI::NewShape(o, "Tick", At({0, 0.5f}, {h * 0.55f, 0}, {h * 0.55f, h * 0.55f}),
               {.shape = ShapeKind::Check, .color = Palette::Ink, .preserveAspect = true, .catchesPresses = false});
  UI::NewText(o, "Caption", Fill(h * 0.85f, 0, h * 0.15f, 0), "PERFECT",
              {.size = h * 0.45f, .color = Palette::Ink, .bold = true});
  // The pulse scales the whole badge, tick and caption included: half a second up to 1.1 and, by
  // the yoyo, half a second back.
  Tween* pulse = o->AddComponent<Tween>();
  pulse->kind = Tween::Kind::Scale;
  pulse->from = {1, 1, 1};
  pulse->to = {1.1f, 1.1f, 1};
  pulse->duration = 0.5f;
  pulse->loops = -1;
  pulse->loopType = Tween::LoopType::Yoyo;
  o->SetActive(false);
  out.perfect = o;
  return out;
}

// `fishId` matters only for a caught fish; uncaught ones share a single colour whatever their
// species.
Image* FishIcon(GameObject* parent, const Place& place, int fishId, bool caught) {
  return UI::NewShape(parent, "Fish", place,
                      {.shape = ShapeKind::Fish,
                       .color = caught ? Palette::FishColour(fishId) : Palette::FishUncaught,
                       .preserveAspect = true,
                       .catchesPresses = false});
}

FishCard ClearCardFish(GameObject* layer, const Place& at) {
  FishCard out;
  Image* card = UI::NewShape(
      layer, "FishCard", at,
      {.shape = ShapeKind::RoundedRect, .color = Palette::PanelFace, .cornerRadius = 0.5f, .catchesPresses = false});
  GameObject* o = card->gameObject();
  // Sizes follow the card's height h: the fish covers 0.3h to 1.4h from the left, the texts start
  // at 1.5h and stop 0.3h before the right edge. A card of 460 by 100 has its fish from 30 to 140
  // and texts 280 wide from 150. A card must therefore be wider than 1.8h to leave the texts any
  // room.
  const float h = at.size.y;
  out.fish = FishIcon(o, At({0, 0.5f}, {h * 0.85f, 0}, {h * 1.1f, h * 0.8f}), 1, true);
  const float textLeft = h * 1.5f;
  UI::NewText(o, "Caption", At({0, 1}, {textLeft, -h * 0.3f}, {at.size.x - textLeft - h * 0.3f, h * 0.36f}, {0, 0.5f}),
              "NEW FISH!", {.size = h * 0.26f, .color = Palette::Accent, .bold = true, .align = TextAlign::MiddleLeft});
  out.name = UI::NewText(
      o, "Name", At({0, 0}, {textLeft, h * 0.33f}, {at.size.x - textLeft - h * 0.3f, h * 0.44f}, {0, 0.5f}), "Fish",
      {.size = h * 0.32f, .color = Palette::Ink, .bold = true, .align = TextAlign::MiddleLeft});
  PopIn(o);
  o->SetActive(false);
  out.card = o;
  return out;
}

// The anchors span the parent from left to right, so a width of 0 means no difference from the
// parent's width. Strip(0.5f, 60, 190) reaches from 35 below the parent's middle to 155 above it.
Place Strip(float anchorY, float y, float height) {
  Place p;
  p.anchorMin = {0, anchorY};
  p.anchorMax = {1, anchorY};
  p.pos = {0, y};
  p.size = {0, height};
  return p;
}

GameObject* ReadyBanner(GameObject* canvas, const std::string& name) {
  GameObject* ready = UI::NewRect(canvas, name, Fill());
  UI::NewShape(ready, "Strip", Strip(0.5f, 60, 190), {.color = Color{0, 0, 0, 0.55f}, .catchesPresses = false});
  GameObject* word = UI::NewText(ready, "Ready", Centre({0, 60}, {600, 150}), "READY",
                                 {.size = 96, .color = Palette::Gold, .bold = true})
                         ->gameObject();
  // Only the word pops; the strip is its sibling, so it keeps its full size. Both are centred 60
  // above the middle and have to be moved together.
  PopIn(word, 0.35f);
  ready->SetActive(false);
  return ready;
}

namespace {
// A menu's rhythm: the title 70 below the panel's top, the first button 210 below it,
// then one every 115; 85 under the last button's centre.
constexpr float kMenuTitleDrop = 70, kMenuFirstDrop = 210, kMenuStep = 115, kMenuFoot = 85;
}  // namespace

GameObject* MenuLayer(GameObject* canvas, const std::string& name, const std::string& title,
                      const std::vector<Choice>& choices, const Buttons& buttons) {
  GameObject* layer = DimLayer(canvas, name);
  // Counted as a float so that `n - 1` gives -1 for an empty list instead of wrapping round; the
  // max below then gives an empty menu the height for one button, 295.
  const float n = static_cast<float>(choices.size());
  const float height = kMenuFirstDrop + kMenuStep * std::max(0.0f, n - 1) + kMenuFoot;
  GameObject* panel = PopupPanel(layer, "Panel", {520, height});
  PopInAtEveryShowing(panel, true);  // menus open on a paused game too
  UI::NewText(panel, "Title", At({0.5f, 1}, {0, -kMenuTitleDrop}, {440, 80}), title,
              {.size = 56, .color = Palette::Ink, .bold = true});
  // Button positions are measured from the panel's centre. Four choices give a height of 210 + 345
  // + 85 = 640 and centres at 110, -5, -120 and -235, the last one 85 above the bottom edge at
  // -320. Buttons are 96 tall, so a step of 115 leaves 19 between them.
  float y = height * 0.5f - kMenuFirstDrop;
  for (const Choice& c : choices) {
    buttons.Make(panel, c.name, Centre({0, y}, {400, 96}), c.caption, c.face, c.action, c.fontSize);
    y -= kMenuStep;
  }
  return layer;
}

// The list order is the order on screen, from top to bottom. The actions are copied out of `c`, so
// it may be a temporary; an empty one still gives a button that clicks but does nothing more.
GameObject* PauseMenu(GameObject* canvas, const std::string& name, const PauseChoices& c, const Buttons& buttons) {
  return MenuLayer(canvas, name, "PAUSED",
                   {{kBackContinue, "RESUME", Palette::Accent, c.resume},
                    {kRestartButton, c.restartCaption, Palette::Calm, c.restart},
                    {kBackHome, "HOME", Palette::Calm, c.home},
                    {kQuitButton, "QUIT", Palette::Quiet, c.quit}},
                   buttons);
}

GameObject* ExitConfirm(GameObject* canvas, const std::string& name, const Buttons& buttons,
                        std::function<void()> onContinue, std::function<void()> onQuit) {
  return MenuLayer(canvas, name, "QUIT GAME?",
                   {{kBackContinue, "CONTINUE", Palette::Accent, std::move(onContinue)},
                    {kQuitButton, "QUIT", Palette::Quiet, std::move(onQuit)}},
                   buttons);
}

void ButtonRow(GameObject* parent, float y, const std::vector<Choice>& choices, const Buttons& buttons) {
  const size_t n = choices.size();
  const float width = n == 1 ? 300.0f : 220.0f, gap = 260.0f;
  // Starts half the row's span left of the centre: two buttons stand at -130 and 130 with 40
  // between their edges, three at -260, 0 and 260. The test for 0 keeps the unsigned `n - 1` from
  // wrapping.
  float x = -gap * static_cast<float>(n > 0 ? n - 1 : 0) * 0.5f;
  for (const Choice& c : choices) {
    buttons.Make(parent, c.name, Centre({x, y}, {width, 96}), c.caption, c.face, c.action, c.fontSize);
    x += gap;
  }
}

LoadErrorLayer LoadError(GameObject* canvas, const std::string& name, const std::vector<Choice>& choices,
                         const Buttons& buttons) {
  LoadErrorLayer out;
  out.layer = DimLayer(canvas, name);
  GameObject* panel = PopupPanel(out.layer, "Panel", {620, 560});
  UI::NewText(panel, "Title", At({0.5f, 1}, {0, -70}, {560, 70}), "SORRY",
              {.size = 52, .color = Palette::Warning, .bold = true});
  // In the 560 tall panel the text covers 170 down to -110, between the title, which ends at 175,
  // and the buttons, which start at -152. Changing one of these heights means checking the other
  // two.
  out.text = UI::NewText(panel, "Text", Centre({0, 30}, {560, 280}), "", {.size = 26, .color = Palette::Ink});
  out.text->wrap = true;
  ButtonRow(panel, -200, choices, buttons);
  return out;
}

GameObject* LoadingOverlay(GameObject* canvas, const std::string& name, bool coversFirstFrame) {
  Image* cover = UI::NewShape(canvas, name, Fill(), {.color = Palette::Backdrop});
  GameObject* layer = cover->gameObject();
  // The group's alpha applies to the cover and the caption alike, so they fade as one.
  CanvasGroup* group = layer->AddComponent<CanvasGroup>();
  UI::NewText(layer, "Text", Centre({0, 0}, {400, 60}), "LOADING",
              {.size = 34, .color = Palette::HudInk, .bold = true});
  AutoCanvasAlpha* fade = layer->AddComponent<AutoCanvasAlpha>();
  fade->autoCanvasGroup = group;
  fade->autoSpeed = 2.0f;
  // A new scene is drawn once before its controller starts: a cover that the
  // controller fades out at its start is up, fully shown, from that first frame.
  group->alpha = fade->autoFadeInValue;
  // Even when it starts hidden the cover already has its full alpha, so activating it shows it at
  // once.
  layer->SetActive(coversFirstFrame);
  return layer;
}

}  // namespace SceneKit
