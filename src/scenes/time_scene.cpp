// "TimeScene": one maze of the time-mode set against a clock counting up.
//
// Objects: the playing world (scene_kit), the advertising manager, the time-mode
// controller with its sound source, and one canvas with the HUD (clock, best time,
// pause and sound buttons), the ready banner, the pause menu, the clear result, the
// load error and the loading overlay.
//
// Names the back-key handler of this scene relies on: "Bn_ShowExit" (the pause button)
// and "Bn_Continue" (the pause menu's resume button).
#include "scenes/time_scene.h"

#include "game/time_scene_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/canvas.h"
#include "platform/ui/tween.h"
#include "scenes/scene_kit.h"
#include "services/ad_mob_manager.h"

using namespace SceneKit;

namespace {

Button* TimeButton(GameObject* parent, const std::string& name, const Place& place, const std::string& caption,
                   Color face, TimeSceneManager* tsm, void (TimeSceneManager::*op)(), float fontSize = 34) {
  Button* b = MakeButton(parent, name, place, caption, face, nullptr, nullptr, fontSize);
  b->onClick.AddListener([] {
    if (TimeSceneManager* t = TimeSceneManager::instance) t->PlaySound(0);
  });
  b->onClick.AddPersistentListener(tsm, op);
  return b;
}

void BuildHud(GameObject* canvas, TimeSceneManager* tsm) {
  GameObject* hud = Node(canvas, "TimeLayerMain", Fill());
  tsm->timeLayerMain = hud;

  Button* pause = PauseButton(hud, "Bn_ShowExit", At({0, 1}, {66, -60}, {88, 88}), nullptr, nullptr);
  pause->onClick.AddListener([] {
    if (TimeSceneManager* t = TimeSceneManager::instance) t->PlaySound(0);
  });
  pause->onClick.AddPersistentListener(tsm, &TimeSceneManager::PauseTimeGame);

  Label(hud, "Title", At({0.5f, 1}, {0, -30}, {360, 40}), "TIME ATTACK", 26, Palette::Gold, true);
  tsm->timePlayTimeText =
      Label(hud, "PlayTime", At({0.5f, 1}, {0, -76}, {300, 60}), "0:00", 52, Palette::HudInk, true);
  Label(hud, "BestCaption", At({0.5f, 1}, {-70, -122}, {120, 36}), "BEST", 24, Palette::Gold, true,
        TextAlign::MiddleRight);
  tsm->timeBestTimeText = Label(hud, "BestTime", At({0.5f, 1}, {80, -122}, {140, 36}), "0:00", 26, Palette::HudInk,
                                false, TextAlign::MiddleLeft);

  tsm->_toggleSound = SoundToggle(hud, "Tg_Sound", At({1, 1}, {-66, -60}, {88, 88}));
  tsm->_toggleSound->onValueChanged.AddListener(tsm, [tsm](bool) { tsm->OnSoundChanged(); });
}

void BuildReady(GameObject* canvas, TimeSceneManager* tsm) {
  GameObject* ready = Node(canvas, "TimeLayerReady", Fill());
  Panel(ready, "Strip", Centre({0, 60}, {2000, 190}), Color{0, 0, 0, 0.55f}, ShapeKind::Rect, false);
  Label(ready, "Ready", Centre({0, 60}, {600, 150}), "READY", 96, Palette::Gold, true);
  ready->SetActive(false);
  tsm->timeLayerReady = ready;
}

void BuildPause(GameObject* canvas, TimeSceneManager* tsm) {
  GameObject* layer = DimLayer(canvas, "TimeLayerPause");
  GameObject* panel = PopupPanel(layer, "Panel", {520, 640});
  Label(panel, "Title", At({0.5f, 1}, {0, -70}, {440, 80}), "PAUSED", 56, Palette::Ink, true);
  TimeButton(panel, "Bn_Continue", Centre({0, 110}, {400, 96}), "RESUME", Palette::Accent, tsm,
             &TimeSceneManager::HideTimePause);
  TimeButton(panel, "Bn_Restart", Centre({0, -5}, {400, 96}), "NEW MAZE", Palette::Calm, tsm,
             &TimeSceneManager::RestartTimeGame);
  TimeButton(panel, "Bn_Home", Centre({0, -120}, {400, 96}), "HOME", Palette::Calm, tsm, &TimeSceneManager::GoBackHome);
  TimeButton(panel, "Bn_Quit", Centre({0, -235}, {400, 96}), "QUIT", Palette::Quiet, tsm, &TimeSceneManager::ShutDown);
  tsm->timeLayerPause = layer;
}

void BuildResult(GameObject* canvas, TimeSceneManager* tsm) {
  GameObject* layer = DimLayer(canvas, "TimeResultComplte");
  // Child 0: the clear time and the new-best label; child 1: the buttons.
  GameObject* panel = PopupPanel(layer, "Panel", {580, 460}, {0, 90});
  Label(panel, "Title", At({0.5f, 1}, {0, -72}, {500, 80}), "CLEAR!", 60, Palette::Ink, true);
  tsm->timeComleteTimeText =
      Label(panel, "ClearTime", Centre({0, 0}, {520, 70}), "Clear Time    0:00", 40, Palette::Ink, true);
  Image* best = Panel(panel, "NewBest", At({0.5f, 0}, {0, 80}, {300, 64}), Palette::Gold, ShapeKind::RoundedRect, false);
  best->cornerRadius = 0.5f;
  Label(best->gameObject(), "Caption", Fill(), "NEW BEST!", 34, Palette::Ink, true);
  Tween* pulse = best->gameObject()->AddComponent<Tween>();
  pulse->kind = Tween::Kind::Scale;
  pulse->from = {1, 1, 1};
  pulse->to = {1.12f, 1.12f, 1};
  pulse->duration = 0.5f;
  pulse->loops = -1;
  pulse->loopType = Tween::LoopType::Yoyo;
  best->gameObject()->SetActive(false);
  tsm->timeBestClearText = best->gameObject();

  GameObject* buttons = Node(layer, "Buttons", Centre({0, -230}, {580, 110}));
  TimeButton(buttons, "Bn_Home", Centre({-130, 0}, {220, 96}), "HOME", Palette::Calm, tsm,
             &TimeSceneManager::GoBackHome);
  TimeButton(buttons, "Bn_Next", Centre({130, 0}, {220, 96}), "NEXT", Palette::Accent, tsm,
             &TimeSceneManager::RestartTimeGame);
  buttons->SetActive(false);
  tsm->timeResultComplte = layer;
}

void BuildLoadError(GameObject* canvas, TimeSceneManager* tsm) {
  GameObject* layer = DimLayer(canvas, "LayerLoadError");
  GameObject* panel = PopupPanel(layer, "Panel", {620, 560});
  Label(panel, "Title", At({0.5f, 1}, {0, -70}, {560, 70}), "SORRY", 52, Palette::Warning, true);
  Text* why = Label(panel, "Text", Centre({0, 30}, {560, 280}), "", 26, Palette::Ink);
  TimeButton(panel, "Bn_Next", Centre({-130, -200}, {220, 96}), "NEXT", Palette::Accent, tsm,
             &TimeSceneManager::RestartTimeGame);
  TimeButton(panel, "Bn_Home", Centre({130, -200}, {220, 96}), "HOME", Palette::Calm, tsm,
             &TimeSceneManager::GoBackHome);
  tsm->layerLoadError = layer;
  tsm->loadErrorText = why;
}

void BuildLoading(GameObject* canvas, TimeSceneManager* tsm) {
  Image* cover = Panel(canvas, "TimeLayerLoading", Fill(), Palette::Backdrop, ShapeKind::Rect, true);
  GameObject* layer = cover->gameObject();
  CanvasGroup* group = layer->AddComponent<CanvasGroup>();
  Label(layer, "Text", Centre({0, 0}, {400, 60}), "LOADING", 34, Palette::HudInk, true);
  LoadingFade* fade = layer->AddComponent<LoadingFade>();
  fade->group = group;
  layer->SetActive(false);
  tsm->timeLayerLoading = layer;
}

}  // namespace

void BuildTimeScene(Scene&) {
  PlayWorld world = BuildPlayWorld();
  NewObject("AdMobManager")->AddComponent<AdMobManager>();

  GameObject* controller = NewObject("TimeSceneManager");
  TimeSceneManager* tsm = controller->AddComponent<TimeSceneManager>();
  AudioSource* sfx = controller->AddComponent<AudioSource>();
  tsm->_audioSfx = sfx;
  tsm->_audioClips = {Clip("click"), Clip("clear"), Clip("ready")};
  tsm->_player = world.player;
  tsm->_goal = world.goal;

  GameObject* canvas = MakeCanvas("Canvas", 0);
  BuildHud(canvas, tsm);
  BuildReady(canvas, tsm);
  BuildPause(canvas, tsm);
  BuildResult(canvas, tsm);
  BuildLoadError(canvas, tsm);
  BuildLoading(canvas, tsm);
}
