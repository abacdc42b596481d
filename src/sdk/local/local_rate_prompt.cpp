/*
 * Runs a two-step rating prompt: a player picks stars, then goes either to the store link or to a
 * feedback screen. LocalRatePrompt holds the state, which moves from Hidden to Stars, perhaps to
 * Feedback, and back to Hidden. The view's buttons call the prompt's methods, and its Update
 * copies the prompt's state to the screen. Submitting enough stars or sending feedback stores an
 * answered mark that stops later showings; declining stores nothing.
 */
#include "sdk/local/local_rate_prompt.h"

#include "platform/engine.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/ui_builder.h"

// The back pointer is cleared before the object is destroyed, so a view that still gets an update
// or a tap reads as Hidden instead of reaching a dead prompt.
LocalRatePrompt::~LocalRatePrompt() {
  if (view_) {
    view_->prompt = nullptr;
    Destroy(view_->gameObject());
  }
}

// A call while the prompt is up changes nothing, so the stars picked so far stay. Without a
// current store or an answeredKey there is no mark to check, and the prompt shows.
void LocalRatePrompt::ShowRatePrompt() {
  if (state_ != State::Hidden) return;
  PrefsStore* prefs = PrefsStore::current();
  if (prefs != nullptr && !answeredKey.empty() && prefs->GetInt(answeredKey, 0) == 1) return;
  state_ = State::Stars;
  stars_ = 0;
  EnsureView();
}

// A later pick replaces an earlier one until Submit. Zero is refused because it stands for no
// pick.
void LocalRatePrompt::PickStars(int stars) {
  if (state_ != State::Stars || stars < 1 || stars > 5) return;
  stars_ = stars;
}

// With storeStars at 4, say, a pick of 4 opens the store link and closes, while a pick of 3 moves
// on to Feedback with nothing marked yet.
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

// Leaves the answered mark unset, so a later ShowRatePrompt can ask again.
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

// Returns true when the prompt was up and took the back press. Closing this way counts as
// declining from either screen.
bool LocalRatePrompt::CloseOnBack() {
  if (state_ == State::Hidden) return false;
  Close();
  return true;
}

void LocalRatePrompt::MarkAnswered() {
  PrefsStore* prefs = PrefsStore::current();
  if (prefs != nullptr && !answeredKey.empty()) prefs->SetInt(answeredKey, 1);
}

// Changes state only; the view takes the panel down at its next Update.
void LocalRatePrompt::Close() {
  state_ = State::Hidden;
  stars_ = 0;
}

void LocalRatePrompt::EnsureView() {
  if (view_ || Engine::current() == nullptr) return;
  GameObject* o = NewObject("LocalRatePrompt");
  DontDestroyOnLoad(o);
  // Awake uses the prompt pointer only inside click handlers, so the pointer can be set after the
  // component is added.
  auto* v = o->AddComponent<LocalRatePromptView>();
  v->prompt = this;
  view_ = v;
}

namespace {
constexpr Color kQuiet{0.84f, 0.86f, 0.9f, 1};

Button* NewChoice(GameObject* parent, const char* name, const char* label, Vec2 at, Color face) {
  Button* b = UI::NewButton(parent, name, UI::Centre(at, {240, 88}), label, face, UI::Palette::HouseInk);
  if (GameObject* t = b->gameObject()->FindChild("Text")) t->GetComponent<Text>()->fontSize = 30;
  return b;
}
}  // namespace

