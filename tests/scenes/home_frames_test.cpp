// The home screen and both level lists drawn in software at the phone sizes players
// meet, checked where it matters: the level buttons' faces take their tints inside the
// list on every size. With MAZE_FRAMES_DIR set, every frame is also written there as PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "home/cloud_save_buttons.h"
#include "home/home_scene_manager.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/sdl_fonts.h"
#include "services/progress.h"
#include "testing/pixel_diff.h"
#include "testing/scene_fixture.h"
#include "testing/text_fit.h"

namespace {

class HomeFrames : public PlayingSceneTest {
 protected:
  HomeSceneManager* home() const { return HomeSceneManager::instance; }
  // Where the frames go as PNG files; empty: they are only checked.
  static std::string FramesDir() {
    const char* dir = std::getenv("MAZE_FRAMES_DIR");
    return dir != nullptr ? dir : "";
  }
  // Draws the frame; writes it as `name`.png when asked to.
  void Render(OffscreenRenderer& off, const std::string& name) {
    off.RenderFrame();
    if (!FramesDir().empty()) {
      std::string why;
      EXPECT_TRUE(off.SavePNG(FramesDir() + "/" + name + ".png", why)) << why;
    }
  }
  // A point on a level button's face clear of its number, stars and lock, in pixels
  // from the top-left.
  std::pair<int, int> FacePoint(int level, int height) const {
    GameObject* o = FindObjectByName("Bn_Maze_" + std::to_string(level));
    EXPECT_NE(o, nullptr) << level;
    if (o == nullptr) return {0, 0};
    Vec2 w[4];
    o->GetComponent<RectTransform>()->GetWorldCorners(w);
    const float x = w[0].x + (w[2].x - w[0].x) * 0.1f, y = (w[0].y + w[2].y) * 0.5f;
    return {static_cast<int>(x), height - 1 - static_cast<int>(y)};
  }
};

TEST_F(HomeFrames, TheListsShowTheirTintsOnEveryPhoneSize) {
  struct Size {
    const char* name;
    int w, h;
  };
  // A plain phone, a tall one and a short wide one.
  const Size sizes[] = {{"720x1280", 720, 1280}, {"1080x2340", 1080, 2340}, {"768x1024", 768, 1024}};
  for (bool progressed : {false, true}) {
    // A progressed player: classic levels 1 to 36 cleared with 1 to 3 stars, 37 open;
    // dark levels 1 to 5 cleared.
    if (progressed) {
      for (int n = 1; n <= 36; ++n) Progress::SetLevel(Progress::kClassic, n, 1 + (n * 7) % 3);
      Progress::SetLevel(Progress::kClassic, 37, Progress::kOpen);
      for (int n = 1; n <= 5; ++n) Progress::SetLevel(Progress::kDark, n, 3 - n % 2);
      Progress::SetLevel(Progress::kDark, 6, Progress::kOpen);
      Progress::Set(Progress::TimeModeBest, 47.2f);
    }
    const int current = progressed ? 37 : 1;
    const bool saving = !FramesDir().empty();
    for (const Size& s : sizes) {
      // Unless the frames are wanted, a first start is checked on the plain phone only.
      if (!saving && !progressed && &s != &sizes[0]) continue;
      const std::string tag = std::string(progressed ? "progressed" : "first") + "_" + s.name;
      SCOPED_TRACE(tag);
      backend().SetScreenSize({static_cast<float>(s.w), static_cast<float>(s.h)});
      OffscreenRenderer off(s.w, s.h);
      ASSERT_TRUE(off.ok()) << off.error();
      ASSERT_TRUE(engine->LoadSceneNow("HomeScene"));
      engine->RunFrames(40);
      if (saving) Render(off, "home_" + tag);

      home()->ShowClassicLevelPopup();
      engine->RunFrames(40);  // the list settles where it can show
      Render(off, "classic_" + tag);
      BtnMazeSlot* cur = FindObjectByName("Bn_Maze_" + std::to_string(current))->GetComponent<BtnMazeSlot>();
      auto [ox, oy] = FacePoint(current, s.h);
      EXPECT_LE(PixelDiff(off.Pixel(ox, oy), cur->_bnColors[1]), 40) << "open face at " << ox << "," << oy;
      auto [lx, ly] = FacePoint(current + 4, s.h);  // the same column, a row further on: locked
      EXPECT_LE(PixelDiff(off.Pixel(lx, ly), cur->_bnColors[0]), 40) << "locked face at " << lx << "," << ly;
      // The fifth button of the row lies wholly on the screen.
      Vec2 w[4];
      FindObjectByName("Bn_Maze_" + std::to_string(((current - 1) / 5) * 5 + 5))
          ->GetComponent<RectTransform>()
          ->GetWorldCorners(w);
      EXPECT_GE(w[0].x, 0);
      EXPECT_LE(w[2].x, s.w);

      if (!saving) continue;
      ASSERT_TRUE(engine->LoadSceneNow("HomeScene"));
      engine->RunFrames(40);
      home()->ShowDarkLevelPopup();
      engine->RunFrames(40);
      Render(off, "dark_" + tag);
    }
  }
}

// A finished player: every level of both series at three stars and the slowest best
// time the clock shows in two digits. Every text of the home screen and of both lists
// must then still fit its box, or it wraps onto a second line, spills or is cut.
TEST_F(HomeFrames, TextsFitTheirBoxesAtTheLargestFigures) {
  const std::vector<TextFace> faces = TextFaces();
  if (faces.empty()) GTEST_SKIP() << "no font to measure with";
  for (int n = Progress::kFirstLevel; n <= Progress::kLastLevel; ++n) {
    Progress::SetLevel(Progress::kClassic, n, 3);
    Progress::SetLevel(Progress::kDark, n, 3);
  }
  Progress::Set(Progress::TimeModeBest, 59 * 60 + 59.5f);
  Progress::Set(Progress::Install, 1);  // not a first start, which would lock them all again
  struct Size {
    int w, h;
  };
  // Upright phones (in a browser too) and landscape windows and phones.
  for (const Size s : {Size{720, 1280}, Size{412, 915}, Size{390, 844}, Size{360, 640}, Size{1280, 720}, Size{915, 412},
                       Size{844, 390}}) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    backend().SetScreenSize({static_cast<float>(s.w), static_cast<float>(s.h)});
    OffscreenRenderer off(s.w, s.h);
    ASSERT_TRUE(off.ok()) << off.error();
    std::vector<std::string> seen;
    auto check = [&](const char* where) {
      off.RenderFrame();
      for (const TextFace& face : faces) {
        const std::vector<std::string> texts = ExpectTextsFit(off.lastList(), where, face);
        seen.insert(seen.end(), texts.begin(), texts.end());
      }
    };
    ASSERT_TRUE(engine->LoadSceneNow("HomeScene"));
    engine->RunFrames(40);
    check("home");
    home()->ShowClassicLevelPopup();
    engine->RunFrames(40);
    check("classic list");
    ASSERT_TRUE(engine->LoadSceneNow("HomeScene"));
    engine->RunFrames(40);
    home()->ShowDarkLevelPopup();
    engine->RunFrames(40);
    check("dark list");
    // The figures under test were drawn.
    EXPECT_NE(std::find(seen.begin(), seen.end(), "3000 / 3000"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "BEST 59:59"), seen.end());
  }
}

