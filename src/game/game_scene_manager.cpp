/*
 * Drives one level from loading to its result, with _gameState deciding what may happen next.
 * Start reads the stored mode first, because the stars, title and undo rule that LoadGameData sets
 * depend on it. StartPlay leads into Play, where Update runs the clock until CompleteGame or
 * CompleteGameFail takes the state out of Play, so a level gets only one result. Timed displays
 * run as routines beside Update. Progress holds what lasts between scenes, and members such as
 * mazeStarLevel and userTipNum are copies that must be kept in step with it.
 */
#include "game/game_scene_manager.h"

#include "game/scene_control.h"
#include "level/fish_kinds.h"
#include "level/line_renderer_data.h"
#include "level/load_maze.h"
#include "level/table_reader.h"
#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/palette.h"
#include "play/haptics.h"
#include "play/line_render_alpha.h"
#include "play/player_sliding.h"
#include "play/tutorial_manager.h"
#include "sdk/rate_prompt.h"
#include "services/achievements.h"
#include "services/ad_mob_manager.h"
#include "services/gpgs_manager.h"
#include "services/progress.h"
#include "services/scene_names.h"

namespace {
using Piece = PlayerSliding::GameState;
using SceneControl::SetPiece;
using SceneControl::Show;
using SceneControl::ShowChild;

constexpr Color kGaugeStepGrey{0.5f, 0.5f, 0.5f, 1.0f};
}  // namespace

GameSceneManager::~GameSceneManager() {
  // The pointer is cleared only if it is still this object's, so a controller that registered
  // later keeps its place.
  if (instance == this) instance = nullptr;
}

void GameSceneManager::Awake() {
  instance = this;
  Application::SetTargetFrameRate(60);
}

const MessageTable* GameSceneManager::Messages() const {
  static const MessageTable t = MessageTable::Of<GameSceneManager>({
      {"CompleteGame", [](GameSceneManager& c, const MessageArg&) { c.CompleteGame(); }},
  });
  return &t;
}

// [SECTION] Start-up, start sequence and clock ------------------------------------------

void GameSceneManager::Start() {
  SceneControl::SetUpSoundSwitch(toggleSound.get());
  ChangeBtnSound();
  CallSoundSetting();
  if (PlayerSliding* p = PlayerSliding::instance) p->_gamePlayMode = PlayerSliding::GamePlayMode::StageMode;
  UpdateHintNum();
  // One of the two series: a stored number out of range is brought into it (and written
  // back) by the read.
  gameModeFlag = Progress::Get(Progress::ModeType);
  GetMazeModeName();
  // Started before the board loads, so the overlay also goes away when loading ends in an error
  // and the error layer can be seen.
  StartCoroutine(StartLoading());
  BeginGame();
}

void GameSceneManager::BeginGame() {
  // The same entry, 80 seconds by default, is the clock's start and the gauge's maximum; they must
  // stay equal for a full gauge to mean a full budget.
  mazeGameTime = _playTimeLevel[0];
  if (processTimeBar) {
    processTimeBar->maxValue = _playTimeLevel[0];
    processTimeBar->minValue = 0;
    processTimeBar->SetValueWithoutNotify(_playTimeLevel[0]);
  }
  LoadGameData();
}

void GameSceneManager::LoadGameData() {
  mazeLevelId = Progress::Get(Progress::SelectMaze);
  if (mazeLevelId > MaxClassicLevel) {
    mazeLevelId = MaxClassicLevel;
    Progress::Set(Progress::SelectMaze, MaxClassicLevel);
  } else if (mazeLevelId < Progress::kFirstLevel) {
    // Nothing chose a level yet (or the store holds a broken value): the first one.
    mazeLevelId = Progress::kFirstLevel;
    Progress::Set(Progress::SelectMaze, Progress::kFirstLevel);
  }
  // These are the stars from before this play. CompleteGame compares against them to tell a first
  // clear from a replay, so the value must not be refreshed during the level.
  mazeStarLevel = Progress::GetLevel(gameModeFlag, mazeLevelId);
  // The first level's tutorial expects the piece on its path: no undo there.
  if (PlayerSliding* p = PlayerSliding::instance)
    p->undoAllowed = !(gameModeFlag == Progress::kClassic && mazeLevelId == Progress::kFirstLevel);
  SceneControl::SetText(levelNumText, std::to_string(mazeLevelId));
  SceneControl::SetText(modeTitleText, StageRules::ModeTitle(gameModeFlag));

  LoadMaze* board = LoadMaze::instance;
  if (board == nullptr) {
    ShowLoadError("The scene has no board.");
    return;
  }
  board->mazeMapNum = mazeLevelId;
  board->LoadMap(0);
  if (!board->loadError.empty()) ShowLoadError(board->loadError);
}

