/*
 * Builds the splash scene's objects in one pass and leaves the rest to components. A Tween on the
 * title fades in the drawing, the name and the tagline together through one CanvasGroup, while the
 * backdrop stays outside that group and is solid from the start. A separate object carries the
 * chime and the ConventScene component, which is given the sound and the name of the scene to go
 * to.
 */
#include "scenes/splash_scene.h"

#include "game/scene_control.h"
#include "home/convent_scene.h"
#include "home/game_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/canvas.h"
#include "platform/ui/tween.h"
#include "scenes/play_views.h"
#include "scenes/play_world.h"
#include "services/maze_constant.h"
#include "services/scene_names.h"

using namespace SceneKit;

void BuildSplashScene(Scene&) {
  EnsureGameManager();
  GameObject* canvas = MakeCanvas("Canvas", 0);
  UI::NewShape(canvas, "Backdrop", Fill(), {.color = Palette::Backdrop, .catchesPresses = false});
  GameObject* title = UI::NewRect(canvas, "Title", Centre({0, 40}, {640, 320}));
  CanvasGroup* group = title->AddComponent<CanvasGroup>();
  // Starts invisible, so the title does not flash at full strength before the tween first runs.
  group->alpha = 0;
  Tween* fade = title->AddComponent<Tween>();
  fade->kind = Tween::Kind::Fade;
  fade->from = {0, 0, 0};
  fade->to = {1, 1, 1};
  fade->duration = 0.45f;
  // A piece sliding to its goal along a corridor, over the name.
  UI::NewShape(
      title, "Corridor", Centre({0, 90}, {360, 60}),
      {.shape = ShapeKind::RoundedRect, .color = Palette::Floor, .cornerRadius = 0.5f, .catchesPresses = false});
  // Goal and piece mirror each other at 140 and -140, each 18 from its end of the 360 wide
  // corridor.
  UI::NewShape(title, "Goal", Centre({140, 90}, {44, 44}),
               {.shape = ShapeKind::Ring, .color = Palette::Goal, .catchesPresses = false});
  UI::NewShape(title, "Piece", Centre({-140, 90}, {44, 44}),
               {.shape = ShapeKind::Circle, .color = Palette::Piece, .catchesPresses = false});
  UI::NewText(title, "Name", Centre({0, -30}, {640, 110}), MazeConstant::DisplayNameInCapitals(),
              {.size = 88, .color = Palette::HudInk, .bold = true});
  UI::NewText(title, "Tagline", Centre({0, -110}, {640, 44}), "Swipe, slide, find the way out",
              {.size = 30, .color = Color{1, 1, 1, 0.6f}});

  GameObject* splash = NewObject("ConventScene");
  AudioSource* chime = splash->AddComponent<AudioSource>();
  chime->clip = Clip("ready");
  SceneControl::ApplyStoredSound(chime);  // silent while sound is off
  ConventScene* convent = splash->AddComponent<ConventScene>();
  convent->_sceneName = SceneNames::kHome;
  convent->sound = chime;
}
