/*
 * Asks the player for a star rating and remembers once the question is settled. Showing it opens
 * the star step; submitting enough stars opens the store address, while fewer lead on to a
 * feedback step. Calls that belong to another step are ignored, so a late or repeated press does
 * nothing.
 */
#include "platform/local/local_rate_prompt.h"

#include "platform/engine.h"
#include "platform/prefs/prefs_store.h"

LocalRatePrompt::~LocalRatePrompt() {
  // The view points back here, so that pointer is cleared before the view is destroyed.
  if (view_) {
    view_->prompt = nullptr;
    Destroy(view_->gameObject());
  }
}

void LocalRatePrompt::ShowRatePrompt() {
  if (state_ != State::Hidden) return;
  PrefsStore* prefs = PrefsStore::current();
  if (prefs != nullptr && prefs->GetInt(kAnsweredKey, 0) == 1) return;
  state_ = State::Stars;
  stars_ = 0;
  EnsureView();
}

void LocalRatePrompt::PickStars(int stars) {
  if (state_ != State::Stars || stars < 1 || stars > 5) return;
  stars_ = stars;
}

void LocalRatePrompt::Submit() {
  if (state_ != State::Stars || stars_ == 0) return;
  if (stars_ >= storeStars) {
    MarkAnswered();
    if (!storeUrl.empty()) Application::OpenURL(storeUrl);
    Close();
  } else {
    state_ = State::Feedback;
  }
}

// Closes without marking an answer, so a later ShowRatePrompt may ask again.
void LocalRatePrompt::NotNow() {
  if (state_ == State::Stars) Close();
}

void LocalRatePrompt::SendFeedback() {
  if (state_ != State::Feedback) return;
  MarkAnswered();
  if (!feedbackUrl.empty()) Application::OpenURL(feedbackUrl);
  Close();
}

void LocalRatePrompt::NoThanks() {
  if (state_ == State::Feedback) Close();
}

void LocalRatePrompt::MarkAnswered() {
  if (PrefsStore* prefs = PrefsStore::current()) prefs->SetInt(kAnsweredKey, 1);
}

void LocalRatePrompt::Close() {
  state_ = State::Hidden;
  stars_ = 0;
}

void LocalRatePrompt::EnsureView() {
  // Close leaves the view in place, so a later showing reuses it.
  if (view_ || Engine::current() == nullptr) return;
  GameObject* o = NewObject("LocalRatePrompt");
  DontDestroyOnLoad(o);
  auto* v = o->AddComponent<LocalRatePromptView>();
  v->prompt = this;
  view_ = v;
}

void LocalRatePromptView::Update() {}