void GameSceneManager::GetMazeModeName() { gameModeName = std::string(Progress::LevelPrefix(gameModeFlag)); }

void GameSceneManager::ShowStartPoint() { StartCoroutine(StartPlay()); }

// The waits before Play add up to 2.3 seconds (0.2 + 0.3 + 0.5 + 1.3). The budget is untouched
// until then, since Update counts down only in Play.
Routine GameSceneManager::StartPlay() {
  co_await WaitForSeconds(0.2f);
  ShowChild(_player, 0, true);
  if (_player) _player->SendMessage("PlayerSetting");
  co_await WaitForSeconds(0.3f);
  ShowChild(_goal, 0, true);
  co_await WaitForSeconds(0.5f);
  PlaySound(5);
  Show(layerReady, !_pieceMoved);
  co_await WaitForSeconds(1.3f);
  Show(layerReady, false);
  _gameState = GameState::Play;
  if (gameModeFlag == Progress::kClassic) {
    // A classic level drops the mask for good, so later uses of darkMaskObj test it first.
    if (darkMaskObj) Destroy(darkMaskObj.get());
    if (mazeLevelId == 1) {
      if (PlayerSliding* p = PlayerSliding::instance) p->_tutorial = true;
      if (TutorialManager* t = TutorialManager::instance) t->StartTutorial();
    }
    co_return;
  }
  Show(darkMaskObj, true);
  co_await WaitForSeconds(1.0f);
}

void GameSceneManager::Update() {
  if (_gameState == GameState::Ready) {
    // The piece takes swipes from its placement on: once the player moves it, the level
    // is under way for them and the ready banner no longer covers the board.
    const PlayerSliding* p = PlayerSliding::instance;
    if (!_pieceMoved && p != nullptr && p->_onMove) {
      _pieceMoved = true;
      Show(layerReady, false);
    }
    return;
  }
  if (_gameState != GameState::Play) return;
  MarkProcessImage();
  mazeGameTime -= Time::deltaTime();
  if (processTimeBar) processTimeBar->SetValueWithoutNotify(mazeGameTime);
  SceneControl::SetText(playTimeText, StageRules::RemainingText(mazeGameTime));
  // CompleteGameFail leaves Play, so the next Update returns before reaching this test and the
  // failure is handled once.
  if (mazeGameTime <= 0) {
    mazeGameTime = 0;
    CompleteGameFail();
  }
}

// Icons are only ever greyed and the warning only ever shown here, so repeating this each frame
// changes nothing more. Nothing in this method turns them back if time were added.
void GameSceneManager::MarkProcessImage() {
  const StageRules::GaugeMarks m = StageRules::GaugeMarksFor(mazeGameTime, _playTimeLevel);
  for (int i = 0; i < 3; ++i)
    if (m.stepGrey[i] && _iconTimeGaugeStep[i]) _iconTimeGaugeStep[i]->color = kGaugeStepGrey;
  if (m.warning) Show(timeWarningImg, true);
}

// [SECTION] Pause and leaving the scene -------------------------------------------------

void GameSceneManager::PauseGame() { SceneControl::Pause(_gameState, layerPause); }

void GameSceneManager::HideGamePause() { SceneControl::Resume(_gameState, layerPause); }

