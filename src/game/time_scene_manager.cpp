/*
 * Runs a time-mode maze from loading to result. Start launches two coroutines: one loads the maze,
 * waits for the board and moves the state from Ready to Play, the other builds the home scene in
 * the background. Update adds up elapsed time only in Play, and the CompleteTimeGame message ends
 * the run, fills the result card and stores the records. Both ways out pass through ExitLoading,
 * where a restart loads its scene directly and going home only sets a flag that the background
 * load watches.
 */
#include "game/time_scene_manager.h"

#include "game/scene_control.h"
#include "level/camera_setting.h"
#include "level/level_camera.h"
#include "level/line_renderer_data.h"
#include "level/load_maze.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "play/haptics.h"
#include "play/player_sliding.h"
#include "services/achievements.h"
#include "services/ad_mob_manager.h"
#include "services/gpgs_manager.h"
#include "services/progress.h"
#include "services/scene_names.h"

namespace {
using Piece = PlayerSliding::GameState;
using SceneControl::SetPiece;
using SceneControl::SetText;
using SceneControl::Show;
using SceneControl::ShowChild;
}  // namespace

TimeSceneManager::~TimeSceneManager() {
  // Another manager may already have registered itself in Awake; the test keeps this one from
  // clearing that newer pointer.
  if (instance == this) instance = nullptr;
}

void TimeSceneManager::Awake() { instance = this; }

const MessageTable* TimeSceneManager::Messages() const {
  // Built on the first call and shared by all instances, which is why the handler takes the
  // controller as an argument. Senders find the method by this exact text.
  static const MessageTable t = MessageTable::Of<TimeSceneManager>({
      {"CompleteTimeGame", [](TimeSceneManager& c, const MessageArg&) { c.CompleteTimeGame(); }},
  });
  return &t;
}

void TimeSceneManager::Start() {
  // Must come before OnSoundChanged, which stores whatever the switch shows: the other way round,
  // the switch's initial state would overwrite the player's setting.
  SceneControl::SetUpSoundSwitch(_toggleSound.get());
  OnSoundChanged();
  GetTimeSoundConfig();
  if (PlayerSliding* p = PlayerSliding::instance) p->_gamePlayMode = PlayerSliding::GamePlayMode::TimeMode;
  timeCamera = LevelCamera::Main();
  bestUserGameTime = Progress::Get(Progress::TimeModeBest);
  SetText(timeBestTimeText, FloatToTime(bestUserGameTime));
  StartCoroutine(StartTimeGame());
  StartCoroutine(PreLoadHome());
}

void TimeSceneManager::LoadTimeGameData() {
  // One of mazes 0 to 30: a stored number out of range is brought into it (and written
  // back) by the read.
  timeMzeId = Progress::Get(Progress::TimeModeMaze);
  bestMazeGameTime = Progress::GetTimeMazeBest(timeMzeId);
  SetText(timeMazeNumText, StageRules::TimeMazeText(timeMzeId));
  SetText(timeMazeBestText, FloatToTime(bestMazeGameTime));
  LoadMaze* board = LoadMaze::instance;
  if (board == nullptr) {
    ShowLoadError("The scene has no board.");
    return;
  }
  board->mazeMapNum = timeMzeId;
  board->LoadMap(1);
  if (!board->loadError.empty()) ShowLoadError(board->loadError);
}

// The wait for the board has no time limit. Until a board reports that it is loaded, this routine
// neither shows the ready layer nor starts the clock.
Routine TimeSceneManager::StartTimeGame() {
  LoadTimeGameData();
  while (LoadMaze::instance == nullptr || !LoadMaze::instance->IsLoadFinish) co_await WaitForEndOfFrame();
  Show(timeLayerReady, true);
  co_await WaitForSeconds(1.0f);
  Show(timeLayerReady, false);
  if (_player) _player->SendMessage("WaitMove");
  // StartTimePlay can start the clock too. Whichever routine arrives first does so, and the test
  // keeps the later one from turning a Pause or Clear back into Play.
  if (_gameState == GameState::Ready) _gameState = GameState::Play;
}

void TimeSceneManager::ShowPlayerGoal() { StartCoroutine(StartTimePlay()); }

// Counted from the call, the player's child shows at 0.2 s, the goal's at 0.5 s and the ready
// layer from 1.0 s to 2.3 s, all in game time.
Routine TimeSceneManager::StartTimePlay() {
  co_await WaitForSeconds(0.2f);
  ShowChild(_player, 0, true);
  if (_player) _player->SendMessage("PlayerSetting");
  co_await WaitForSeconds(0.3f);
  ShowChild(_goal, 0, true);
  co_await WaitForSeconds(0.5f);
  PlaySound(2);
  Show(timeLayerReady, true);
  co_await WaitForSeconds(1.3f);
  Show(timeLayerReady, false);
  // The clock normally started a moment ago; a clear in between is final.
  if (_gameState == GameState::Ready) _gameState = GameState::Play;
}

// The home scene is built in the background while the player plays, held back until
// the player goes home. A restart switches scenes, which drops the held copy of this
// visit; the next visit makes its own.
Routine TimeSceneManager::PreLoadHome() {
  if (!SceneControl::HasScene(SceneNames::kHome)) co_return;
  homeLoad_ = SceneManager::LoadSceneAsync(SceneNames::kHome);
  homeLoad_->allowSceneActivation = false;
  while (!homeLoad_->isDone) {
    // Both conditions are polled every frame, so a request to go home made before the load reaches
    // 0.9 is not lost; it takes effect once the load gets there.
    if (homeLoad_->progress >= 0.9f && OnClickReturnHome) homeLoad_->allowSceneActivation = true;
    co_await NextFrame();
  }
}