void LocalRatePromptView::Awake() {
  GameObject* root = gameObject();
  if (root->GetComponent<RectTransform>() == nullptr) root->AddComponent<RectTransform>();
  root->AddComponent<Canvas>()->sortingOrder = kSortingOrder;

  GameObject* p = UI::NewShape(root, "Prompt", UI::Fill(), {.color = {0, 0, 0, 0.6f}})->gameObject();
  GameObject* card = UI::NewShape(
                         p, "Panel", UI::Centre({0, 0}, {620, 540}),
                         {.shape = ShapeKind::RoundedRect, .color = UI::Palette::HouseSheet, .cornerRadius = 0.08f})
                         ->gameObject();

  GameObject* s = UI::NewRect(card, "Stars", UI::Centre({0, 0}, {620, 540}));
  title = UI::NewText(s, "Title", UI::Centre({0, 190}, {560, 70}), "",
                      {.size = 42, .color = UI::Palette::HouseInk, .bold = true});
  UI::NewText(s, "Hint", UI::Centre({0, 120}, {560, 50}), "Tap a star to rate us",
              {.size = 30, .color = {0.35f, 0.37f, 0.43f, 1}});
  // Centres run from -220 to 220 in steps of 110, so stars 96 wide leave gaps of 14.
  for (int i = 0; i < 5; ++i) {
    Image* star = UI::NewShape(s, "Star" + std::to_string(i + 1),
                               UI::Centre({-220.0f + 110.0f * static_cast<float>(i), 20}, {96, 96}),
                               {.shape = ShapeKind::Star, .color = UI::Palette::HouseGrey});
    auto* b = star->gameObject()->AddComponent<Button>();
    b->onClick.AddListener(this, [this, i] {
      if (prompt) prompt->PickStars(i + 1);
    });
    stars.emplace_back(b);
  }
  notNow = NewChoice(s, "NotNow", "Not now", {-135, -170}, kQuiet);
  notNow->onClick.AddListener(this, [this] {
    if (prompt) prompt->NotNow();
  });
  submit = NewChoice(s, "Submit", "Submit", {135, -170}, UI::Palette::ButtonGold);
  submit->onClick.AddListener(this, [this] {
    if (prompt) prompt->Submit();
  });
  starsScreen = s;

  GameObject* f = UI::NewRect(card, "Feedback", UI::Centre({0, 0}, {620, 540}));
  UI::NewText(f, "Title", UI::Centre({0, 170}, {560, 70}), "What could we do better?",
              {.size = 40, .color = UI::Palette::HouseInk, .bold = true});
  UI::NewText(f, "Body", UI::Centre({0, 40}, {540, 140}), "Tell us in a short note.\nWe read every one.",
              {.size = 32, .color = {0.3f, 0.32f, 0.38f, 1}});
  noThanks = NewChoice(f, "NoThanks", "No thanks", {-135, -170}, kQuiet);
  noThanks->onClick.AddListener(this, [this] {
    if (prompt) prompt->NoThanks();
  });
  sendFeedback = NewChoice(f, "SendFeedback", "Send feedback", {135, -170}, UI::Palette::ButtonGold);
  sendFeedback->onClick.AddListener(this, [this] {
    if (prompt) prompt->SendFeedback();
  });
  feedbackScreen = f;
  panel = p;
  // Only the child panel is switched off; the root carrying this component stays active for Update
  // to show the panel again.
  p->SetActive(false);
}

void LocalRatePromptView::Update() {
  const LocalRatePrompt::State st = prompt ? prompt->state() : LocalRatePrompt::State::Hidden;
  if (!panel) return;
  panel->SetActive(st != LocalRatePrompt::State::Hidden);
  // A missing prompt also reads as Hidden, so this return protects the uses of prompt below.
  if (st == LocalRatePrompt::State::Hidden) return;
  starsScreen->SetActive(st == LocalRatePrompt::State::Stars);
  feedbackScreen->SetActive(st == LocalRatePrompt::State::Feedback);
  title->text = prompt->title;
  for (size_t i = 0; i < stars.size(); ++i) {
    if (!stars[i]) continue;
    // A pick of 3 lights indexes 0, 1 and 2.
    const bool lit = static_cast<int>(i) < prompt->selectedStars();
    stars[i]->gameObject()->GetComponent<Image>()->color = lit ? UI::Palette::ButtonGold : UI::Palette::HouseGrey;
  }
  submit->interactable = prompt->selectedStars() > 0;
}
