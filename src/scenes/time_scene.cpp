// "TimeScene": one maze of the time-mode set against a clock counting up.
//
// Objects: the playing world (play_world.h), the advertising manager, the time-mode
// controller with its sound source, and one canvas with the HUD (the maze's number, the
// clock, the maze's and the overall best times, pause and sound buttons), the ready
// banner, the pause menu, the clear result, the load error and the loading overlay.
//
// Names the back-key handler of this scene relies on: "Bn_ShowExit" (the pause button)
// and "Bn_Continue" (the pause menu's resume button).
#include "scenes/time_scene.h"

#include "game/time_scene_manager.h"
#include "home/back_key.h"
#include "home/game_manager.h"
#include "home/ui_effects.h"
#include "level/load_maze.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/canvas.h"
#include "platform/ui/tween.h"
#include "play/player_sliding.h"
#include "scenes/play_views.h"
#include "scenes/play_world.h"
#include "scenes/shared_panels.h"
#include "services/ad_mob_manager.h"

using namespace SceneKit;

namespace {

using TSM = TimeSceneManager;

GameObject* BuildHud(GameObject* canvas, TimeSceneManager* tsm, const Buttons& buttons) {
  GameObject* hud = HudColumn(canvas, "TimeLayerMain");
  tsm->timeLayerMain = hud;

  const TopRow top = HudTopRow(hud, buttons, Call(tsm, &TSM::PauseTimeGame), Call(tsm, &TSM::OnSoundChanged));
  tsm->_toggleSound = top.sound;

  // Which maze of the set this is, where the stage scene names its level.
  tsm->timeMazeNumText = UI::NewText(hud, "Title", At({0.5f, 1}, {0, -30}, {280, 40}), "MAZE 1 / 31",
                                     {.size = 26, .color = Palette::Gold, .bold = true});
  tsm->timePlayTimeText = UI::NewText(hud, "PlayTime", At({0.5f, 1}, {0, -76}, {300, 60}), "0:00",
                                      {.size = 52, .color = Palette::HudInk, .bold = true});
  // Under the clock, clear of the buttons above: this maze's best, then the overall one.
  UI::NewText(hud, "MazeBestCaption", At({0.5f, 1}, {-205, -122}, {190, 36}), "MAZE BEST",
              {.size = 24, .color = Palette::Gold, .bold = true, .align = TextAlign::MiddleRight});
  tsm->timeMazeBestText = UI::NewText(hud, "MazeBestTime", At({0.5f, 1}, {-45, -122}, {110, 36}), "0:00",
                                      {.size = 26, .color = Palette::HudInk, .align = TextAlign::MiddleLeft});
  UI::NewText(hud, "BestCaption", At({0.5f, 1}, {95, -122}, {150, 36}), "OVERALL",
              {.size = 24, .color = Palette::Gold, .bold = true, .align = TextAlign::MiddleRight});
  tsm->timeBestTimeText = UI::NewText(hud, "BestTime", At({0.5f, 1}, {235, -122}, {110, 36}), "0:00",
                                      {.size = 26, .color = Palette::HudInk, .align = TextAlign::MiddleLeft});
  // Beside the sound switch, as in the stage scene: the undo button counting the swipes.
  HudSwipes(hud, buttons, Call(tsm, &TSM::UndoSlide), At({1, 1}, {-172, -60}, {88, 88}));
  return hud;
}

void BuildResult(GameObject* canvas, TimeSceneManager* tsm, const Buttons& buttons) {
  GameObject* layer = DimLayer(canvas, "TimeResultComplte");
  // Child 0: the clear time and the new-best label; child 1: the buttons.
  GameObject* panel = PopupPanel(layer, "Panel", {580, 460}, {0, 90});
  UI::NewText(panel, "Title", At({0.5f, 1}, {0, -72}, {500, 80}), "CLEAR!",
              {.size = 60, .color = Palette::Ink, .bold = true});
  tsm->timeComleteTimeText = UI::NewText(panel, "ClearTime", Centre({0, 0}, {520, 70}), "Clear Time    0:00",
                                         {.size = 40, .color = Palette::Ink, .bold = true});
  tsm->timeResultBestText = UI::NewText(panel, "Bests", Centre({0, 76}, {540, 44}), "",
                                        {.size = 28, .color = Palette::Ink});
  const CardSwipes swipes = ClearCardSwipes(panel, At({0.5f, 0}, {0, 142}, {500, 44}), At({1, 1}, {-70, 6}, {230, 60}));
  tsm->timeSwipesText = swipes.text;
  tsm->timePerfectBadge = swipes.perfect;
  // The new-best labels, in one place: the overall one, or this maze's when only it is new.
  auto label = [panel](const std::string& name, const std::string& caption) {
    Image* best = UI::NewShape(
        panel, name, At({0.5f, 0}, {0, 80}, {340, 64}),
        {.shape = ShapeKind::RoundedRect, .color = Palette::Gold, .cornerRadius = 0.5f, .catchesPresses = false});
    UI::NewText(best->gameObject(), "Caption", Fill(), caption, {.size = 34, .color = Palette::Ink, .bold = true});
    Tween* pulse = best->gameObject()->AddComponent<Tween>();
    pulse->kind = Tween::Kind::Scale;
    pulse->from = {1, 1, 1};
    pulse->to = {1.12f, 1.12f, 1};
    pulse->duration = 0.5f;
    pulse->loops = -1;
    pulse->loopType = Tween::LoopType::Yoyo;
    best->gameObject()->SetActive(false);
    return best->gameObject();
  };
  tsm->timeBestClearText = label("NewBest", "NEW BEST!");
  tsm->timeMazeBestClearText = label("NewMazeBest", "MAZE BEST!");

  GameObject* row = UI::NewRect(layer, "Buttons", Centre({0, -230}, {580, 110}));
  ButtonRow(row, 0,
            {{kBackHome, "HOME", Palette::Calm, Call(tsm, &TSM::GoBackHome)},
             {"Bn_Next", "NEXT", Palette::Accent, Call(tsm, &TSM::RestartTimeGame)}},
            buttons);
  row->SetActive(false);
  // The achievements a clear unlocks, under the buttons.
  tsm->timeResultToast = ResultToast(layer, {0, -305});
  tsm->timeResultComplte = layer;
}

}  // namespace

