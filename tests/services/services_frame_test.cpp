// The game-services panels drawn in software, as a player sees them over the game.
// With MAZE_SHOT_DIR set, each frame is also written there as a PNG.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>

#include "app/game_services_setup.h"
#include "platform/sdl/offscreen.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_builder.h"
#include "services/achievements.h"
#include "testing/pixel_diff.h"
#include "testing/services_fixture.h"
#include "testing/text_fit.h"

namespace {

class ServicesFrame : public ServicesFixture {
 protected:
  ServicesFrame() : off(540, 960) {
    // Something under the panels: a light game canvas.
    GameObject* canvas = UI::NewCanvas("Game");
    UI::NewShape(canvas, "Backdrop", UI::Centre({0, 0}, {720, 1280}), {.color = {0.85f, 0.9f, 0.95f, 1}});
  }
  void Shoot(const std::string& name) {
    Frames(2);
    off.RenderFrame();
    if (const char* d = std::getenv("MAZE_SHOT_DIR")) {
      std::string why;
      EXPECT_TRUE(off.SavePNG(std::string(d) + "/" + name + ".png", why)) << why;
    }
  }
  // How many pixels of a row band (top-left origin) hold `c`.
  int Count(Color c, int tolerance = 6) const {
    const RGBA8 want = ToRGBA8(c);
    int n = 0;
    for (int y = 0; y < off.height(); y += 2)
      for (int x = 0; x < off.width(); x += 2) {
        const RGBA8 p = off.Pixel(x, y);
        n += std::abs(p.r - want.r) <= tolerance && std::abs(p.g - want.g) <= tolerance &&
             std::abs(p.b - want.b) <= tolerance;
      }
    return n;
  }
  OffscreenRenderer off;
};

TEST_F(ServicesFrame, PanelAndScreensShowOverTheGame) {
  ASSERT_TRUE(off.ok()) << off.error();
  std::vector<std::shared_ptr<LocalGameServices>> others;
  for (const char* name : {"Bob", "Carol", "Dana"}) {
    auto s = Device(name);
    DefineGameCatalogue(*s);
    s->Authenticate({});
    s->SubmitSignIn(name);
    Frames(1);
    s->ReportScore(static_cast<int64_t>(name[0]) * 700, "mazegame.leaderboard.time_mode", {});
    s->ReportScore(name[0] - 40, "mazegame.leaderboard.max_level", {});
    others.push_back(s);
  }
  auto s = Device("me");
  DefineGameCatalogue(*s);
  Activate(*s);
  s->Authenticate({});
  Shoot("services-sign-in");
  EXPECT_GT(Count({0.98f, 0.76f, 0.22f, 1}), 500) << "the gold sign-in button";
  ASSERT_TRUE(s->SubmitSignIn("Alice"));
  Frames(1);
  for (int i = 0; i < 3; ++i)
    s->ReportProgress("mazegame.achievement.stage_clear_" + std::to_string(10 * (i + 1)), 100, {});
  s->ReportScore(59000, "mazegame.leaderboard.time_mode", {});
  s->ReportScore(37, "mazegame.leaderboard.max_level", {});
  s->ShowAchievementsUI();
  Shoot("services-achievements");
  EXPECT_GT(Count({1.0f, 0.93f, 0.7f, 1}), 2000) << "three unlocked rows";
  s->CloseScreen();
  s->ShowLeaderboardUI();
  Shoot("services-leaderboards");
  EXPECT_GT(Count({1.0f, 0.93f, 0.7f, 1}), 500) << "the player's own rows";
  s->CloseScreen();
  Frames(2);
  off.RenderFrame();
  EXPECT_EQ(Count({1.0f, 0.93f, 0.7f, 1}), 0) << "closed";
}

// Every leaderboard row, one-digit or long, keeps its score as far inside the row's right
// end as its rank sits inside the left: nothing of a row's text runs into its rounded end.
TEST_F(ServicesFrame, LeaderboardRowsKeepTheirTextInsideBothEnds) {
  ASSERT_TRUE(off.ok()) << off.error();
  const struct {
    const char* name;
    int64_t time, level;
  } players[] = {{"Bob", 1000000, 1000}, {"Carol", 61000, 7}, {"DanaWithAVeryLongName12", 5000, 45}};
  std::vector<std::shared_ptr<LocalGameServices>> others;
  for (const auto& p : players) {
    auto o = Device(p.name);
    DefineGameCatalogue(*o);
    o->Authenticate({});
    o->SubmitSignIn(p.name);
    Frames(1);
    o->ReportScore(p.time, "mazegame.leaderboard.time_mode", {});
    o->ReportScore(p.level, "mazegame.leaderboard.max_level", {});
    others.push_back(o);
  }
  auto s = Device("me");
  DefineGameCatalogue(*s);
  Activate(*s);
  s->Authenticate({});
  Frames(1);
  ASSERT_TRUE(s->SubmitSignIn("Alice"));
  Frames(1);
  s->ReportScore(1, "mazegame.leaderboard.max_level", {});
  s->ShowLeaderboardUI();
  Shoot("services-leaderboard-rows");

  const float k = off.width() / 720.0f;  // pixels per reference unit
  int rows = 0;
  for (Image* image : FindObjectsOfType<Image>()) {
    GameObject* row = image->gameObject();
    if ((row->name != "Row" && row->name != "OwnRow") || !row->activeInHierarchy()) continue;
    SCOPED_TRACE(row->name + " " + row->GetChild(1)->GetComponent<Text>()->text);
    ++rows;
    Vec2 w[4];
    row->GetComponent<RectTransform>()->GetWorldCorners(w);
    const int x0 = static_cast<int>(std::lround(w[0].x)), x1 = static_cast<int>(std::lround(w[2].x));
    // Ink: the dark text on the light row, in the row's middle band (top-left origin).
    int left = x1, right = x0;
    for (int y = off.height() - static_cast<int>(w[2].y) + 4; y < off.height() - static_cast<int>(w[0].y) - 4; ++y)
      for (int x = x0; x < x1; ++x) {
        const RGBA8 p = off.Pixel(x, y);
        if (p.r < 110 && p.g < 110 && p.b < 110) left = std::min(left, x), right = std::max(right, x);
      }
    ASSERT_LT(left, right) << "no text drawn";
    const float scoreGap = (x1 - 1 - right) / k, rankGap = (left - x0) / k;  // reference units
    EXPECT_GE(scoreGap, 18) << "the score runs into the row's end";
    EXPECT_LE(scoreGap, 24);
    EXPECT_GE(rankGap, 18);
  }
  EXPECT_EQ(rows, 7);  // three players on both boards, the player on one
}

// The achievements screen at the three window shapes: every row's words fit their boxes in
// every face, each locked row's bar is filled as far as its progress (an unlocked row has
// none), and the list scrolls down to its last row, which then shows whole in the list.
TEST_F(ServicesFrame, AchievementsShowTheirProgressOnBarsAtEveryShape) {
  auto s = Device("me");
  DefineGameCatalogue(*s);
  Activate(*s);
  s->Authenticate({});
  Frames(1);
  ASSERT_TRUE(s->SubmitSignIn("Alice"));
  Frames(1);
  // How far each is; unnamed ones have not started.
  const std::map<std::string_view, double> reported = {
      {GPGSIds::stageClearAchievements[0], 100}, {GPGSIds::stageClearAchievements[1], 50},
      {GPGSIds::achievement_dark_clear_10, 30},  {GPGSIds::achievement_time_clear_31, 32},
      {GPGSIds::achievement_perfect_50, 96},
  };
  for (const auto& [id, p] : reported) s->ReportProgress(std::string(id), p, {});
  const std::vector<TextFace> faces = TextFaces();

  for (Vec2 size : {Vec2{540, 960}, Vec2{1280, 720}, Vec2{768, 1024}}) {
    const std::string shape = std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y));
    SCOPED_TRACE(shape);
    backend().SetScreenSize(size);
    OffscreenRenderer shot(static_cast<int>(size.x), static_cast<int>(size.y));
    ASSERT_TRUE(shot.ok()) << shot.error();
    s->ShowAchievementsUI();
    Frames(2);
    const auto views = FindObjectsOfType<LocalGameServicesView>();
    ASSERT_EQ(views.size(), 1u);
    LocalGameServicesView* view = views.front();
    EXPECT_EQ(view->achievementSummary->text, "1 of 11 unlocked");
    ScrollRect* scroll = view->achievementList->parent()->GetComponent<ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    Vec2 v[4];
    UI::Rect(scroll->gameObject())->GetWorldCorners(v);
    // A finger drawn up over the rows scrolls the list.
    const Vec2 from = (v[0] + v[2]) * 0.5f, to = from + Vec2{0, (v[2].y - v[0].y) * 0.3f};
    const long long f = engine->frameCount;
    backend().AddTouch(f + 1, 0, TouchPhase::Began, from);
    for (int i = 1; i <= 4; ++i) backend().AddTouch(f + 1 + i, 0, TouchPhase::Moved, from + (to - from) * (i / 4.0f));
    backend().AddTouch(f + 6, 0, TouchPhase::Ended, to);
    Frames(8);
    EXPECT_LT(scroll->verticalNormalizedPosition(), 0.9f) << "dragged down the list";
    int measured = 0;
    for (const float at : {1.0f, 0.0f}) {  // the top of the list, then its bottom
      scroll->SetVerticalNormalizedPosition(at);
      Frames(2);
      shot.RenderFrame();
      if (const char* d = std::getenv("MAZE_SHOT_DIR")) {
        std::string why;
        EXPECT_TRUE(
            shot.SavePNG(std::string(d) + "/services-achievements-" + shape + (at > 0 ? "" : "-end") + ".png", why))
            << why;
      }
      for (const TextFace& face : faces) ExpectTextsFit(shot.lastList(), shape, face);
      // Each bar in view: its fill (the teal) runs across the share of the track its
      // progress is, along the bar's middle line.
      for (size_t i = 0; i < Achievements::kAll.size(); ++i) {
        GameObject* row = view->achievementList->GetChild(static_cast<int>(i));
        const auto it = reported.find(Achievements::kAll[i].id);
        const double p = it == reported.end() ? 0 : it->second;
        GameObject* bar = row->FindChild("Bar");
        if (p >= 100) {
          EXPECT_EQ(bar, nullptr) << "an unlocked row has no bar";
          continue;
        }
        ASSERT_NE(bar, nullptr) << i;
        Vec2 b[4];
        UI::Rect(bar)->GetWorldCorners(b);
        if (b[0].y < v[0].y || b[2].y > v[2].y) continue;  // scrolled out of the list
        ++measured;
        const int y = shot.height() - static_cast<int>(std::lround((b[0].y + b[2].y) / 2));
        int teal = 0;
        for (int x = static_cast<int>(std::ceil(b[0].x)); x < static_cast<int>(b[2].x); ++x)
          teal += PixelDiff(shot.Pixel(x, y), UI::Palette::HouseTeal) <= 12;
        const float w = b[2].x - b[0].x;
        EXPECT_NEAR(teal, w * p / 100.0, 3 + w * 0.03) << Achievements::kAll[i].title << " at " << at;
      }
    }
    EXPECT_GE(measured, 10) << "every locked row's bar was seen";
    GameObject* last = view->achievementList->GetChild(view->achievementList->childCount() - 1);
    Vec2 l[4];
    UI::Rect(last)->GetWorldCorners(l);
    EXPECT_GE(l[0].y, v[0].y - 0.5f) << "the last row shows whole at the bottom";
    EXPECT_LE(l[2].y, v[2].y + 0.5f);
    EXPECT_EQ(last->FindChild("Title")->GetComponent<Text>()->text, "Perfectionist");
    EXPECT_EQ(last->FindChild("State")->GetComponent<Text>()->text, "48 of 50");
    s->CloseScreen();
    Frames(1);
  }
}

}  // namespace
