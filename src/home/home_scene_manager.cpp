#include "home/home_scene_manager.h"

#include "game/scene_control.h"
#include "game/stage_rules.h"
#include "platform/log.h"
#include "sdk/game_services.h"
#include "services/gpgs_manager.h"
#include "services/leaderboard_manager.h"
#include "services/progress.h"
#include "services/scene_names.h"

using SceneControl::SetText;
using SceneControl::Show;

HomeSceneManager::~HomeSceneManager() {
  // A home scene loaded again may have registered its own controller already; the check keeps this
  // one from wiping that pointer.
  if (instance == this) instance = nullptr;
}

void HomeSceneManager::Awake() {
  instance = this;
  // Done in Awake so that the values exist when Start reads them for the totals.
  if (!Progress::Has(Progress::Install.name)) InitFirstSetupData();
}

void HomeSceneManager::Start() {
  StartCoroutine(StartLoadLayer());
  ShowModeTotals();
}

// The progress layer's first-run setup. The game runs it before its first scene, whatever
// that is, so there a home scene finds "Install"; a home scene opened on its own runs it
// here, and the frame's end commits all of it in one transaction.
void HomeSceneManager::InitFirstSetupData() { Progress::FirstRun(); }

Routine HomeSceneManager::StartLoadLayer() {
  SceneControl::FadeLoading(loadingLayer, false);
  // The overlay object stays active for half a second so that the fade can be seen, and is
  // switched off after it.
  co_await WaitForSeconds(0.5f);
  Show(loadingLayer, false);
}

void HomeSceneManager::ShowModeTotals() {
  const Walk classic = StarWalk(Progress::kClassic), dark = StarWalk(Progress::kDark);
  const int most = Progress::kLastLevel * Progress::kMaxStars;
  SetText(classicModeStarTxt, std::to_string(classic.stars) + " / " + std::to_string(most));
  SetText(darkModeStarTxt, std::to_string(dark.stars) + " / " + std::to_string(most));
  if (timeModeBestTxt) {
    const float best = Progress::Get(Progress::TimeModeBest);
    // The setup stores 0 for "no clear yet", which shows as dashes instead of a time.
    if (best > 0) {
      timeModeBestTxt->text = "BEST " + StageRules::FloatToTime(best);
    } else {
      timeModeBestTxt->text = "BEST --:--";
    }
  }
}

HomeSceneManager::Walk HomeSceneManager::StarWalk(int mode) {
  Walk w;
  int n = Progress::kFirstLevel;
  // Past the last level every key is absent (reads 0), so the walk ends there at the latest.
  for (; n <= Progress::kLastLevel; ++n) {
    const int v = Progress::GetLevel(mode, n);
    // The first open level without stars is the current one: values 3, 2, 0 give 5 stars and
    // current level 3. A locked level (-1) neither adds to the sum nor stops the walk.
    if (v == Progress::kOpen) break;
    if (v > 0) w.stars += v;
  }
  w.current = n;
  return w;
}

void HomeSceneManager::ShowClassicLevelPopup() {
  Show(classicLevelPopup, true);
  LoadClassicLevelList();
  Show(layerHomeMain, false);
}

void HomeSceneManager::ShowDarkLevelPopup() {
  Show(darkLevelPopup, true);
  LoadDarkLevelList();
  Show(layerHomeMain, false);
}

void HomeSceneManager::ReturnHomeLayer() {
  Show(classicLevelPopup, false);
  Show(darkLevelPopup, false);
  SceneManager::LoadScene(SceneNames::kHome);
}

// The star walk first: the rows read the current level while they are filled.
void HomeSceneManager::LoadLevelList(int mode, int& starCount, int& lastId,
                                     const Ref<ReWriteScroller::GradeKongzhi>& list, const Ref<ScrollRect>& view) {
  const Walk w = StarWalk(mode);
  starCount = w.stars;
  // lastId refers to LastClassicId or LastDarkLevelId, the fields GradeXibao::UpdateContent reads
  // through the instance, so it is written before CreatItems.
  lastId = w.current;
  if (list) list->CreatItems(lastId);
  UpdateStarCount();
  // Comes after CreatItems, which starts the list over at its head and would undo an earlier
  // scroll.
  ScrollTo(view, lastId);
}
void HomeSceneManager::LoadClassicLevelList() {
  LoadLevelList(Progress::kClassic, classicStarCount, LastClassicId, classicController, classicModeScroll);
}
void HomeSceneManager::LoadDarkLevelList() {
  LoadLevelList(Progress::kDark, darkStarCount, LastDarkLevelId, DarkModeController, darkModeSr);
}

