// The game-services panels drawn in software, as a player sees them over the game.
// With MAZE_SHOT_DIR set, each frame is also written there as a PNG.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/sdl/offscreen.h"
#include "platform/ui/ui_builder.h"
#include "services/game_services_setup.h"
#include "services/services_fixture.h"

namespace {

class ServicesFrame : public ServicesFixture {
 protected:
  ServicesFrame() : off(540, 960) {
    // Something under the panels: a light game canvas.
    GameObject* canvas = UI::NewCanvas("Game");
    UI::NewImage("Backdrop", canvas, ShapeKind::Rect, {0.85f, 0.9f, 0.95f, 1}, {0, 0}, {720, 1280});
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
  for (int i = 0; i < 3; ++i) s->ReportProgress("mazegame.achievement.stage_clear_" + std::to_string(10 * (i + 1)), 100, {});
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

}  // namespace
