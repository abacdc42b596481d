// The rate prompt: asks the player for a star rating, then leads either to the game's
// store page or to a feedback question. It keeps its own mark in the progress store
// (under the key the game gives it) once the player went to the store page or sent
// feedback, and does not offer itself again after that. The game only asks it to show
// itself.
#pragma once

class RatePrompt {
 public:
  virtual ~RatePrompt();  // stops being current() if it was

  // Offers the prompt, unless it was answered for good before or is already on screen.
  virtual void ShowRatePrompt() = 0;
  virtual bool isShowing() const = 0;
  // The device's back key while the prompt is up: it closes as its "Not now" (or, on a
  // later screen, "No thanks") would, leaving its mark alone. False when it is not up.
  virtual bool CloseOnBack() = 0;

  // The prompt of this run; null when there is none. The caller keeps ownership;
  // cleared when that prompt is destroyed.
  static RatePrompt* current();
  static void SetCurrent(RatePrompt* prompt);
};

// Shows the prompt of this run, if there is one.
void ShowRatePrompt();
// Closes the prompt of this run if it is up (the back key asks this first).
bool CloseRatePromptOnBack();