void GameSceneManager::ReturnHome() {
  // The time scale is global and would carry over into the next scene, so each way out of the
  // level sets it to 1 before loading.
  Time::SetTimeScale(1);
  ExitLoading(SceneNames::kHome);
}

void GameSceneManager::RestartGame() {
  AdMobManager::ShowInterstitialIfReady();
  Time::SetTimeScale(1);
  ExitLoading(SceneNames::kGame);
}

void GameSceneManager::ShutDown() { Application::Quit(); }

Routine GameSceneManager::StartLoading() {
  SceneControl::FadeLoading(layerLoading, false);
  co_await WaitForSeconds(1.0f);
  Show(layerLoading, false);
}

void GameSceneManager::ExitLoading(const std::string& _sceneName) {
  // When this returns false no scene follows, so the overlay is not raised either.
  if (!SceneControl::SceneOrQuit(_sceneName)) return;
  SceneControl::FadeLoading(layerLoading, true);
  SceneManager::LoadScene(_sceneName);
}

void GameSceneManager::ShowLoadError(const std::string& why) {
  Show(layerLoadError, true);
  SceneControl::SetText(loadErrorText, "This level could not be loaded.\n" + why);
}

// [SECTION] Result and rewards ----------------------------------------------------------

void GameSceneManager::CompleteGame() {
  // A second message, or one that arrives after the clock ran out, is dropped here, before any
  // progress is written.
  if (_gameState != GameState::Play) return;
  _gameState = GameState::Clear;
  SetPiece(Piece::GameOver);
  const int stars = StageRules::StarsForTimeLeft(mazeGameTime, _playTimeLevel);
  // Must be taken before the progress writes below: the toast compares it with a second reading
  // made after them to find what this clear unlocked.
  const Achievements::Figures before = Achievements::Now();
  // Every tenth level cleared for the first time (either series) earns a hint.
  const bool hintEarned = mazeStarLevel < 1 && Progress::CountFirstClear();
  // The short circuit above calls CountFirstClear only for a level without stars, so replaying a
  // starred level is not counted again.
  if (hintEarned) UpdateHintNum();
  // Stars never go down: with 2 stored, a clear worth 3 is written and a clear worth 1 is not.
  if (stars > mazeStarLevel) Progress::SetLevel(gameModeFlag, mazeLevelId, stars);
  // Only a locked level is opened, so a next level that already has stars keeps them.
  if (Progress::GetLevel(gameModeFlag, mazeLevelId + 1) == Progress::kLocked)
    Progress::SetLevel(gameModeFlag, mazeLevelId + 1, Progress::kOpen);

  // The fish of the level's stage-table row, once: the clear card shows it when it is new.
  std::optional<FishReward> fish;
  if (const TableReader* table = TableReader::instance) fish = table->FishOf(gameModeFlag, mazeLevelId);
  const bool newFish = fish && Progress::GetFish(gameModeFlag, mazeLevelId) == 0;
  if (newFish) {
    Progress::SetFish(gameModeFlag, mazeLevelId, 1);
    SceneControl::SetText(fishNameText, std::string(FishSpecies::Name(fish->fishId)));
    if (Image* img = fishImg.get()) img->color = UI::Palette::FishColour(fish->fishId);
  }
  Show(fishCard, newFish);

  // The time used is the budget minus what is left: 52.5 seconds remaining of 80 gives 27.5.
  SceneControl::SetText(resultPlayTimeText, "Clear Time    " + FloatToTime(_playTimeLevel[0] - mazeGameTime));
  clearSwipes = PlayerSliding::instance != nullptr ? PlayerSliding::instance->SwipeCount() : 0;
  fewestSwipes = LoadMaze::instance != nullptr ? Rules::FewestSwipes(LoadMaze::instance->rules()) : 0;
  const bool perfect = StageRules::IsPerfect(clearSwipes, fewestSwipes);
  // A level counts once among the perfect ones: when its best first comes down to the fewest.
  if (perfect && !StageRules::IsPerfect(Progress::GetSwipes(gameModeFlag, mazeLevelId), fewestSwipes))
    Progress::CountOne(Progress::PerfectLevels);
  // Must follow the test above, which needs the old best. With a fewest of 5 and a best of 7, a
  // clear in 5 counts as perfect; the next clear in 5 finds 5 stored and does not. A count of 0 is
  // not kept as a best.
  if (clearSwipes > 0) Progress::KeepFewerSwipes(gameModeFlag, mazeLevelId, clearSwipes);
  SceneControl::SetText(resultSwipesText, StageRules::SwipesText(clearSwipes, fewestSwipes));
  Show(perfectBadge, perfect);
  // Reported after the stars, fish and swipes are stored, so that the report can include this
  // clear.
  if (GpgsManager* services = GpgsManager::instance) services->ReportAchievementProgress();
  SceneControl::ShowToast(resultToast,
                          StageRules::ToastText(hintEarned, Achievements::Unlocked(before, Achievements::Now())));
  Show(layerResultClear, true);
  if (StageRules::OffersRatePrompt(mazeLevelId, Progress::Get(Progress::HasRate))) ShowRatePrompt();
  if (StageRules::ShowsInterstitialOnClear(mazeLevelId)) AdMobManager::ShowInterstitialIfReady();
  Show(btnNext, mazeLevelId < MaxClassicLevel);
  StartCoroutine(ResultEvent(stars));
  PlaySound(1);
  Haptics::Clear();
}

