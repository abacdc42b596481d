#include "play/tutorial_manager.h"

#include "level/load_maze.h"
#include "play/play_constant.h"

TutorialManager::~TutorialManager() {
  if (instance == this) instance = nullptr;
}

void TutorialManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void TutorialManager::Awake() { instance = this; }

void TutorialManager::StartTutorial() {
  _num = 0;
  if (tuorialLayer) tuorialLayer->SetActive(true);
  StartLineDonghua(0);
}

void TutorialManager::CheckTutorial(int _value) {
  if (_num < 0 || _num >= static_cast<int>(tutorialStep.size())) return;  // past the last step
  if (IsAniPlay || _value != tutorialStep[static_cast<size_t>(_num)]) {
    RefuseSwipe();
    return;
  }
  // Taken: a replay of the hand gives way to the slide.
  if (replay_ != 0) StopCoroutine(replay_);
  replay_ = 0;
  AllHandHide();
  if (LoadMaze::instance != nullptr) LoadMaze::instance->FindPathDir(_value);
}

void TutorialManager::RefuseSwipe() {
  if (_num < 0 || _num >= static_cast<int>(tutorialGroup.size())) return;  // no hand to show
  if (replay_ != 0) StopCoroutine(replay_);
  replay_ = StartCoroutine(ReplayHand(_num));
}

void TutorialManager::ShowHand(int aniIndex) {
  AllHandHide();
  if (GameObject* hand = tutorialGroup[static_cast<size_t>(aniIndex)].get()) {
    hand->SetActive(true);
    hand->SendMessage("DORestart");  // its tweens play the demonstration from the start
  }
}

Routine TutorialManager::PlayLineDonghua(int aniIndex) {
  if (aniIndex >= 0 && aniIndex < static_cast<int>(tutorialGroup.size())) {
    ShowHand(aniIndex);
    IsAniPlay = true;
    co_await WaitForSeconds(PlayConstant::kTutorialHandSeconds);
  }
  IsAniPlay = false;
  donghua_ = 0;
  if (replay_ == 0) AllHandHide();  // a replay still showing hides the hand at its own end
}

Routine TutorialManager::ReplayHand(int aniIndex) {
  ShowHand(aniIndex);
  co_await WaitForSeconds(PlayConstant::kTutorialHandSeconds);
  replay_ = 0;
  if (!IsAniPlay) AllHandHide();  // a demonstration still showing keeps its hand
}

void TutorialManager::StartLineDonghua(int aniIndex) {
  // A newer demonstration replaces one still showing, and any replay of the step
  // before, so the older one's end cannot hide the new hand or unblock swipes early.
  if (donghua_ != 0) StopCoroutine(donghua_);
  if (replay_ != 0) StopCoroutine(replay_);
  replay_ = 0;
  donghua_ = StartCoroutine(PlayLineDonghua(aniIndex));
}

void TutorialManager::NextTutorial() {
  _num += 1;
  StartLineDonghua(_num);
}

void TutorialManager::AllHandHide() {
  for (auto& hand : tutorialGroup)
    if (hand) hand->SetActive(false);
}