void TimeSceneManager::Update() {
  if (_gameState != GameState::Play) return;
  userGameTime += Time::deltaTime();
  SetText(timePlayTimeText, FloatToTime(userGameTime));
}

void TimeSceneManager::CompleteTimeGame() {
  // A repeated message finds the state at Clear and stops here, so one run is counted and reported
  // once.
  if (_gameState != GameState::Play) return;
  // Cleared before the advert takes the focus, which would pause a maze still in play.
  _gameState = GameState::Clear;
  AdMobManager::ShowInterstitialIfReady();
  SetPiece(Piece::GameOver);
  SetText(timeComleteTimeText, "Clear Time    " + FloatToTime(userGameTime));
  const int swipes = PlayerSliding::instance != nullptr ? PlayerSliding::instance->SwipeCount() : 0;
  // Without a board fewest is 0, which reads as unknown: the text gives only the swipes and the
  // perfect badge stays hidden.
  const int fewest = LoadMaze::instance != nullptr ? Rules::FewestSwipes(LoadMaze::instance->rules()) : 0;
  SetText(timeSwipesText, StageRules::SwipesText(swipes, fewest));
  Show(timePerfectBadge, StageRules::IsPerfect(swipes, fewest));
  Show(timeResultComplte, true);
  ShowChild(timeResultComplte, 1, true);
  CheckBestGameTime();
  // Taken before CountOne, so that the comparison further down can tell which achievements this
  // clear's count unlocked.
  const Achievements::Figures before = Achievements::Now();
  Progress::CountOne(Progress::TimeModeClears);
  if (GpgsManager* services = GpgsManager::instance) {
    services->SendGoogleTimeRanking(userGameTime);
    services->ReportAchievementProgress();
  }
  // The false means that no hint is announced here; the toast names unlocks or stays hidden.
  SceneControl::ShowToast(timeResultToast,
                          StageRules::ToastText(false, Achievements::Unlocked(before, Achievements::Now())));
  PlaySound(1);
  Haptics::Clear();
}

// The overall best and this maze's are kept side by side; the label says the overall
// one when it is new, else the maze's when that is.
void TimeSceneManager::CheckBestGameTime() {
  // With an overall best of 31 and a maze best of 40, a clear in 38 renews only the maze's record
  // and shows its label. A clear in 30 renews both, and !overall then hides the maze label.
  const bool overall = StageRules::IsNewBestTime(bestUserGameTime, userGameTime);
  if (overall) {
    bestUserGameTime = userGameTime;
    Progress::Set(Progress::TimeModeBest, userGameTime);
    Show(timeBestClearText, true);
  }
  if (Progress::KeepFasterTime(timeMzeId, userGameTime)) {
    bestMazeGameTime = userGameTime;
    Show(timeMazeBestClearText, !overall);
  }
  // Built last, so the line already contains any record set above.
  SetText(timeResultBestText, StageRules::TimeBestsText(bestMazeGameTime, bestUserGameTime));
}

void TimeSceneManager::UndoSlide() {
  if (PlayerSliding* p = PlayerSliding::instance) p->Undo();
}

void TimeSceneManager::PauseTimeGame() { SceneControl::Pause(_gameState, timeLayerPause); }

void TimeSceneManager::HideTimePause() { SceneControl::Resume(_gameState, timeLayerPause); }

void TimeSceneManager::GoBackHome() {
  // Pause sets the time scale to 0, and leaving from the pause menu does not go through Resume.
  // Game time has to run again for the wait in ExitLoading.
  Time::SetTimeScale(1);
  StartCoroutine(ExitLoading(SceneNames::kHome));
}

void TimeSceneManager::RestartTimeGame() {
  Time::SetTimeScale(1);
  // Despite the method's name the next maze is played, not the same one. Its number must be stored
  // before the switch, because the new scene's LoadTimeGameData reads it from Progress.
  timeMzeId = Progress::NextTimeModeMaze(timeMzeId);
  Progress::Set(Progress::TimeModeMaze, timeMzeId);
  StartCoroutine(ExitLoading(SceneNames::kTime));
}

// The name is taken by value so that the coroutine owns its copy and does not depend on the
// caller's string.
Routine TimeSceneManager::ExitLoading(std::string _sceneName) {
  if (_sceneName == SceneNames::kTime) {
    SceneManager::LoadScene(_sceneName);
  } else if (SceneControl::SceneOrQuit(_sceneName)) {
    // Nothing is loaded here: PreLoadHome sees the flag and lets the held scene activate. When the
    // home scene does not exist, SceneOrQuit has already asked to quit and the flag stays unset.
    OnClickReturnHome = true;
  }
  co_await WaitForSeconds(0.1f);
  co_await NextFrame();
}

// Plays at any setting: with sound off the source's volume is 0.
void TimeSceneManager::PlaySound(int _num) { SceneControl::PlayClip(_audioSfx.get(), _audioClips, _num); }

void TimeSceneManager::OnSoundChanged() { SceneControl::ApplySoundSwitch(_toggleSound.get(), _audioSfx.get()); }

void TimeSceneManager::GetTimeSoundConfig() { SceneControl::ApplyStoredSound(_audioSfx.get()); }

void TimeSceneManager::ShutDown() { Application::Quit(); }

void TimeSceneManager::CallCameraSetting() {
  if (timeCamera) CameraSetting::FitTimeMode(*timeCamera);
}

// Serves both a scene without a board and a board that reports its own loadError; the reason goes
// on the second line. The game state is not touched.
void TimeSceneManager::ShowLoadError(const std::string& why) {
  Show(layerLoadError, true);
  SetText(loadErrorText, "This maze could not be loaded.\n" + why);
}
