// "GameScene": one level of classic or dark mode.
//
// Objects, top to bottom: the playing world (camera, board, piece, goal, trail, swipe
// input; play_world.h), the stage table, the advertising manager, the tutorial, the stage
// controller with its sound source, and one canvas holding the HUD and every layer the
// controller shows (ready banner, pause menu, clear and fail results, no-hints panel,
// reward result, load error, tutorial overlay, loading overlay), later siblings on top.
//
// Names the back-key handler of this scene relies on: "Bn_ShowExit" (the pause button,
// which opens the pause menu), "Bn_Continue" (the pause menu's resume button) and
// "Bn_Close_RewardResult" (the reward result's close button).
#include "scenes/game_scene.h"

#include "game/game_scene_manager.h"
#include "home/back_key.h"
#include "home/game_manager.h"
#include "home/ui_effects.h"
#include "level/line_renderer_data.h"
#include "level/load_map_data.h"
#include "level/load_maze.h"
#include "level/table_reader.h"
#include "platform/audio/audio_source.h"
#include "platform/files.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/tween.h"
#include "play/player_sliding.h"
#include "play/tutorial_manager.h"
#include "scenes/play_views.h"
#include "scenes/play_world.h"
#include "scenes/shared_panels.h"
#include "services/ad_mob_manager.h"
#if __has_include("services/reward_ad_button.h")
#include "services/reward_ad_button.h"
#define MAZE_HAVE_REWARD_BUTTON 1
#endif

using namespace SceneKit;