void BuildTimeScene(Scene&) {
  EnsureGameManager();
  PlayWorld world = BuildPlayWorld();
  NewObject("AdMobManager")->AddComponent<AdMobManager>();

  GameObject* controller = NewObject("TimeSceneManager");
  TimeSceneManager* tsm = controller->AddComponent<TimeSceneManager>();
  AudioSource* sfx = controller->AddComponent<AudioSource>();
  tsm->_audioSfx = sfx;
  tsm->_audioClips = {Clip("click"), Clip("clear"), Clip("ready")};
  tsm->_player = world.player;
  tsm->_goal = world.goal;
  // The board tells the controller when the maze is ready; the piece reports the goal.
  world.board->onTimeMapReady.AddPersistentListener(tsm, &TimeSceneManager::ShowPlayerGoal);
  world.piece->timeController = controller;

  // Every button of the scene clicks with clip 0 of the controller.
  const Buttons buttons{tsm, nullptr, &AddSoundScript<BtnTimeSound>};
  GameObject* canvas = MakeCanvas("Canvas", 0);
  world.view->hud = BuildHud(canvas, tsm, buttons)->GetComponent<RectTransform>();
  tsm->timeLayerReady = ReadyBanner(canvas, "TimeLayerReady");
  tsm->timeLayerPause = PauseMenu(canvas, "TimeLayerPause",
                                  {.resume = Call(tsm, &TSM::HideTimePause),
                                   .restart = Call(tsm, &TSM::RestartTimeGame),
                                   .home = Call(tsm, &TSM::GoBackHome),
                                   .quit = Call(tsm, &TSM::ShutDown),
                                   .restartCaption = "NEW MAZE"},
                                  buttons);
  BuildResult(canvas, tsm, buttons);
  const LoadErrorLayer error = LoadError(canvas, "LayerLoadError",
                                         {{"Bn_Next", "NEXT", Palette::Accent, Call(tsm, &TSM::RestartTimeGame)},
                                          {kBackHome, "HOME", Palette::Calm, Call(tsm, &TSM::GoBackHome)}},
                                         buttons);
  tsm->layerLoadError = error.layer;
  tsm->loadErrorText = error.text;
  tsm->timeLayerLoading = LoadingOverlay(canvas, "TimeLayerLoading", false);

  // The back key: the pause menu is the exit confirmation.
  BackTimeModeManager* back = NewObject("BackTimeModeManager")->AddComponent<BackTimeModeManager>();
  // The pause menu moves the target as it shows and hides, whatever opened it (the pause
  // button, the back key, the focus): a pause button tapped before play opens nothing.
  ShowHideEvents* pause = tsm->timeLayerPause->AddComponent<ShowHideEvents>();
  pause->onShown.AddPersistentListener(back, &BackTimeModeManager::ContinueGame);
  pause->onHidden.AddPersistentListener(back, &BackTimeModeManager::DefultKey);
}
