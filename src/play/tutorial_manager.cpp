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
  if (IsAniPlay) return;
  if (_num < 0 || _num >= static_cast<int>(tutorialStep.size())) return;  // past the last step
  if (_value != tutorialStep[static_cast<size_t>(_num)]) return;
  if (LoadMaze::instance != nullptr) LoadMaze::instance->FindPathDir(_value);
}

Routine TutorialManager::PlayLineDonghua(int aniIndex) {
  if (aniIndex >= 0 && aniIndex < static_cast<int>(tutorialGroup.size())) {
    AllHandHide();
    if (GameObject* hand = tutorialGroup[static_cast<size_t>(aniIndex)].get()) {
      hand->SetActive(true);
      hand->SendMessage("DORestart");  // its tweens play the demonstration from the start
    }
    IsAniPlay = true;
    co_await WaitForSeconds(PlayConstant::kTutorialHandSeconds);
  }
  IsAniPlay = false;
  AllHandHide();
}

void TutorialManager::StartLineDonghua(int aniIndex) {
  // A newer demonstration replaces one still showing, so the older one's end cannot
  // hide the new hand or unblock swipes early.
  if (donghua_ != 0) StopCoroutine(donghua_);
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