namespace {

using GSM = GameSceneManager;

GameObject* BuildHud(GameObject* canvas, GameSceneManager* gsm, const Buttons& buttons) {
  GameObject* hud = HudColumn(canvas, "LayerMain");
  gsm->layerMain = hud;

  const TopRow top = HudTopRow(hud, buttons, Call(gsm, &GSM::PauseGame), Call(gsm, &GSM::ChangeBtnSound));
  gsm->toggleSound = top.sound;

  gsm->modeTitleText = UI::NewText(hud, "ModeTitle", At({0.5f, 1}, {0, -32}, {300, 40}), "CLASSIC",
                                   {.size = 28, .color = Palette::Gold, .bold = true});
  UI::NewText(hud, "LevelCaption", At({0.5f, 1}, {-68, -76}, {120, 44}), "LEVEL",
              {.size = 26, .color = Palette::HudInk, .align = TextAlign::MiddleRight});
  gsm->levelNumText = UI::NewText(hud, "LevelNum", At({0.5f, 1}, {72, -76}, {130, 52}), "1",
                                  {.size = 44, .color = Palette::HudInk, .bold = true, .align = TextAlign::MiddleLeft});

  // The gauge runs across under the title; its step icons mark the 3-star and 2-star
  // thresholds and its empty end.
  Place gaugePlace = Fill(60, 0, 190, 0);
  gaugePlace.anchorMin = {0, 1};
  gaugePlace.anchorMax = {1, 1};
  gaugePlace.pos = {-65, -132};
  gaugePlace.size = {-250, 26};
  Slider* gauge = TimeGauge(hud, "ProcessTimeBar", gaugePlace);
  gsm->processTimeBar = gauge;
  const float budget = gsm->_playTimeLevel[0];
  const float marks[3] = {gsm->_playTimeLevel[1] / budget, gsm->_playTimeLevel[2] / budget, 0.0f};
  for (int i = 0; i < 3; ++i) {
    Place p = At({marks[i], 0.5f}, {0, 0}, {44, 44});
    Image* star = UI::NewShape(
        gauge->gameObject(), "GaugeStep_" + std::to_string(i), p,
        {.shape = ShapeKind::Star, .color = Color::White(), .preserveAspect = true, .catchesPresses = false});
    gsm->_iconTimeGaugeStep[static_cast<size_t>(i)] = star;
  }
  gsm->playTimeText = UI::NewText(
      hud, "PlayTime", At({1, 1}, {-128, -132}, {90, 50}), "80",
      {.size = 40, .color = Palette::HudInk, .bold = true, .align = TextAlign::MiddleRight});
  Image* warn = UI::NewShape(hud, "TimeWarning", At({1, 1}, {-56, -130}, {50, 44}),
                             {.shape = ShapeKind::Triangle, .color = Palette::Warning, .catchesPresses = false});
  UI::NewText(warn->gameObject(), "Mark", Fill(0, 0, 0, 8), "!", {.size = 30, .color = Color::White(), .bold = true});
  warn->gameObject()->SetActive(false);
  gsm->timeWarningImg = warn->gameObject();

  // The hint button, in the top row beside the pause button, with the count in a badge.
  Button* hint = buttons.Make(hud, "Bn_Hint", At({0, 1}, {172, -60}, {88, 88}), "HINT", Palette::Gold,
                              Call(gsm, &GSM::ShowTipsHint), 24, ShapeKind::Circle);
  Image* badge = UI::NewShape(hint->gameObject(), "Badge", At({1, 1}, {-8, -8}, {44, 44}),
                              {.shape = ShapeKind::Circle, .color = Palette::Accent, .catchesPresses = false});
  gsm->hintNumText = UI::NewText(badge->gameObject(), "HintNum", Fill(), "0",
                                 {.size = 24, .color = Color::White(), .bold = true});
  // Its mirror beside the sound switch: the undo button, its badge counting the swipes.
  HudSwipes(hud, buttons, Call(gsm, &GSM::UndoSlide), At({1, 1}, {-172, -60}, {88, 88}));
  return hud;
}

void BuildClear(GameObject* canvas, GameSceneManager* gsm, const Buttons& buttons) {
  GameObject* layer = DimLayer(canvas, "LayerResultClear");
  // Child 0: what the result says; child 1: its buttons, shown after the stars.
  GameObject* panel = PopupPanel(layer, "Panel", {580, 560}, {0, 90});
  UI::NewText(panel, "Title", At({0.5f, 1}, {0, -72}, {500, 80}), "LEVEL CLEAR!",
              {.size = 54, .color = Palette::Ink, .bold = true});
  for (int i = 0; i < 3; ++i) {
    const Vec2 pos{(i - 1) * 150.0f, i == 1 ? 30.0f : 0.0f};
    Image* slot = UI::NewShape(
        panel, "StarSlot_" + std::to_string(i), Centre(pos, {130, 130}),
        {.shape = ShapeKind::Star, .color = Palette::StarSlot, .preserveAspect = true, .catchesPresses = false});
    Image* star = UI::NewShape(
        slot->gameObject(), "Star", Fill(),
        {.shape = ShapeKind::Star, .color = Palette::Gold, .preserveAspect = true, .catchesPresses = false});
    PopIn(star->gameObject());
    star->gameObject()->SetActive(false);
    gsm->_iconStar.push_back(star->gameObject());
  }
  gsm->resultPlayTimeText = UI::NewText(panel, "ClearTime", At({0.5f, 0}, {0, 70}, {500, 56}), "Clear Time    0:00",
                                        {.size = 36, .color = Palette::Ink});
  const CardSwipes swipes = ClearCardSwipes(panel, At({0.5f, 0}, {0, 132}, {500, 48}), At({1, 1}, {-70, 6}, {230, 60}));
  gsm->resultSwipesText = swipes.text;
  gsm->perfectBadge = swipes.perfect;

  GameObject* row = UI::NewRect(layer, "Buttons", Centre({0, -300}, {580, 110}));
  row->AddComponent<CentredRow>()->gap = 20;  // the last level has no NEXT
  buttons.Make(row, kBackHome, Centre({-200, 0}, {170, 96}), "HOME", Palette::Calm, Call(gsm, &GSM::ReturnHome), 30);
  buttons.Make(row, "Bn_Replay", Centre({-10, 0}, {180, 96}), "REPLAY", Palette::Quiet, Call(gsm, &GSM::RestartGame),
               30);
  Button* next = buttons.Make(row, "Bn_Next", Centre({190, 0}, {180, 96}), "NEXT", Palette::Accent,
                              Call(gsm, &GSM::NextGameMaze), 32);
  gsm->btnNext = next->gameObject();
  row->SetActive(false);
  // The hint every tenth first clear earns and the achievements a clear unlocks, under
  // the buttons.
  gsm->resultToast = ResultToast(layer, {0, -375});
  // The fish a first clear of a reward level earns, over the card: the controller names
  // its species and colours it.
  const FishCard fish = ClearCardFish(layer, Centre({0, 476}, {440, 110}));
  gsm->fishCard = fish.card;
  gsm->fishImg = fish.fish;
  gsm->fishNameText = fish.name;
  gsm->layerResultClear = layer;
}

void BuildFail(GameObject* canvas, GameSceneManager* gsm, const Buttons& buttons) {
  GameObject* layer = DimLayer(canvas, "LayerResultFail");
  GameObject* panel = PopupPanel(layer, "Panel", {580, 420}, {0, 90});
  UI::NewText(panel, "Title", At({0.5f, 1}, {0, -80}, {500, 80}), "TIME OVER",
              {.size = 58, .color = Palette::Warning, .bold = true});
  UI::NewText(panel, "Text", Centre({0, -30}, {480, 120}), "The clock ran out.\nTry this level again?",
              {.size = 32, .color = Palette::Ink});
  GameObject* row = UI::NewRect(layer, "Buttons", Centre({0, -230}, {580, 110}));
  ButtonRow(row, 0,
            {{kBackHome, "HOME", Palette::Calm, Call(gsm, &GSM::ReturnHome)},
             {"Bn_Retry", "RETRY", Palette::Accent, Call(gsm, &GSM::FailToRestartGame)}},
            buttons);
  gsm->layerResultFail = layer;
}

void BuildNoHints(GameObject* canvas, GameSceneManager* gsm, const Buttons& buttons) {
  GameObject* layer = DimLayer(canvas, "LayerPanelTip");
  GameObject* panel = PopupPanel(layer, "Panel", {580, 620});
  UI::NewText(panel, "Title", At({0.5f, 1}, {0, -72}, {520, 80}), "NO HINTS LEFT",
              {.size = 48, .color = Palette::Ink, .bold = true});
  // The rewarded-hint button: shown only when a video is ready; its reward makes way
  // for the reward result while the controller stays paused.
  Image* face = UI::NewShape(panel, "Bn_RewardVideo", Centre({0, -70}, {420, 100}),
                             {.shape = ShapeKind::RoundedRect, .color = Palette::Accent, .cornerRadius = 0.35f});
  Button* watch = face->gameObject()->AddComponent<Button>();
  watch->targetGraphic = face;
  buttons.Wire(watch, nullptr);
  UI::NewText(face->gameObject(), "Caption", Fill(), "WATCH VIDEO  +2",
              {.size = 34, .color = Color::White(), .bold = true});
#ifdef MAZE_HAVE_REWARD_BUTTON
  RewardAdButton* reward = face->gameObject()->AddComponent<RewardAdButton>();
  reward->tipsToReward = StageRules::kRewardHints;
  reward->onRewarded.AddPersistentListener(gsm, &GameSceneManager::HidePanelTips);
  reward->onRewarded.AddPersistentListener(gsm, &GameSceneManager::ShowRewardResultUI);
#else
  face->gameObject()->SetActive(false);
#endif

  // What the panel says follows the button: with no video to show (adverts off, no
  // network, no fill) it says so, and CLOSE (or the back key) is the way on. The text
  // comes after the button among the panel's children, so that at the panel's first
  // showing the button has settled whether it shows before the text reads it.
  Text* say = UI::NewText(panel, "Text", Centre({0, 70}, {500, 120}), "", {.size = 34, .color = Palette::Ink});
  OfferText* offer = say->gameObject()->AddComponent<OfferText>();
  offer->offer = face->gameObject();
  offer->whenShown = "Watch a short video\nto get 2 hints.";
  offer->whenHidden = "No video can be shown now.\nPlease try again later.";

  // Hints come without videos too: how far the next earned one is.
  gsm->nextHintText = UI::NewText(panel, "NextHint", Centre({0, -152}, {520, 40}), "",
                                  {.size = 26, .color = Palette::Ink, .bold = true});
  buttons.Make(panel, "Bn_Close_PanelTip", Centre({0, -235}, {300, 90}), "CLOSE", Palette::Quiet,
               Call(gsm, &GSM::HidePanelTip));
  gsm->layerPanelTip = layer;
}

void BuildRewardResult(GameObject* canvas, GameSceneManager* gsm, const Buttons& buttons) {
  GameObject* layer = DimLayer(canvas, "LayerRewardResult");
  GameObject* panel = PopupPanel(layer, "Panel", {560, 480});
  UI::NewText(panel, "Title", At({0.5f, 1}, {0, -80}, {500, 90}), "+2 HINTS",
              {.size = 62, .color = Palette::Accent, .bold = true});
  UI::NewText(panel, "Text", Centre({0, 20}, {480, 110}), "Thanks for watching!\nOne hint shows right away.",
              {.size = 32, .color = Palette::Ink});
  buttons.Make(panel, kBackCloseReward, Centre({0, -150}, {300, 96}), "OK", Palette::Accent,
               Call(gsm, &GSM::HideRewardResultUI));
  gsm->layerRewardResult = layer;
}

// The first-level tutorial: an overlay line and one hand per step, each dragging in the
// direction of the swipe that step expects. The steps come from the level-1 map.
// The line hangs under the board, as close as on a 9:16 phone at every screen shape.
void BuildTutorial(GameObject* canvas, TutorialManager* tutorial, CameraSync* view) {
  GameObject* layer = UI::NewRect(canvas, "LayerTutorial", Fill());
  GameObject* caption = UI::NewRect(layer, "Caption", Strip(0, 330, 80));
  UnderBoard* under = caption->AddComponent<UnderBoard>();
  under->view = view;
  UI::NewShape(caption, "Strip", Fill(), {.color = Color{0, 0, 0, 0.45f}, .catchesPresses = false});
  UI::NewText(caption, "Text", Centre({0, 0}, {680, 70}), "Swipe the way the hand shows",
              {.size = 32, .color = Palette::HudInk, .bold = true});
  layer->SetActive(false);
  tutorial->tuorialLayer = layer;

  const std::string text = LoadMapData::LoadMapResouceData(1);
  tutorial->tutorialStep = text.empty() ? std::vector<int>{} : TutorialStepsFromMapText(text);
  const Vec2 dir[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
  for (size_t i = 0; i < tutorial->tutorialStep.size(); ++i) {
    const int side = tutorial->tutorialStep[i];
    const Vec2 d = dir[side & 3];
    const Vec2 rest = Vec2{0, -150} - d * 80.0f;
    Image* hand = UI::NewShape(
        layer, "Hand_" + std::to_string(i), Centre(rest, {110, 130}),
        {.shape = ShapeKind::Hand, .color = Color::White(), .preserveAspect = true, .catchesPresses = false});
    HandSwipe* swipe = hand->gameObject()->AddComponent<HandSwipe>();
    swipe->rest = rest;
    swipe->direction = d;
    swipe->travel = 160;
    hand->gameObject()->SetActive(false);
    tutorial->tutorialGroup.push_back(hand->gameObject());
  }
}

}  // namespace

void BuildGameScene(Scene&) {
  EnsureGameManager();
  PlayWorld world = BuildPlayWorld();

  NewObject("TableReader")->AddComponent<TableReader>();
  NewObject("AdMobManager")->AddComponent<AdMobManager>();
  TutorialManager* tutorial = NewObject("TutorialManager")->AddComponent<TutorialManager>();

  GameObject* controller = NewObject("GameSceneManager");
  GameSceneManager* gsm = controller->AddComponent<GameSceneManager>();
  AudioSource* sfx = controller->AddComponent<AudioSource>();
  gsm->soundAudio = sfx;
  gsm->_audioClips = {Clip("click"), Clip("clear"), Clip("fail"), Clip("star"), nullptr, Clip("ready")};
  gsm->_player = world.player;
  gsm->_goal = world.goal;
  gsm->_hintLineColor = Palette::Hint;

  // Who tells whom: the board starts the controller's start sequence and hands it the
  // hint line; the piece reports the goal to the controller's object.
  world.board->onStageMapReady.AddPersistentListener(gsm, &GameSceneManager::ShowStartPoint);
  world.board->onHintLine.AddPersistentListener(gsm, &GameSceneManager::SetHintLine);
  world.piece->stageController = controller;

  // The dark mask rides on the piece, so its clear hole follows it; the start sequence
  // shows it in dark mode (and removes it in classic mode), a hint widens it.
  GameObject* mask = NewObject("DarkMask", world.player);
  mask->AddComponent<DarkMask>()->color = Palette::Night;
  mask->SetActive(false);
  gsm->darkMaskObj = mask;

  // Every button of the scene clicks with clip 0 of the controller.
  const Buttons buttons{gsm, nullptr, &AddSoundScript<BtnGameSound>};
  GameObject* canvas = MakeCanvas("Canvas", 0);
  world.view->hud = BuildHud(canvas, gsm, buttons)->GetComponent<RectTransform>();
  BuildTutorial(canvas, tutorial, world.view);
  gsm->layerReady = ReadyBanner(canvas, "LayerReady");
  gsm->layerPause = PauseMenu(canvas, "LayerPause",
                              {.resume = Call(gsm, &GSM::HideGamePause),
                               .restart = Call(gsm, &GSM::RestartGame),
                               .home = Call(gsm, &GSM::ReturnHome),
                               .quit = Call(gsm, &GSM::ShutDown)},
                              buttons);
  BuildClear(canvas, gsm, buttons);
  BuildFail(canvas, gsm, buttons);
  BuildNoHints(canvas, gsm, buttons);
  BuildRewardResult(canvas, gsm, buttons);
  const LoadErrorLayer error = LoadError(canvas, "LayerLoadError",
                                         {{kBackHome, "HOME", Palette::Accent, Call(gsm, &GSM::ReturnHome)}}, buttons);
  gsm->layerLoadError = error.layer;
  gsm->loadErrorText = error.text;
  gsm->layerLoading = LoadingOverlay(canvas, "LayerLoading", true);
  tutorial->tuorialLayer->AddComponent<CoveredByPanels>()->panels = {
      gsm->layerPause,        gsm->layerResultClear, gsm->layerResultFail, gsm->layerPanelTip,
      gsm->layerRewardResult, gsm->layerLoadError,   gsm->layerLoading};

  // The back key: the pause menu is the exit confirmation; an open pause menu, no-hints
  // panel or reward result is closed by it through its own close button.
  BackGameManager* back = NewObject("BackGameManager")->AddComponent<BackGameManager>();
  // The pause menu moves the target as it shows and hides, whatever opened it (the pause
  // button, the back key, the focus): a pause button tapped before play opens nothing.
  ShowHideEvents* pause = gsm->layerPause->AddComponent<ShowHideEvents>();
  pause->onShown.AddPersistentListener(back, &BackGameManager::ContinueGame);
  pause->onHidden.AddPersistentListener(back, &BackGameManager::DefultKey);
  ShowHideEvents* reward = gsm->layerRewardResult->AddComponent<ShowHideEvents>();
  reward->onShown.AddPersistentListener(back, &BackGameManager::ShowRewardResult);
  reward->onHidden.AddPersistentListener(back, &BackGameManager::DefultKey);
  ShowHideEvents* tips = gsm->layerPanelTip->AddComponent<ShowHideEvents>();
  tips->onShown.AddListener(back, [back] { back->gameMazeBackKey = "Bn_Close_PanelTip"; });
  tips->onHidden.AddPersistentListener(back, &BackGameManager::DefultKey);
}