// The options popup closes up under the rows it shows: on a desktop (no store links, no
// vibration) and on a phone (with both), at the shapes of a plain phone, a tall one and a
// short wide one and a landscape window, each row sits 20 to 35 units under the one above,
// CLOSE one row gap under the cloud buttons, and the frame between them is plain panel;
// once a save or load reports, the panel grows downwards to give the result line its
// room, and CLOSE goes under it. It lies whole on the screen, and its every text fits.
TEST_F(HomeFrames, TheOptionsPanelClosesUpUnderItsLastShownRow) {
  const RuntimePlatform platformBefore = Files::platform();
  const std::vector<TextFace> faces = TextFaces();
  struct Box {
    float left, bottom, right, top;  // pixels, origin bottom-left
  };
  auto boxOf = [](GameObject* o) {
    EXPECT_NE(o, nullptr);
    Vec2 w[4] = {};
    if (o != nullptr) o->GetComponent<RectTransform>()->GetWorldCorners(w);
    return Box{w[0].x, w[0].y, w[2].x, w[2].y};
  };
  auto box = [&](const char* name) {
    if (std::string_view(name) == "Panel") return boxOf(FindObjectByName("LayerOption")->FindChild("Panel"));
    if (std::string_view(name) == "Result") return boxOf(FindObjectByName("CloudSave")->FindChild("Result"));
    return boxOf(FindObjectByName(name));
  };
  for (const RuntimePlatform platform : {RuntimePlatform::Desktop, RuntimePlatform::Android}) {
    for (const auto [w, h] : {std::pair{720, 1280}, {1080, 2340}, {768, 1024}, {1280, 720}}) {
      const bool phone = platform != RuntimePlatform::Desktop;
      SCOPED_TRACE(std::string(phone ? "phone " : "desktop ") + std::to_string(w) + "x" + std::to_string(h));
      Files::SetPlatform(platform);
      backend().SetVibrates(phone);
      backend().SetScreenSize({static_cast<float>(w), static_cast<float>(h)});
      ASSERT_TRUE(engine->LoadSceneNow("HomeScene"));
      engine->RunFrames(40);
      Script("1 tap Bn_Option\n", 30);
      ASSERT_NE(FindObjectByName("LayerOption"), nullptr);
      EXPECT_EQ(FindObjectByName("Bn_RateGame") != nullptr, phone);
      EXPECT_EQ(FindObjectByName("Tg_Vibration") != nullptr, phone);
      const Box close = box("Bn_Close_Option"), panel = box("Panel");
      const float unit = (close.top - close.bottom) / 90;  // pixels per layout unit
      // The rows from the top, each 20 to 35 units under the one above.
      std::vector<const char*> rows = {"Tg_Sound"};
      if (phone) rows.push_back("Tg_Vibration");
      rows.push_back("Tg_ReducedMotion");
      rows.push_back("Bn_ReplayTutorial");
      if (phone) rows.push_back("Bn_RateGame");
      rows.push_back(CloudSaveButtons::kSaveButton);
      rows.push_back("Bn_Close_Option");
      for (size_t i = 1; i < rows.size(); ++i) {
        const float gap = (box(rows[i - 1]).bottom - box(rows[i]).top) / unit;
        EXPECT_GE(gap, 20) << rows[i];
        EXPECT_LE(gap, 35) << rows[i];
      }
      // Each switch's caption stands on its left, in its row.
      for (const auto& [caption, control] : {std::pair{"SoundCaption", "Tg_Sound"},
                                             {"MotionCaption", "Tg_ReducedMotion"},
                                             {"VibrationCaption", "Tg_Vibration"}}) {
        if (FindObjectByName(control) == nullptr) continue;
        const Box c = box(caption), t = box(control);
        EXPECT_LT(c.right, t.left) << caption;
        EXPECT_NEAR((c.top + c.bottom) / 2, (t.top + t.bottom) / 2, 0.5f) << caption;
      }
      EXPECT_NEAR((close.bottom - panel.bottom) / unit, 30, 1);

      // The pixels between the cloud buttons and CLOSE are the panel's, all the way.
      OffscreenRenderer off(w, h);
      ASSERT_TRUE(off.ok()) << off.error();
      Render(off,
             std::string("options_") + (phone ? "phone_" : "desktop_") + std::to_string(w) + "x" + std::to_string(h));
      // Every text of the rows (the result line, wrapped to the panel, comes below).
      for (const TextFace& face : faces) ExpectTextsFit(off.lastList(), "options", face);
      const Box save = box(CloudSaveButtons::kSaveButton);
      const int x = static_cast<int>((panel.left + panel.right) / 2);
      const RGBA8 face = off.Pixel(x, h - 1 - static_cast<int>(save.bottom - 5 * unit));
      for (int y = static_cast<int>(close.top + 3 * unit); y < static_cast<int>(save.bottom - 3 * unit); ++y)
        ASSERT_EQ(PixelDiff(off.Pixel(x, h - 1 - y), Color{face.r / 255.0f, face.g / 255.0f, face.b / 255.0f, 1}), 0)
            << "at " << y;

      // A result line: the panel's top stays, it grows downwards, CLOSE goes under the line.
      auto* cloud = FindObjectByName("CloudSave")->GetComponent<CloudSaveButtons>();
      cloud->resultText->text = "Saved to the cloud as player: 1000 classic and 1000 dark levels cleared";
      engine->RunFrames(2);
      const Box grown = box("Panel"), line = box("Result"), moved = box("Bn_Close_Option");
      EXPECT_NEAR(grown.top, panel.top, 0.5f);
      EXPECT_NEAR(grown.bottom, panel.bottom - 90 * unit, 0.5f);
      EXPECT_GE(box(CloudSaveButtons::kSaveButton).bottom, line.top);
      EXPECT_NEAR((line.bottom - moved.top) / unit, 30, 1);
      EXPECT_NEAR((moved.bottom - grown.bottom) / unit, 30, 1);
      EXPECT_TRUE(grown.left >= 0 && grown.bottom >= 0 && grown.right <= w && grown.top <= h)
          << "the panel " << grown.left << "," << grown.bottom << " .. " << grown.right << "," << grown.top;
      Render(off, std::string("options_result_") + (phone ? "phone_" : "desktop_") + std::to_string(w) + "x" +
                      std::to_string(h));
    }
  }
  Files::SetPlatform(platformBefore);
}

}  // namespace
