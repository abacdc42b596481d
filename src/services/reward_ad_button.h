// The rewarded-hint button: shown only when a rewarded video is ready; a press shows the
// video through AdMobManager, and when the viewer earns the reward the button runs its
// `onRewarded` listeners (in the stage scene: the reward result of the hints).
//
// It listens to the shared video's rewarded, closed and failed-to-load events only from
// a press that starts a video until that video closes (or a load failure is reported),
// so a later video started elsewhere never reaches its listeners. The subscription also
// ends when the button goes.
//
// Scene wiring: an object with a RectTransform, a Graphic and a Button, then this
// component (the Button must be there first: set-up hooks its click).
//   auto* b = obj->AddComponent<RewardAdButton>();
//   b->onRewarded.AddPersistentListener(gameSceneManager, &GameSceneManager::ShowRewardResultUI);
// In test mode (testMode) the button always shows and a press skips the video and runs
// `onTestReward` (the stage scene returns home: GameSceneManager::ReturnHome).
#pragma once
#include <functional>
#include <string>

#include "platform/object.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_event.h"
#include "sdk/sdk_event.h"

class RewardAdButton : public Behaviour<RewardAdButton> {
 public:
  int tipsToReward = 0;   // carried for configuration; the grant is fixed by the hints
  bool testMode = false;  // always shown; a press skips the video
  UIEvent<> onRewarded;   // run once per reward of a video shown from this button
  // Test mode's press. When unset, the press loads "HomeScene" (game time scale back to 1).
  std::function<void()> onTestReward;

  RewardAdButton() = default;
  RewardAdButton(const RewardAdButton& o);  // a template copy: configuration only
  ~RewardAdButton() override;

  // The button control on the same object.
  ::Button* Button() const { return gameObject()->GetComponent<::Button>(); }
  // Subscribed to the shared video's events (a press started a video that has not ended).
  bool subscribed() const { return !events_.empty(); }

  void Awake() override;
  void OnDestroy() override;

  void HandleRewardBasedVideoRewarded(const std::string& rewardType, double rewardAmount);
  void HandleRewardBasedVideoClosed();
  void HandleRewardBasedVideoFailedToLoad(const std::string& message);

 private:
  void OnClick();
  void OnRewardAdLoaded();
  void OnRewardAdGranted(const std::string& rewardId, double rewardAmount);
  void AddEvents();
  void RemoveEvents();

  int clickListener_ = 0;
  Ref<::Button> clickSource_;
  ConnectionSet events_;
};
