// The controller of the home scene ("HomeScene"): the first-run setup, the two level
// lists with their star totals and current levels, the choice of level and mode and the
// switch to the playing scene behind the loading overlay, and the buttons that lead out
// of the game (leaderboard, rating, quitting). The scene binds its buttons to these
// operations; the controller adds no listeners of its own.
//
// [SECTION] Scene values   layers, texts, lists, sound, links
// [SECTION] Operations     what the scene's buttons and the level slots call
#pragma once
#include <string>
#include <vector>

#include "home/grade_kongzhi.h"
#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "platform/routine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/scroll_rect.h"

class HomeSceneManager : public Behaviour<HomeSceneManager> {
 public:
  // The controller of the current home scene; null when there is none.
  static inline HomeSceneManager* instance = nullptr;
  ~HomeSceneManager() override;

  // [SECTION] Scene values ---------------------------------------------------------------
  Ref<GameObject> layerHomeMain;      // the main layer with the mode buttons
  Ref<GameObject> classicLevelPopup;  // popup of the classic level list
  Ref<GameObject> darkLevelPopup;     // popup of the dark level list
  Ref<GameObject> loadingLayer;       // the loading overlay (carries the canvas fader)
  Ref<Text> classicStarNum;           // the classic star total
  Ref<Text> darkStarNumTxt;           // the dark star total
  int classicStarCount = 0;           // recomputed each time the classic list is loaded
  int darkStarCount = 0;              // recomputed each time the dark list is loaded
  Ref<ScrollRect> classicModeScroll;  // scroll view of the classic list
  Ref<ScrollRect> darkModeSr;         // scroll view of the dark list
  Ref<ReWriteScroller::GradeKongzhi> classicController;
  Ref<ReWriteScroller::GradeKongzhi> DarkModeController;
  Ref<AudioSource> soundSource;          // plays the clips below
  std::vector<AudioClipRef> soundClips;  // kClickClip, kLockedClip
  static constexpr int kClickClip = 0;   // a button's click
  static constexpr int kLockedClip = 1;  // a press on a locked level
  int LastClassicId = 1;                 // current classic level, set when the list loads
  int LastDarkLevelId = 1;               // current dark level

  // Shown on the mode buttons of the home layer when the scene starts (unset: none).
  Ref<Text> classicModeStarTxt;  // the classic star total
  Ref<Text> darkModeStarTxt;     // the dark star total
  Ref<Text> timeModeBestTxt;     // the best time-mode clear time
  // Shown for a moment when the leaderboard or the achievements cannot be opened, its
  // text saying why (game services off, or the sign-in they need failed).
  Ref<GameObject> leaderboardNote;
  Ref<Text> leaderboardNoteText;
  float noteSeconds = 2.0f;
  // The game's store page, opened by the rate button.
  std::string appStoreUrl;

  // [SECTION] Operations -----------------------------------------------------------------
  // Registers as the instance; runs the first-run setup when the store never had it.
  void Awake() override;
  // Fades the loading overlay out and fills the mode buttons' totals.
  void Start() override;

  // Writes the initial progress of every level, the hints and the time-mode values that
  // the store does not hold yet, "Install" last (Progress::FirstRun).
  void InitFirstSetupData();

  void ShowClassicLevelPopup();
  void ShowDarkLevelPopup();
  // Hides both popups and loads the home scene again.
  void ReturnHomeLayer();
  // Star total, current level, rows and scroll of one list.
  void LoadClassicLevelList();
  void LoadDarkLevelList();
  void UpdateStarCount();
  // Fills the mode buttons' totals from the store (at start, and after a cloud load).
  void ShowModeTotals();
  // Moves a list's content to show level `_num`: y = (_num / 5) × 140 − 450.
  void ScrollClassicModeY(int _num);
  void ScrollDarkModeY(int _num);
  // Brings a list back to its mode's current level (0 classic, 1 dark), as opening it
  // does, stopping any fling; nothing when every level of the mode is cleared.
  void ScrollToCurrentLevel(int mode);
  // The current level of a mode as its list last found it (1001: none).
  int CurrentLevel(int mode) const { return mode == 1 ? LastDarkLevelId : LastClassicId; }

  // Enter the stage scene with a classic or dark level, or the time scene with the next
  // time-mode maze.
  void SelectClassicMode(int _id);
  void SelectDarkMode(int _id);
  void SeletctTimeMode();

  // Plays clip `_num` when sound is on ("Sfx" absent counts as on).
  void PlaySoundById(int _num);
  // The leaderboard (LeaderboardManager::showLeaderBoard) and the achievements
  // (GpgsManager::ShowGoogleAchevement); the note when game services are off.
  void OnClickLeaderBoard();
  void OnClickAchievement();
  void RateMazeClick();
  void ExitMazeGame();

  // The star walk of one mode: the sum of the positive level values from level 1 up to
  // the first level that reads 0 (1001 when none does), and that level.
  struct Walk {
    int stars = 0;
    int current = 1;
  };
  static Walk StarWalk(int mode);
  // Where ScrollClassicModeY puts the content for level `_num`.
  static float ContentYFor(int _num) { return static_cast<float>((_num / 5) * 140 - 450); }

 private:
  Routine StartLoadLayer();
  Routine showLoadLayer(std::string _where);
  Routine ShowNote(Ref<GameObject> note);
  void ShowServicesNote(const std::string& why);
  static void ScrollTo(const Ref<ScrollRect>& view, int _num);
  void LoadLevelList(int mode, int& starCount, int& lastId, const Ref<ReWriteScroller::GradeKongzhi>& list,
                     const Ref<ScrollRect>& view);
  int noteRoutine_ = 0;
};