void HomeSceneManager::UpdateStarCount() {
  SetText(classicStarNum, std::to_string(classicStarCount));
  SetText(darkStarNumTxt, std::to_string(darkStarCount));
}

void HomeSceneManager::ScrollTo(const Ref<ScrollRect>& view, int _num) {
  if (!view || !view->content) return;
  // Level 12 gives 12 / 5 = 2 in whole numbers, so y = 2 × 140 − 450 = −170.
  view->content->SetLocalPosition({0, ContentYFor(_num)});
}
void HomeSceneManager::ScrollClassicModeY(int _num) { ScrollTo(classicModeScroll, _num); }
void HomeSceneManager::ScrollDarkModeY(int _num) { ScrollTo(darkModeSr, _num); }

void HomeSceneManager::ScrollToCurrentLevel(int mode) {
  const int current = CurrentLevel(mode);
  if (current > Progress::kLastLevel) return;
  const Ref<ScrollRect>& view = mode == Progress::kDark ? darkModeSr : classicModeScroll;
  if (view) view->StopMovement();
  ScrollTo(view, current);
}

void HomeSceneManager::SelectClassicMode(int _id) {
  Progress::Set(Progress::SelectMaze, _id);
  Progress::Set(Progress::ModeType, Progress::kClassic);
  StartCoroutine(showLoadLayer(SceneNames::kGame));
}

void HomeSceneManager::SelectDarkMode(int _id) {
  Progress::Set(Progress::SelectMaze, _id);
  Progress::Set(Progress::ModeType, Progress::kDark);
  StartCoroutine(showLoadLayer(SceneNames::kGame));
}

void HomeSceneManager::SeletctTimeMode() {
  Progress::Set(Progress::TimeModeMaze, Progress::NextTimeModeMaze(Progress::Get(Progress::TimeModeMaze)));
  StartCoroutine(showLoadLayer(SceneNames::kTime));
}

// The name is taken by value so that the coroutine owns a copy; a reference to the caller's
// temporary string could outlive it.
Routine HomeSceneManager::showLoadLayer(std::string _where) {
  SceneControl::FadeLoading(loadingLayer, true);
  if (!SceneManager::LoadScene(_where)) {
    // A build without that scene: say so and give the screen back.
    Debug::LogWarning("No scene \"" + _where + "\" to go to");
    Show(loadingLayer, false);
  }
  // Nothing here waits; co_return is what makes this body a coroutine that StartCoroutine can run.
  co_return;
}

void HomeSceneManager::PlaySoundById(int _num) {
  if (SceneControl::SoundOn()) SceneControl::PlayClip(soundSource.get(), soundClips, _num);
}

// The leaderboard and the achievements go through the game-services managers. With game
// services off there is nothing to open, and when the sign-in they need fails nothing
// opens: a note says which for a moment.
namespace {
constexpr const char* kServicesOff = "Game services are off";
constexpr const char* kNotSignedIn = "Not signed in to game services";
}  // namespace

void HomeSceneManager::OnClickLeaderBoard() {
  if (LeaderboardManager::Instance != nullptr && Social::Active() != nullptr) {
    Ref<HomeSceneManager> self(this);
    LeaderboardManager::Instance->showLeaderBoard([self] {
      if (self) self->ShowServicesNote(kNotSignedIn);
    });
    return;
  }
  Debug::Log("Leaderboard not available");
  ShowServicesNote(kServicesOff);
}

void HomeSceneManager::OnClickAchievement() {
  if (GpgsManager::instance != nullptr && Social::Active() != nullptr) {
    Ref<HomeSceneManager> self(this);
    GpgsManager::instance->ShowGoogleAchevement([self] {
      if (self) self->ShowServicesNote(kNotSignedIn);
    });
    return;
  }
  Debug::Log("Achievements not available");
  ShowServicesNote(kServicesOff);
}

void HomeSceneManager::ShowServicesNote(const std::string& why) {
  SceneControl::SetText(leaderboardNoteText, why);
  if (noteRoutine_ != 0) StopCoroutine(noteRoutine_);
  noteRoutine_ = StartCoroutine(ShowNote(leaderboardNote));
}

Routine HomeSceneManager::ShowNote(Ref<GameObject> note) {
  Show(note, true);
  co_await WaitForSeconds(noteSeconds);
  Show(note, false);
  // Zero means no note is running, so the next press does not try to stop a finished routine.
  noteRoutine_ = 0;
}

void HomeSceneManager::RateMazeClick() {
  if (!appStoreUrl.empty()) Application::OpenURL(appStoreUrl);
}

void HomeSceneManager::ExitMazeGame() { Application::Quit(); }
