// The maze-server platform's panel and screens drawn in software over a game, at the
// window shapes the layout tests use. With MAZE_SHOT_DIR set, each frame is also written
// there as a PNG.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/sdl/offscreen.h"
#include "platform/ui/ui_builder.h"
#include "testing/remote_panel_fixture.h"

namespace {

// Whether `o`'s rectangle lies inside a window of `size` pixels.
void ExpectInside(GameObject* o, Vec2 size) {
  ASSERT_NE(o, nullptr);
  Vec2 w[4];
  UI::Rect(o)->GetWorldCorners(w);
  EXPECT_GE(w[0].x, -0.5f) << o->name;
  EXPECT_GE(w[0].y, -0.5f) << o->name;
  EXPECT_LE(w[2].x, size.x + 0.5f) << o->name;
  EXPECT_LE(w[2].y, size.y + 0.5f) << o->name;
}

// How many pixels of `off` hold `c` (every second one of every second row).
int Count(const OffscreenRenderer& off, Color c, int tolerance = 6) {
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

class RemoteFrames : public RemotePanelTest {
 protected:
  RemoteFrames() {
    // Something under the panels: a light game canvas.
    GameObject* canvas = UI::NewCanvas("Game");
    UI::NewShape(canvas, "Backdrop", UI::Fill(), {.color = {0.85f, 0.9f, 0.95f, 1}});
  }
  void Shoot(OffscreenRenderer& off, const std::string& name) {
    Frames(2);
    off.RenderFrame();
    if (const char* d = std::getenv("MAZE_SHOT_DIR")) {
      std::string why;
      EXPECT_TRUE(off.SavePNG(std::string(d) + "/" + name + ".png", why)) << why;
    }
  }
};

// The panel with a refusal and a typed password, and both screens with the server's rows:
// every part in view at each shape, the gold "Sign in" and the player's own rows drawn.
TEST_F(RemoteFrames, PanelAndScreensStayInViewAtEveryShape) {
  for (int i = 1; i <= 9; ++i) {
    const std::string token = MakeAccount("Player " + std::to_string(i), "correct horse");
    ASSERT_TRUE(Post(token, "/v1/leaderboards/mazegame.leaderboard.time_mode/scores", {{"score", 7000 * i}}));
    ASSERT_TRUE(Post(token, "/v1/leaderboards/mazegame.leaderboard.max_level/scores", {{"score", 3 * i}}));
    if (i <= 3) ASSERT_TRUE(Post(token, "/v1/achievements/mazegame.achievement.stage_clear_10", {{"progress", 100}}));
  }
  ASSERT_FALSE(MakeAccount("Alice", "correct horse").empty());
  auto s = Device("me");
  s->Authenticate({});
  Frames(2);
  RemoteGameServicesView* v = View();
  ASSERT_NE(v, nullptr);
  TypeInto(v->nameField.get(), "Alice");
  TypeInto(v->passwordField.get(), "not it at all");
  TapOn(v->signInButton.get());
  ASSERT_TRUE(FramesUntil([&] { return !s->submitting(); }));

  for (Vec2 size : {Vec2{540, 960}, Vec2{1280, 720}, Vec2{768, 1024}}) {
    const std::string shape = std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y));
    SCOPED_TRACE(shape);
    backend().SetScreenSize(size);
    OffscreenRenderer off(static_cast<int>(size.x), static_cast<int>(size.y));
    ASSERT_TRUE(off.ok()) << off.error();
    Shoot(off, "remote-sign-in-" + shape);
    EXPECT_EQ(v->signInError->text, "Wrong name or password");
    EXPECT_GT(Count(off, UI::Palette::ButtonGold), 300) << "the gold Sign in";
    for (const Component* c :
         {static_cast<const Component*>(v->nameField.get()), static_cast<const Component*>(v->passwordField.get()),
          static_cast<const Component*>(v->signInButton.get()), static_cast<const Component*>(v->createButton.get()),
          static_cast<const Component*>(v->cancelButton.get())})
      ExpectInside(c->gameObject(), size);
    ExpectInside(v->cancelButton->gameObject()->parent(), size);
  }

  v->passwordField->SetText("");
  TypeInto(v->passwordField.get(), "correct horse");
  TapOn(v->signInButton.get());
  ASSERT_TRUE(FramesUntil([&] { return s->IsAuthenticated(); }));
  s->ReportScore(59000, "mazegame.leaderboard.time_mode", {});
  s->ReportScore(37, "mazegame.leaderboard.max_level", {});
  for (int i = 0; i < 2; ++i)
    s->ReportProgress("mazegame.achievement.stage_clear_" + std::to_string(10 * (i + 1)), 100, {});
  s->ReportProgress("mazegame.achievement.stage_clear_30", 60, {});
  ASSERT_TRUE(FramesUntil([&] { return s->pending() == 0; }));

  for (Vec2 size : {Vec2{540, 960}, Vec2{1280, 720}, Vec2{768, 1024}}) {
    const std::string shape = std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y));
    SCOPED_TRACE(shape);
    backend().SetScreenSize(size);
    OffscreenRenderer off(static_cast<int>(size.x), static_cast<int>(size.y));
    s->ShowLeaderboardUI();
    ASSERT_TRUE(FramesUntil([&] { return s->pending() == 0; }));
    Shoot(off, "remote-leaderboards-" + shape);
    EXPECT_GT(Count(off, {1.0f, 0.93f, 0.7f, 1}), 200) << "the player's own rows";
    ExpectInside(v->closeLeaderboards->gameObject(), size);
    ExpectInside(v->closeLeaderboards->gameObject()->parent(), size);
    s->CloseScreen();
    s->ShowAchievementsUI();
    ASSERT_TRUE(FramesUntil([&] { return s->pending() == 0; }));
    Shoot(off, "remote-achievements-" + shape);
    EXPECT_EQ(v->achievementSummary->text, "2 of 11 unlocked");
    ExpectInside(v->closeAchievements->gameObject(), size);
    s->CloseScreen();
  }
}

}  // namespace