// Stars beyond the score are skipped without a wait. Two stars appear at 0.8 and 1.1 seconds and
// the buttons at 1.9; three stars put the buttons at 2.2.
Routine GameSceneManager::ResultEvent(int _value) {
  co_await WaitForSeconds(0.5f);
  for (int i = 0; i < static_cast<int>(_iconStar.size()); ++i) {
    if (i >= _value) continue;
    co_await WaitForSeconds(0.3f);
    Show(_iconStar[i], true);
    PlaySound(3);
  }
  co_await WaitForSeconds(0.3f);
  co_await WaitForSeconds(0.5f);
  ShowChild(layerResultClear, 1, true);
}

// Writes no progress itself, so stored stars and the next level's lock stay as they were.
void GameSceneManager::CompleteGameFail() {
  if (_gameState != GameState::Play) return;
  // Failed before the advert takes the focus, which would pause a level still in play.
  _gameState = GameState::Fail;
  AdMobManager::ShowInterstitialIfReady();
  SetPiece(Piece::GameOver);
  Show(layerResultFail, true);
  PlaySound(2);
}

// Shows no interstitial, unlike RestartGame, because CompleteGameFail has already asked for one.
void GameSceneManager::FailToRestartGame() {
  Time::SetTimeScale(1);
  ExitLoading(SceneNames::kGame);
}

void GameSceneManager::NextGameMaze() {
  // Stored before the scene loads, because the new controller learns its level only from this key
  // in LoadGameData.
  Progress::Set(Progress::SelectMaze, mazeLevelId + 1);
  Time::SetTimeScale(1);
  ExitLoading(SceneNames::kGame);
}

void GameSceneManager::UndoSlide() {
  if (PlayerSliding* p = PlayerSliding::instance) p->Undo();
}

// [SECTION] Hints -----------------------------------------------------------------------

void GameSceneManager::UpdateHintNum() {
  // ShowTipsHint and HideRewardResultUI write the store from this copy, so code that changes the
  // stored number elsewhere must call this afterwards or its change is overwritten.
  userTipNum = Progress::Get(Progress::Hint);
  SceneControl::SetText(hintNumText, std::to_string(userTipNum));
}

