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
  Panel(canvas, "Backdrop", Fill(), Palette::Backdrop, ShapeKind::Rect, false);
  GameObject* title = Node(canvas, "Title", Centre({0, 40}, {640, 320}));
  CanvasGroup* group = title->AddComponent<CanvasGroup>();
  group->alpha = 0;
  Tween* fade = title->AddComponent<Tween>();
  fade->kind = Tween::Kind::Fade;
  fade->from = {0, 0, 0};
  fade->to = {1, 1, 1};
  fade->duration = 0.45f;
  // A piece sliding to its goal along a corridor, over the name.
  Panel(title, "Corridor", Centre({0, 90}, {360, 60}), Palette::Floor, ShapeKind::RoundedRect, false)
      ->cornerRadius = 0.5f;
  Panel(title, "Goal", Centre({140, 90}, {44, 44}), Palette::Goal, ShapeKind::Ring, false);
  Panel(title, "Piece", Centre({-140, 90}, {44, 44}), Palette::Piece, ShapeKind::Circle, false);
  Label(title, "Name", Centre({0, -30}, {640, 110}), MazeConstant::DisplayNameInCapitals(), 88, Palette::HudInk, true);
  Label(title, "Tagline", Centre({0, -110}, {640, 44}), "Swipe, slide, find the way out", 30, Color{1, 1, 1, 0.6f});

  GameObject* splash = NewObject("ConventScene");
  AudioSource* chime = splash->AddComponent<AudioSource>();
  chime->clip = Clip("ready");
  SceneControl::ApplyStoredSound(chime);  // silent while sound is off
  ConventScene* convent = splash->AddComponent<ConventScene>();
  convent->_sceneName = SceneNames::kHome;
  convent->sound = chime;
}
