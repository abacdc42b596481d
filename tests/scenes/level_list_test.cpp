// Finding one's way in the level lists, played through the real home scene headless: a
// locked level answers a press with a shake and a sound, the scroll position bar follows
// the list, and the button back to the current level shows while that level is out of
// view and brings it back; under reduced motion the current level rests and a locked one
// stays still.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "home/home_scene_manager.h"
#include "home/list_guides.h"
#include "home/ui_effects.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/rect_transform.h"
#include "services/progress.h"
#include "testing/scene_fixture.h"

namespace {

struct ModeCase {
  const char* name;
  int mode;
  const char* openButton;
  const char* layer;
};
constexpr ModeCase kModes[] = {{"classic", Progress::kClassic, "Bn_ClassicMode", "LayerClassic"},
                               {"dark", Progress::kDark, "Bn_DarkMode", "LayerDark"}};

class LevelListTest : public PlayingSceneTest {
 protected:
  HomeSceneManager* home() const { return HomeSceneManager::instance; }
  // Levels 1 .. cleared of `mode` cleared with 2 stars, the next open, the rest locked.
  void Cleared(int mode, int cleared) {
    for (int n = 1; n <= Progress::kLastLevel; ++n)
      Progress::SetLevel(mode, n, n <= cleared ? 2 : n == cleared + 1 ? Progress::kOpen : Progress::kLocked);
    Progress::Set(Progress::Install, 1);
    store->Commit();
  }
  // The home scene with the list of `m` open and settled.
  void OpenList(const ModeCase& m) {
    OpenHome();
    TapObject(FindObjectByName(m.openButton));
    engine->RunFrames(60);
  }
  ScrollRect* Scroll(int mode) const {
    return (mode == Progress::kClassic ? home()->classicModeScroll : home()->darkModeSr).get();
  }
  float ContentY(int mode) const { return Scroll(mode)->content->anchoredPosition.y; }
  // Puts the list's content `y` from its head, as a drag that came to rest there would.
  void ScrollListTo(int mode, float y) {
    Scroll(mode)->StopMovement();
    Scroll(mode)->content->anchoredPosition.y = y;
    engine->RunFrames(2);
  }
  BtnMazeSlot* Slot(int level) const {
    GameObject* o = FindObjectByName("Bn_Maze_" + std::to_string(level));
    return o ? o->GetComponent<BtnMazeSlot>() : nullptr;
  }
  GameObject* InLayer(const ModeCase& m, const std::string& path) const {
    return FindShown("Canvas/" + std::string(m.layer) + "/Panel/" + path);
  }
  void TapObject(GameObject* o) {
    ASSERT_NE(o, nullptr);
    ASSERT_TRUE(o->activeInHierarchy()) << o->name;
    backend().Tap(engine->frameCount + 1, o->GetComponent<RectTransform>()->position(), 7);
    engine->RunFrames(2);
  }
};

// [SECTION] A press on a locked level

TEST_F(LevelListTest, ALockedLevelShakesAndSaysSoAndAnOpenOneClicksAndEnters) {
  for (const ModeCase& m : kModes) {
    SCOPED_TRACE(m.name);
    Cleared(m.mode, 2);
    OpenList(m);
    BtnMazeSlot* locked = Slot(5);
    ASSERT_NE(locked, nullptr);
    RectTransform* rt = locked->gameObject()->GetComponent<RectTransform>();
    const float rest = rt->anchoredPosition.x;
    const std::string select(Progress::SelectMaze.name);
    const int selectBefore = store->GetInt(select, -7);

    AudioCapture audio;
    TapObject(locked->gameObject());
    EXPECT_EQ(audio.Count("locked"), 1);
    EXPECT_EQ(audio.Count("click"), 0);
    Shake* shake = locked->gameObject()->GetComponent<Shake>();
    ASSERT_NE(shake, nullptr);
    EXPECT_TRUE(shake->shaking());
    // It swings off its place, then settles exactly where it rested.
    float furthest = 0;
    for (int f = 0; f < 40; ++f) {
      engine->RunFrames(1);
      furthest = std::max(furthest, std::fabs(rt->anchoredPosition.x - rest));
    }
    EXPECT_GT(furthest, 4);
    EXPECT_FALSE(shake->shaking());
    EXPECT_EQ(rt->anchoredPosition.x, rest);
    // Nothing was entered nor written.
    EXPECT_EQ(SceneManager::activeSceneName(), "HomeScene");
    EXPECT_EQ(store->GetInt(select, -7), selectBefore);

    // Two presses in a row: the second starts over from the rest place, not from the swing.
    TapObject(locked->gameObject());
    engine->RunFrames(5);
    TapObject(locked->gameObject());
    engine->RunFrames(40);
    EXPECT_EQ(rt->anchoredPosition.x, rest);
    EXPECT_EQ(audio.Count("locked"), 3);

    // With sound off the shake still answers, silently.
    store->SetString(std::string(Progress::Sfx.name), "False");
    audio.Clear();
    TapObject(locked->gameObject());
    EXPECT_TRUE(shake->shaking());
    EXPECT_EQ(audio.plays().size(), 0u);
    store->SetString(std::string(Progress::Sfx.name), "True");

    // The open level clicks once and enters.
    audio.Clear();
    TapObject(Slot(3)->gameObject());
    EXPECT_EQ(audio.Count("click"), 1);
    EXPECT_EQ(audio.Count("locked"), 0);
    EXPECT_EQ(SceneManager::activeSceneName(), "GameScene");
    EXPECT_EQ(Progress::Get(Progress::SelectMaze), 3);
  }
}

// A locked button shaking when its row is reused for other levels comes back to rest at
// once: the reused button is not left off its place.
TEST_F(LevelListTest, AShakingButtonReusedForOtherLevelsRestsAtOnce) {
  Cleared(Progress::kClassic, 2);
  OpenList(kModes[0]);
  BtnMazeSlot* locked = Slot(5);
  RectTransform* rt = locked->gameObject()->GetComponent<RectTransform>();
  const float rest = rt->anchoredPosition.x;
  TapObject(locked->gameObject());
  engine->RunFrames(3);
  ASSERT_NE(rt->anchoredPosition.x, rest);
  ScrollListTo(Progress::kClassic, 14000);  // its row now shows levels far on
  EXPECT_NE(locked->levelId, 5);
  EXPECT_FALSE(locked->gameObject()->GetComponent<Shake>()->shaking());
  EXPECT_EQ(rt->anchoredPosition.x, rest);
}

// [SECTION] The scroll position bar

TEST(ListScrollBarSpan, TheThumbSpansThePartInViewAndStaysOnTheTrack) {
  const struct {
    const char* name;
    float content, shown, scrolled, track;
    float top, length;
  } cases[] = {
      {"at the head", 1000, 250, 0, 200, 0, 50},
      {"half way", 1000, 250, 375, 200, 75, 50},
      {"at the end", 1000, 250, 750, 200, 150, 50},
      {"pulled past the head", 1000, 250, -90, 200, 0, 50},
      {"pulled past the end", 1000, 250, 900, 200, 150, 50},
      // 200 rows in a view of seven: the thumb keeps its least length and reaches the end.
      {"long list, head", 28040, 1000, 0, 980, 0, 40},
      {"long list, end", 28040, 1000, 27040, 980, 940, 40},
      {"all in view", 500, 800, 0, 300, 0, 300},
      {"no content", 0, 800, 0, 300, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ListScrollBar::Span s = ListScrollBar::SpanFor(c.content, c.shown, c.scrolled, c.track, 40);
    EXPECT_NEAR(s.top, c.top, 0.01f);
    EXPECT_NEAR(s.length, c.length, 0.01f);
  }
}

TEST_F(LevelListTest, TheScrollBarFollowsTheListFromHeadToEnd) {
  for (const ModeCase& m : kModes) {
    SCOPED_TRACE(m.name);
    Cleared(m.mode, 0);
    OpenList(m);
    GameObject* track = InLayer(m, "ScrollBar");
    ASSERT_NE(track, nullptr);
    GameObject* thumb = InLayer(m, "ScrollBar/Thumb");
    ASSERT_NE(thumb, nullptr);
    auto box = [](GameObject* o) {
      Vec2 w[4];
      o->GetComponent<RectTransform>()->GetWorldCorners(w);
      return std::pair{w[0].y, w[2].y};  // bottom, top in pixels
    };
    const auto [trackBottom, trackTop] = box(track);
    // At the head the thumb starts at the track's top; it moves down as the list does.
    ScrollListTo(m.mode, 0);
    const auto head = box(thumb);
    EXPECT_NEAR(head.second, trackTop, 1);
    ScrollListTo(m.mode, 10000);
    const auto middle = box(thumb);
    EXPECT_LT(middle.second, head.second - 50);
    EXPECT_NEAR(middle.second - middle.first, head.second - head.first, 0.5f);  // same length
    // At the end its foot is the track's foot.
    const float end = Scroll(m.mode)->content->size().y - Scroll(m.mode)->viewRect()->size().y;
    ScrollListTo(m.mode, end);
    EXPECT_NEAR(box(thumb).first, trackBottom, 1);
    // It lies in the list's right margin, clear of the fifth button of a row.
    Vec2 b[4], t[4];
    ASSERT_NE(Slot(1000), nullptr);
    Slot(1000)->gameObject()->GetComponent<RectTransform>()->GetWorldCorners(b);
    track->GetComponent<RectTransform>()->GetWorldCorners(t);
    EXPECT_GT(t[0].x, b[2].x);
  }
}

// [SECTION] Back to the current level

TEST_F(LevelListTest, TheButtonBackToTheCurrentLevelShowsWhileItIsOutOfViewAndBringsItBack) {
  for (const ModeCase& m : kModes) {
    SCOPED_TRACE(m.name);
    Cleared(m.mode, 36);  // level 37 is the current one
    OpenList(m);
    ASSERT_EQ(home()->CurrentLevel(m.mode), 37);
    // Opened on the current level: nothing to go back to.
    EXPECT_EQ(InLayer(m, "Bn_CurrentLevel"), nullptr);
    const float atCurrent = ContentY(m.mode);
    EXPECT_EQ(atCurrent, HomeSceneManager::ContentYFor(37));

    struct Away {
      const char* name;
      float y;
      bool up;  // the level lies above the view
    };
    for (const Away away : {Away{"at the head", 0, false}, Away{"far on", 20000, true}}) {
      SCOPED_TRACE(away.name);
      ScrollListTo(m.mode, away.y);
      GameObject* jump = InLayer(m, "Bn_CurrentLevel");
      ASSERT_NE(jump, nullptr);
      EXPECT_EQ(jump->FindChild("Caption")->GetComponent<Text>()->text, "LEVEL 37");
      EXPECT_EQ(jump->FindChild("Up")->activeSelf(), away.up);
      EXPECT_EQ(jump->FindChild("Down")->activeSelf(), !away.up);
      if (away.up) {
        // A fling further on, still under way when the button is pressed: it is stopped,
        // and the list stays where the button puts it.
        Vec2 w[4];
        Scroll(m.mode)->gameObject()->GetComponent<RectTransform>()->GetWorldCorners(w);
        const Vec2 mid = (w[0] + w[2]) * 0.5f;
        const long long end = backend().Swipe(engine->frameCount + 1, mid, mid + Vec2{0, 300}, 3);
        engine->RunFrames(static_cast<int>(end - engine->frameCount) + 1);
        ASSERT_GT(Scroll(m.mode)->velocity().y, 100);
        jump = InLayer(m, "Bn_CurrentLevel");
        ASSERT_NE(jump, nullptr);
      }
      AudioCapture audio;
      TapObject(jump);
      EXPECT_EQ(audio.Count("click"), 1);
      EXPECT_EQ(ContentY(m.mode), HomeSceneManager::ContentYFor(37));
      engine->RunFrames(30);
      EXPECT_EQ(ContentY(m.mode), HomeSceneManager::ContentYFor(37));
      ASSERT_NE(Slot(37), nullptr);
      EXPECT_TRUE(Slot(37)->gameObject()->activeInHierarchy());
      EXPECT_EQ(InLayer(m, "Bn_CurrentLevel"), nullptr);
    }
  }
}

TEST_F(LevelListTest, WithEveryLevelClearedThereIsNoCurrentLevelToGoBackTo) {
  for (const ModeCase& m : kModes) {
    SCOPED_TRACE(m.name);
    Cleared(m.mode, Progress::kLastLevel);
    OpenList(m);
    ASSERT_EQ(home()->CurrentLevel(m.mode), Progress::kLastLevel + 1);
    for (float y : {0.0f, 14000.0f}) {
      ScrollListTo(m.mode, y);
      EXPECT_EQ(InLayer(m, "Bn_CurrentLevel"), nullptr) << y;
    }
    const float before = ContentY(m.mode);
    home()->ScrollToCurrentLevel(m.mode);
    EXPECT_EQ(ContentY(m.mode), before);
  }
}

// [SECTION] Reduced motion

// With reduced motion, in the real lists: the current level's button rests at its size
// instead of pulsing, and a press on a locked level is answered by its sound alone, the
// button never leaving its place. Turned off again, the pulse comes back at once.
TEST_F(LevelListTest, UnderReducedMotionTheCurrentLevelRestsAndALockedOneStaysStill) {
  for (const ModeCase& m : kModes) {
    SCOPED_TRACE(m.name);
    Cleared(m.mode, 2);  // level 3 is the current one, 5 is locked
    // The player's setting, as the options switch puts it in effect (a run's first scene
    // puts the stored one in effect).
    Progress::Set(Progress::ReducedMotion, true);
    Motion::SetReduced(true);
    OpenList(m);
    ASSERT_TRUE(Motion::reduced());
    Transform& current = Slot(3)->gameObject()->transform();
    RectTransform* locked = Slot(5)->gameObject()->GetComponent<RectTransform>();
    const float rest = locked->anchoredPosition.x;
    AudioCapture audio;
    TapObject(locked->gameObject());
    EXPECT_EQ(audio.Count("locked"), 1);
    for (int f = 0; f < 40; ++f) {
      engine->RunFrames(1);
      ASSERT_EQ(current.localScale.x, 1.0f) << "frame " << f;
      ASSERT_EQ(locked->anchoredPosition.x, rest) << "frame " << f;
    }

    Progress::Set(Progress::ReducedMotion, false);
    Motion::SetReduced(false);  // as the options switch does
    float largest = 1;
    for (int f = 0; f < 40; ++f) {
      engine->RunFrames(1);
      largest = std::max(largest, current.localScale.x);
    }
    EXPECT_GT(largest, 1.05f);
    TapObject(locked->gameObject());
    float furthest = 0;
    for (int f = 0; f < 20; ++f) {
      engine->RunFrames(1);
      furthest = std::max(furthest, std::fabs(locked->anchoredPosition.x - rest));
    }
    EXPECT_GT(furthest, 4);
  }
}

}  // namespace