void GameSceneManager::ShowTipsHint() {
  // The order of the tests matters: a running display blocks the button, an empty stock opens the
  // panel, and only then is a hint spent, and only in Play.
  if (useHint) return;
  if (userTipNum <= 0) {
    ShowPanelTip();
    return;
  }
  if (_gameState != GameState::Play) return;
  useHint = true;
  _gameState = GameState::Pause;
  if (gameModeFlag == Progress::kClassic) {
    StartCoroutine(ShowHintAction());
  } else if (darkMaskObj) {
    darkMaskObj->transform().localScale += Vec3(1, 1, 1);
  }
  userTipNum -= 1;
  Progress::Set(Progress::Hint, userTipNum);
  SceneControl::SetText(hintNumText, std::to_string(userTipNum));
  _gameState = GameState::Play;
  // A classic display holds the flag until ShowHintAction ends, 11 seconds later. Dark mode has
  // nothing running, so the flag is released at once and each further press spends another hint
  // and adds 1 more to the mask's scale.
  if (gameModeFlag != Progress::kClassic) useHint = false;
}

Routine GameSceneManager::ShowHintAction() {
  LineRendererData* line = _hintLine.get();
  if (line == nullptr) {
    useHint = false;
    co_return;
  }
  line->gameObject()->SetActive(true);
  // The line's fader shows it in this controller's hint colour.
  if (auto* fade = line->gameObject()->GetComponent<LineRenderAlpha>()) fade->_hintColor = _hintLineColor;
  line->gameObject()->SendMessage("ShowLine");
  co_await WaitForSeconds(5.0f);
  // The line may be gone after a wait, so the Ref is tested again each time; the raw pointer from
  // above must not be used past the first co_await.
  if (_hintLine) _hintLine->gameObject()->SendMessage("StartAlpha");
  co_await WaitForSeconds(6.0f);
  if (_hintLine) {
    _hintLine->gameObject()->SendMessage("HideLine");
    _hintLine->gameObject()->SetActive(false);
  }
  useHint = false;
}

void GameSceneManager::ShowPanelTip() {
  if (_gameState != GameState::Play) return;
  // Leaving Play is what stops the clock here, as Update returns early; HidePanelTip restores both
  // the state and the piece.
  _gameState = GameState::Pause;
  SetPiece(Piece::Ready);
  SceneControl::SetText(nextHintText, StageRules::NextHintText(Progress::FirstClearsToNextHint()));
  Show(layerPanelTip, true);
}

void GameSceneManager::HidePanelTip() {
  Show(layerPanelTip, false);
  _gameState = GameState::Play;
  SetPiece(Piece::Wait);
}

// Unlike HidePanelTip, this leaves the state in Pause, which HideRewardResultUI requires before it
// pays out the reward.
void GameSceneManager::HidePanelTips() { Show(layerPanelTip, false); }

void GameSceneManager::ShowRewardResultUI() { Show(layerRewardResult, true); }

void GameSceneManager::HideRewardResultUI() {
  // The reward is paid once: the first call puts the state back to Play, so a second press ends
  // here.
  if (_gameState != GameState::Pause) return;
  userTipNum += StageRules::kRewardHints;
  Progress::Set(Progress::Hint, userTipNum);
  SceneControl::SetText(hintNumText, std::to_string(userTipNum));
  Show(layerRewardResult, false);
  _gameState = GameState::Play;
  SetPiece(Piece::Wait);
  if (gameModeFlag == Progress::kClassic) {
    // The free hint counts as a running display, so a press meanwhile neither spends a
    // hint nor starts a second display that the first one's end would cut short.
    useHint = true;
    StartCoroutine(ShowHintAction());
  } else if (darkMaskObj) {
    darkMaskObj->transform().localScale += Vec3(1, 1, 1);
  }
}

void GameSceneManager::SetHintLine(LineRendererData* line) { _hintLine = line; }

// [SECTION] Sound -----------------------------------------------------------------------

void GameSceneManager::PlaySound(int _num) {
  // The sound setting is asked at every call, so a change of the switch counts from the next clip
  // on.
  if (SceneControl::SoundOn()) SceneControl::PlayClip(soundAudio.get(), _audioClips, _num);
}

void GameSceneManager::ChangeBtnSound() { SceneControl::ApplySoundSwitch(toggleSound.get(), soundAudio.get()); }

void GameSceneManager::CallSoundSetting() { SceneControl::ApplyStoredSound(soundAudio.get()); }
