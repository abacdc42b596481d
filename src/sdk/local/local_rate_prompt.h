// Our rate prompt. Two screens on top of the game:
//   1. "Enjoying the game?" with five stars, "Submit" (once a star is picked) and "Not now".
//      Submit with at least `storeStars` stars opens the store page and marks the prompt
//      answered; fewer stars lead to screen 2.
//   2. "What could we do better?" with "Send feedback" and "No thanks". Sending opens the
//      feedback link (when there is one) and marks the prompt answered.
// "Answered" is the integer `answeredKey` = 1 in the progress store (the game names the
// key); with it the prompt never shows again.
// "Not now" and "No thanks" close the prompt and leave the key alone; so does the back key.
//
// The screens are a plain model (state(), selectedStars()); LocalRatePromptView draws
// them and turns taps on its controls into the operations below.
#pragma once
#include <string>
#include <vector>

#include "platform/object.h"
#include "sdk/rate_prompt.h"

class LocalRatePromptView;

class LocalRatePrompt : public RatePrompt {
 public:
  enum class State { Hidden, Stars, Feedback };

  std::string title = "Enjoying the game?";
  std::string storeUrl;     // the game's store page
  std::string feedbackUrl;  // where feedback goes (a mailto: or web form); may be empty
  int storeStars = 4;       // ratings from here up go to the store page
  std::string answeredKey;  // store key of the answered mark; empty: no mark is kept

  LocalRatePrompt() = default;
  ~LocalRatePrompt() override;

  void ShowRatePrompt() override;
  bool isShowing() const override { return state_ != State::Hidden; }
  bool CloseOnBack() override;

  State state() const { return state_; }
  int selectedStars() const { return stars_; }

  // The player's controls.
  void PickStars(int stars);  // 1..5 on the star screen
  void Submit();              // star screen, once a star is picked
  void NotNow();              // star screen
  void SendFeedback();        // feedback screen
  void NoThanks();            // feedback screen

 private:
  void MarkAnswered();
  void Close();
  void EnsureView();

  State state_ = State::Hidden;
  int stars_ = 0;
  Ref<LocalRatePromptView> view_;
};

class Button;
class Image;
class Text;

// The prompt's object in the running engine (survives scene switches): a canvas above
// the game's with a dimmed backdrop that takes every press and the prompt's panel.
class LocalRatePromptView : public Behaviour<LocalRatePromptView> {
 public:
  static constexpr int kSortingOrder = 900;  // under the ads' overlay
  LocalRatePrompt* prompt = nullptr;         // cleared by the prompt when it goes

  void Awake() override;
  void Update() override;

  // Parts of the view (tests press them).
  Ref<GameObject> panel;  // the whole prompt, shown while it is up
  Ref<GameObject> starsScreen;
  Ref<GameObject> feedbackScreen;
  Ref<Text> title;
  std::vector<Ref<Button>> stars;  // 1 to 5
  Ref<Button> submit;
  Ref<Button> notNow;
  Ref<Button> sendFeedback;
  Ref<Button> noThanks;
};
