/*
 * Plays the rate prompt by calling its methods directly, then checks its state, the "hasRate"
 * value in the store and the URLs the backend was asked to open. The fixture makes its own prompt
 * the current one, which the free ShowRatePrompt() and CloseRatePromptOnBack() act on. Stars come
 * first: a high rating leads to the store page, a low one to a feedback question. The last two
 * tests call ConfigureAds first and play the game's own prompt instead.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/ads_setup.h"
#include "platform/ui/graphic.h"
#include "sdk/local/local_rate_prompt.h"
#include "services/maze_constant.h"
#include "services/progress.h"
#include "testing/ads_fixture.h"

namespace {

using State = LocalRatePrompt::State;

class RatePromptTest : public AdsFixture {
 protected:
  RatePromptTest() {
    prompt.storeUrl = "https://store.example.com/apps/test";
    // The tests read the mark back under the literal "hasRate", so this key's name has to stay
    // equal to it.
    prompt.answeredKey = std::string(Progress::HasRate.name);
    prompt.feedbackUrl = "mailto:feedback@example.com";
    RatePrompt::SetCurrent(&prompt);
  }
  // Being a member of the derived class, it is destroyed before the AdsFixture part.
  LocalRatePrompt prompt;
};

// Only going on to the store page or sending feedback marks the prompt answered.
TEST_F(RatePromptTest, OnlyTheStoreAndFeedbackPathsWriteTheMark) {
  struct Case {
    const char* what;
    std::function<void(LocalRatePrompt&)> play;
    bool marked;
    // Compared as a whole list, so an empty one means that no URL at all may be opened.
    std::vector<std::string> opened;
  };
  const std::vector<Case> cases = {
      {"five stars",
       [](auto& p) {
         p.PickStars(5);
         p.Submit();
       },
       true,
       {"https://store.example.com/apps/test"}},
      {"four stars",
       [](auto& p) {
         p.PickStars(4);
         p.Submit();
       },
       true,
       {"https://store.example.com/apps/test"}},
      {"three stars, send",
       [](auto& p) {
         // Three falls on the feedback side: Submit only moves on to the question, and
         // SendFeedback then opens the mail link.
         p.PickStars(3);
         p.Submit();
         p.SendFeedback();
       },
       true,
       {"mailto:feedback@example.com"}},
      {"one star, no thanks",
       [](auto& p) {
         p.PickStars(1);
         p.Submit();
         p.NoThanks();
       },
       false,
       {}},
      {"not now",
       [](auto& p) {
         p.PickStars(5);
         p.NotNow();
       },
       false,
       {}},
      {"submit without a star",
       [](auto& p) {
         // If this Submit moved on to the feedback question, NotNow would do nothing there and the
         // loop's Hidden check would fail.
         p.Submit();
         p.NotNow();
       },
       false,
       {}},
      {"the back key on the stars",
       [](auto& p) {
         p.PickStars(5);
         EXPECT_TRUE(CloseRatePromptOnBack());
         EXPECT_FALSE(CloseRatePromptOnBack());  // nothing left to close
       },
       false,
       {}},
      {"the back key on the feedback question",
       [](auto& p) {
         p.PickStars(2);
         p.Submit();
         EXPECT_TRUE(CloseRatePromptOnBack());
       },
       false,
       {}},
      {"out-of-range stars",
       [](auto& p) {
         // Both picks must be ignored, not clamped: 6 taken as 5 would open the store, and 0 taken
         // as 1 would lead to the feedback question.
         p.PickStars(6);
         p.PickStars(0);
         p.Submit();
         p.NotNow();
       },
       false,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one store, and a mark left by "five stars" would keep the prompt from being
    // offered to the next case.
    store->SetInt("hasRate", 0);
    backend().openedUrls.clear();
    // Opening from hidden has to clear the stars: "submit without a star" follows a case that
    // picked five, and a leftover five would open the store.
    ShowRatePrompt();
    ASSERT_EQ(prompt.state(), State::Stars);
    c.play(prompt);
    EXPECT_EQ(prompt.state(), State::Hidden);
    EXPECT_EQ(store->GetInt("hasRate"), c.marked ? 1 : 0);
    EXPECT_EQ(backend().openedUrls, c.opened);
  }
}

TEST_F(RatePromptTest, LowRatingAsksTheFeedbackQuestion) {
  ShowRatePrompt();
  prompt.PickStars(2);
  EXPECT_EQ(prompt.selectedStars(), 2);
  prompt.Submit();
  EXPECT_EQ(prompt.state(), State::Feedback);
  prompt.NotNow();  // a control of the other screen does nothing here
  prompt.Submit();
  EXPECT_EQ(prompt.state(), State::Feedback);
  // Checks for the key itself, so even a written 0 would fail.
  EXPECT_FALSE(store->HasKey("hasRate"));
}

TEST_F(RatePromptTest, AnAnsweredPromptIsNotOfferedAgain) {
  ShowRatePrompt();
  prompt.PickStars(5);
  prompt.NotNow();
  ShowRatePrompt();  // declined for now: offered again
  EXPECT_TRUE(prompt.isShowing());
  prompt.PickStars(5);
  prompt.Submit();
  ShowRatePrompt();
  EXPECT_FALSE(prompt.isShowing());
  EXPECT_EQ(backend().openedUrls.size(), 1u);
}

TEST_F(RatePromptTest, ShowingAgainKeepsThePlayersChoice) {
  ShowRatePrompt();
  prompt.PickStars(3);
  // The prompt is still up here, so this call must not clear the stars as a fresh opening does.
  ShowRatePrompt();
  EXPECT_EQ(prompt.selectedStars(), 3);
}

TEST_F(RatePromptTest, ThePromptMayGoWhileOnScreen) {
  auto p = std::make_unique<LocalRatePrompt>();
  // Takes the place of the fixture's prompt, so current() is null once this one is destroyed.
  RatePrompt::SetCurrent(p.get());
  p->ShowRatePrompt();
  Frames(2);
  p.reset();
  EXPECT_EQ(RatePrompt::current(), nullptr);
  ShowRatePrompt();  // nobody to show: nothing happens
  Frames(2);
  EXPECT_EQ(FindObjectByName("LocalRatePrompt"), nullptr);
}

// The game's own prompt keeps its answered mark under the store's rate key.
TEST_F(RatePromptTest, TheGamesPromptReadsAndWritesTheRateKey) {
  std::string error;
  ASSERT_TRUE(ConfigureAds("off", error)) << error;
  LocalRatePrompt* game = ConfiguredRatePrompt();
  ASSERT_NE(game, nullptr);
  // Has to open the game's prompt, not the fixture's, because the picks below are made on it.
  ShowRatePrompt();
  game->PickStars(5);
  game->Submit();
  EXPECT_EQ(store->GetInt("hasRate"), 1);
  ShowRatePrompt();  // answered: not offered again
  EXPECT_FALSE(game->isShowing());
  ShutdownAds();
}

// The game names itself one way: the prompt's question, the page title and the desktop
// entry (both from the build's reading of the constant) say "Slide Maze".
TEST_F(RatePromptTest, TheGamesPromptAsksAboutTheGameByItsName) {
  EXPECT_EQ(MazeConstant::displayName, "Slide Maze");
  EXPECT_EQ(MazeConstant::displayName, MAZE_DISPLAY_NAME_OF_BUILD);
  EXPECT_EQ(MazeConstant::DisplayNameInCapitals(), "SLIDE MAZE");
  std::string error;
  ASSERT_TRUE(ConfigureAds("off", error)) << error;
  LocalRatePrompt* game = ConfiguredRatePrompt();
  ASSERT_NE(game, nullptr);
  ShowRatePrompt();
  Frames(1);
  GameObject* view = FindObjectByName("LocalRatePrompt");
  ASSERT_NE(view, nullptr);
  GameObject* title = view->FindChild("Prompt/Panel/Stars/Title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetComponent<Text>()->text, "Enjoying Slide Maze?");
  // Compares everything from "subject=" to the end, so the subject must come last in the URL;
  // without one, find gives npos and substr throws.
  EXPECT_EQ(game->feedbackUrl.substr(game->feedbackUrl.find("subject=")), "subject=Slide%20Maze");
  ShutdownAds();
}

}  // namespace
