// The playing scenes laid out at every screen shape a player may bring, from a tablet
// held upright (3:4) to a tall phone (9:21), and wide desktop windows: the HUD, the
// board and the banner never overlap, and each lies whole on the screen.
#include <algorithm>

#include "home/btn_maze_slot.h"
#include "home/home_scene_manager.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "sdk/local/local_ads.h"
#include "services/progress.h"
#include "testing/scene_fixture.h"

namespace {

struct Box {
  float x0, y0, x1, y1;  // screen pixels, origin bottom-left
  bool Meets(const Box& o) const {
    return x0 < o.x1 - 0.5f && o.x0 < x1 - 0.5f && y0 < o.y1 - 0.5f && o.y0 < y1 - 0.5f;
  }
  bool Inside(Vec2 screen, const ScreenInsets& in = {}) const {
    return x0 >= in.left - 0.5f && y0 >= in.bottom - 0.5f && x1 <= screen.x - in.right + 0.5f &&
           y1 <= screen.y - in.top + 0.5f;
  }
};
std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "[" << b.x0 << "," << b.y0 << " .. " << b.x1 << "," << b.y1 << "]";
}

class LayoutTest : public PlayingSceneTest {
 protected:
  // The shipped maps: the first and last of each set span the board shapes.
  LayoutTest() { Resources::SetRoot(oldRoot_); }
  // The board as the drawing camera shows it, walls included.
  Box BoardBox() const {
    float x0 = 1e9f, z0 = 1e9f, x1 = -1e9f, z1 = -1e9f;
    for (const auto& cell : board()->_floors) {
      const Vec3 p = cell->transform().position();
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), z0 = std::min(z0, p.z), z1 = std::max(z1, p.z);
    }
    const Vec2 a = Camera::main()->WorldToScreenPoint({x0 - 0.56f, 0, z0 - 0.56f});
    const Vec2 b = Camera::main()->WorldToScreenPoint({x1 + 0.56f, 0, z1 + 0.56f});
    return {a.x, a.y, b.x, b.y};
  }
  static Box BoxOf(GameObject* o) {
    Vec2 w[4];
    o->GetComponent<RectTransform>()->GetWorldCorners(w);
    return {w[0].x, w[0].y, w[2].x, w[2].y};
  }
  // Every piece of the HUD (the children of its layer), shown or not yet.
  std::vector<std::pair<std::string, Box>> HudBoxes(const std::string& layer) const {
    std::vector<std::pair<std::string, Box>> out;
    GameObject* hud = FindShown("Canvas/" + layer);
    if (hud == nullptr) return out;
    for (int i = 0; i < hud->childCount(); ++i) {
      GameObject* c = hud->GetChild(i);
      Vec2 w[4];
      c->GetComponent<RectTransform>()->GetWorldCorners(w);
      out.push_back({c->name, {w[0].x, w[0].y, w[2].x, w[2].y}});
    }
    return out;
  }
  void ExpectApart(const std::string& hudLayer) {
    const Vec2 screen = backend().ScreenSize();
    const ScreenInsets safe = engine->safeInsets();
    const Box boardBox = BoardBox();
    EXPECT_TRUE(boardBox.Inside(screen, {safe.left, 0, safe.right, safe.bottom})) << "board " << boardBox;
    ASSERT_TRUE(ads->screen().bannerShown);
    const auto& r = ads->screen().bannerRect;
    const Box banner{r.x, r.y, r.x + r.width, r.y + r.height};
    EXPECT_FALSE(boardBox.Meets(banner)) << "board " << boardBox << " banner " << banner;
    const auto hud = HudBoxes(hudLayer);
    ASSERT_GE(hud.size(), 5u);
    for (const auto& [name, box] : hud) {
      EXPECT_TRUE(box.Inside(screen, safe)) << name << " " << box;
      EXPECT_FALSE(box.Meets(boardBox)) << name << " " << box << " board " << boardBox;
      EXPECT_FALSE(box.Meets(banner)) << name << " " << box << " banner " << banner;
    }
  }
};

const Vec2 kScreens[] = {
    {768, 1024},   // 3:4, a tablet held upright
    {600, 800},    // 3:4, small
    {640, 960},    // 2:3
    {800, 1280},   // 10:16
    {540, 960},    // 9:16
    {1080, 1920},  // 9:16, large
    {720, 1560},   // 9:19.5
    {540, 1260},   // 9:21
    {1280, 720},   // a desktop window
    {1920, 1080}, {1024, 768},
};

// Both playing scenes, each on its first and last maps (they span the board shapes).
TEST_F(LayoutTest, PlayingScenesHudBoardAndBannerNeverOverlap) {
  const struct {
    const char* scene;
    int map;
    const char* hud;
  } cases[] = {{"GameScene", 1, "LayerMain"},
               {"GameScene", 1000, "LayerMain"},
               {"TimeScene", 0, "TimeLayerMain"},
               {"TimeScene", 30, "TimeLayerMain"}};
  for (const Vec2 screen : kScreens) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)) + " " + c.scene + " " +
                   std::to_string(c.map));
      backend().SetScreenSize(screen);
      const bool stage = std::string(c.scene) == "GameScene";
      if (stage) {
        OpenStage(c.map);
      } else {
        OpenTime(c.map);
      }
      ASSERT_TRUE(RunUntil([&] { return (stage ? StagePlaying() : TimePlaying()) && ads->screen().bannerShown; }, 400));
      ExpectApart(c.hud);
    }
  }
}

// Phones whose notch, rounded corners and system bars leave a smaller safe area (insets
// in pixels, as the browser reports them at the device's pixel ratio): the HUD of both
// playing scenes keeps inside it, the board clear of the HUD, the banner and the
// safe area's bottom as everywhere. Insets that change while a level is played (the phone
// turned) move the HUD at once.
const struct {
  Vec2 screen;
  ScreenInsets safe;
} kNotched[] = {
    {{1170, 2532}, {0, 141, 0, 102}},   // a notched phone upright (47 and 34 px at 3x)
    {{1080, 2400}, {0, 96, 0, 0}},      // a punch-hole camera over a status bar
    {{2532, 1170}, {141, 0, 141, 63}},  // the notched phone turned
};

TEST_F(LayoutTest, HudKeepsInsideTheSafeArea) {
  for (const auto& phone : kNotched) {
    SCOPED_TRACE(std::to_string(int(phone.screen.x)) + "x" + std::to_string(int(phone.screen.y)));
    backend().SetScreenSize(phone.screen);
    engine->SetSafeInsets(phone.safe);
    for (const bool stage : {true, false}) {
      if (stage) {
        OpenStage(1);
      } else {
        OpenTime(0);
      }
      ASSERT_TRUE(RunUntil([&] { return (stage ? StagePlaying() : TimePlaying()) && ads->screen().bannerShown; }, 400));
      ExpectApart(stage ? "LayerMain" : "TimeLayerMain");
    }
  }
  // The insets change during play: the HUD follows at once, and back when they go.
  backend().SetScreenSize({1170, 2532});
  engine->SetSafeInsets({});
  OpenStage(1);
  ASSERT_TRUE(RunUntil([&] { return StagePlaying() && ads->screen().bannerShown; }, 400));
  engine->SetSafeInsets({0, 141, 0, 102});
  engine->RunFrames(2);
  ExpectApart("LayerMain");
  engine->SetSafeInsets({});
  engine->RunFrames(2);
  ExpectApart("LayerMain");
  float top = 0;
  for (const auto& [name, box] : HudBoxes("LayerMain")) top = std::max(top, box.y1);
  EXPECT_GT(top, 2532.0f - 141) << "without insets the HUD goes back up to the screen's top";
}

// A window resized while a level is played: the banner spans the new width at the
// bottom at once, and its line lies whole on the screen, not cut at its left.
TEST_F(LayoutTest, TheBannerFollowsALiveResize) {
  backend().SetScreenSize({540, 960});
  OpenStage(1);
  ASSERT_TRUE(RunUntil([&] { return StagePlaying() && ads->screen().bannerShown; }, 400));
  for (const Vec2 screen : {Vec2{412, 915}, Vec2{720, 1280}, Vec2{360, 640}, Vec2{1280, 720}}) {
    SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
    backend().SetScreenSize(screen);
    engine->RunFrames(2);
    const auto& r = ads->screen().bannerRect;
    const Box banner{r.x, r.y, r.x + r.width, r.y + r.height};
    EXPECT_TRUE(banner.Inside(screen)) << "banner " << banner;
    EXPECT_NEAR(r.width, screen.x, 0.5f);
    EXPECT_EQ(r.y, 0.0f);
    GameObject* drawn = FindObjectByName("LocalAds");
    ASSERT_NE(drawn, nullptr);
    GameObject* line = drawn->FindChild("Banner/Text");
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(line->activeInHierarchy());
    EXPECT_TRUE(BoxOf(line).Inside(screen)) << "the banner's line " << BoxOf(line);
  }
}

// The home scene at the same screen shapes and on the notched phones: each of its parts
// lies whole on the screen, inside the safe area, and no two of its buttons overlap.
TEST_F(LayoutTest, HomeSceneControlsStayOnScreenAndApart) {
  std::vector<std::pair<Vec2, ScreenInsets>> shapes;
  for (const Vec2 screen : kScreens) shapes.push_back({screen, {}});
  for (const auto& phone : kNotched) shapes.push_back({phone.screen, phone.safe});
  for (const auto& [screen, safe] : shapes) {
    SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)) + " insets " +
                 std::to_string(int(safe.top)) + "/" + std::to_string(int(safe.bottom)));
    backend().SetScreenSize(screen);
    engine->SetSafeInsets(safe);
    ASSERT_TRUE(engine->LoadSceneNow("HomeScene"));
    engine->RunFrames(5);
    const auto boxes = HudBoxes("LayerHomeMain");
    ASSERT_GE(boxes.size(), 3u);
    std::vector<std::pair<std::string, Box>> shown;
    GameObject* main = FindShown("Canvas/LayerHomeMain");
    for (size_t i = 0; i < boxes.size(); ++i) {
      GameObject* part = main->GetChild(static_cast<int>(i));
      if (!part->activeSelf()) continue;
      EXPECT_TRUE(boxes[i].second.Inside(screen, safe)) << boxes[i].first << " " << boxes[i].second;
      if (part->GetComponent<Selectable>() != nullptr) shown.push_back(boxes[i]);
    }
    EXPECT_GE(shown.size(), 3u);
    for (size_t i = 0; i < shown.size(); ++i)
      for (size_t j = i + 1; j < shown.size(); ++j)
        EXPECT_FALSE(shown[i].second.Meets(shown[j].second)) << shown[i].first << " and " << shown[j].first;

    // The game-services note, once shown, lies whole on the screen and covers no button
    // and no caption but the tagline, whose place it takes.
    GameObject* note = HomeSceneManager::instance->leaderboardNote.get();
    ASSERT_NE(note, nullptr);
    note->SetActive(true);
    const Box noteBox = BoxOf(note);
    EXPECT_TRUE(noteBox.Inside(screen, safe)) << "note " << noteBox;
    std::vector<GameObject*> parts = {main};
    while (!parts.empty()) {
      GameObject* part = parts.back();
      parts.pop_back();
      if (part == note || !part->activeInHierarchy()) continue;
      for (int i = 0; i < part->childCount(); ++i) parts.push_back(part->GetChild(i));
      if (part->name == "Tagline") continue;
      if (part->GetComponent<Selectable>() == nullptr && part->GetComponent<Text>() == nullptr) continue;
      EXPECT_FALSE(noteBox.Meets(BoxOf(part)))
          << "the note " << noteBox << " covers " << part->name << " " << BoxOf(part);
    }
    note->SetActive(false);
  }
  engine->SetSafeInsets({});
}

// Level 1's tutorial caption hangs under the board at the same distance at every shape,
// as on the 9:16 phone it was laid out for (where it keeps its place), wherever the board
// sits in its band; it stays whole on the screen, clear of the board, the HUD, the banner
// and the resting hands.
TEST_F(LayoutTest, TutorialCaptionHangsUnderTheBoardAtEveryShape) {
  const Vec2 shapes[] = {{540, 960}, {720, 1280}, {1080, 2340}, {540, 1260}, {768, 1024}, {1280, 720}, {1920, 1080}};
  float referenceGap = 0;
  for (const Vec2 screen : shapes) {
    SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
    backend().SetScreenSize(screen);
    OpenStage(1);
    ASSERT_TRUE(RunUntil(
        [&] { return StagePlaying() && ads->screen().bannerShown && FindShown("Canvas/LayerTutorial"); }, 400));
    engine->RunFrames(2);
    GameObject* caption = FindShown("Canvas/LayerTutorial/Caption");
    ASSERT_NE(caption, nullptr);
    Vec2 w[4];
    caption->GetComponent<RectTransform>()->GetWorldCorners(w);
    const Box box{w[0].x, w[0].y, w[2].x, w[2].y};
    const float k = caption->GetComponent<RectTransform>()->canvas()->scaleFactor();
    const Box boardBox = BoardBox();
    const float gap = (boardBox.y0 - box.y1) / k;  // reference units
    if (screen == Vec2{540, 960}) {
      EXPECT_NEAR((box.y0 + box.y1) / 2 / k, 330, 0.5f) << "its place on the phone it was laid out for";
      referenceGap = gap;
    }
    EXPECT_NEAR(gap, referenceGap, 2.0f) << "caption " << box << " board " << boardBox;
    EXPECT_GT(gap, 0);
    EXPECT_TRUE(box.Inside(screen)) << box;
    const auto& r = ads->screen().bannerRect;
    const Box banner{r.x, r.y, r.x + r.width, r.y + r.height};
    EXPECT_FALSE(box.Meets(banner)) << box << " banner " << banner;
    for (const auto& [name, hudBox] : HudBoxes("LayerMain")) EXPECT_FALSE(box.Meets(hudBox)) << name << " " << hudBox;
    GameObject* layer = FindShown("Canvas/LayerTutorial");
    for (int i = 0; i < layer->childCount(); ++i) {
      GameObject* hand = layer->GetChild(i);
      if (hand == caption || hand->activeSelf()) continue;  // the shown hand is on its way
      hand->GetComponent<RectTransform>()->GetWorldCorners(w);
      const Box handBox{w[0].x, w[0].y, w[2].x, w[2].y};
      EXPECT_FALSE(box.Meets(handBox)) << hand->name << " " << handBox;
    }
  }
}

// Where the board fits under the camera rule it is shown as the rule frames it.
TEST_F(LayoutTest, TheCameraRuleStandsWhereTheBoardFits) {
  backend().SetScreenSize({540, 960});
  store->SetInt("NoAds", 0);
  OpenStage(1);
  ASSERT_TRUE(RunUntil([this] { return StagePlaying(); }, 400));
  const Camera* cam = Camera::main();
  EXPECT_EQ(cam->viewOffset, Vec2(0, 0));
  EXPECT_FLOAT_EQ(cam->orthographicSize, board()->_camera->orthographicSize);
}

// The button back to the current level, at every screen shape and in both lists: it shows
// only while the current level's row is wholly out of view, and then no level button, or
// any part of one in view, lies under it, however the list is scrolled; the list's last
// row still comes wholly into view above it.
TEST_F(LayoutTest, TheButtonBackToTheCurrentLevelCoversNoLevel) {
  const int current = 500;  // row 99, in the middle of the list
  for (int mode : {Progress::kClassic, Progress::kDark}) {
    for (int n = 1; n <= Progress::kLastLevel; ++n)
      Progress::SetLevel(mode, n, n < current ? 2 : n == current ? Progress::kOpen : Progress::kLocked);
  }
  Progress::Set(Progress::Install, 1);
  store->Commit();
  const struct {
    int mode;
    const char* layer;
  } lists[] = {{Progress::kClassic, "LayerClassic"}, {Progress::kDark, "LayerDark"}};
  for (const Vec2 screen : kScreens) {
    for (const auto& list : lists) {
      SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)) + " " + list.layer);
      backend().SetScreenSize(screen);
      ASSERT_TRUE(engine->LoadSceneNow("HomeScene"));
      engine->RunFrames(5);
      HomeSceneManager* home = HomeSceneManager::instance;
      ASSERT_NE(home, nullptr);
      if (list.mode == Progress::kClassic)
        home->ShowClassicLevelPopup();
      else
        home->ShowDarkLevelPopup();
      engine->RunFrames(30);
      ScrollRect* view = list.mode == Progress::kClassic ? home->classicModeScroll.get() : home->darkModeSr.get();
      ASSERT_NE(view, nullptr);
      const std::string panel = std::string("Canvas/") + list.layer + "/Panel";
      ASSERT_EQ(FindShown(panel + "/Bn_CurrentLevel"), nullptr);  // opened on the current level
      const float shown = view->viewRect()->size().y;             // the whole view
      const float rowTop = 20 + static_cast<float>((current - 1) / 5) * 140, rowH = 120;
      const float end = view->content->size().y - shown;
      const struct {
        const char* name;
        float y;    // the content scrolled this far from the list's head
        bool jump;  // the button shows
      } places[] = {
          {"the row peeking in at the foot", rowTop + 30 - shown, false},
          {"the row peeking in at the top", rowTop + rowH - 30, false},
          {"the row just under the foot", rowTop - shown - 1, true},
          {"the row just over the top", rowTop + rowH + 1, true},
          {"at the head", 0, true},
          {"a level's width on", 3000, true},
          {"far on", 20000, true},
          {"at the end", end, true},
      };
      for (const auto& at : places) {
        SCOPED_TRACE(at.name);
        view->StopMovement();
        view->content->anchoredPosition.y = at.y;
        engine->RunFrames(3);
        GameObject* jump = FindShown(panel + "/Bn_CurrentLevel");
        ASSERT_EQ(jump != nullptr, at.jump);
        if (jump == nullptr) continue;
        const Box pill = BoxOf(jump);
        EXPECT_TRUE(pill.Inside(screen)) << pill;
        const Box port = BoxOf(view->gameObject());
        int seen = 0;
        for (int r = 0; r < view->content->gameObject()->childCount(); ++r) {
          GameObject* row = view->content->gameObject()->GetChild(r);
          if (!row->activeInHierarchy()) continue;
          for (int i = 0; i < row->childCount(); ++i) {
            GameObject* b = row->GetChild(i);
            if (!b->activeInHierarchy() || b->GetComponent<BtnMazeSlot>() == nullptr) continue;
            const Box tile = BoxOf(b);
            // The part of it the list shows (the rest is masked off).
            const Box part{std::max(tile.x0, port.x0), std::max(tile.y0, port.y0), std::min(tile.x1, port.x1),
                           std::min(tile.y1, port.y1)};
            if (part.x1 <= part.x0 + 0.5f || part.y1 <= part.y0 + 0.5f) continue;
            ++seen;
            EXPECT_FALSE(part.Meets(pill)) << b->name << " " << part << " under the button " << pill;
          }
        }
        EXPECT_GE(seen, 15) << "a list in view";
      }
      // At the end, with the button shown, the last row rises wholly into view over it.
      view->StopMovement();
      view->content->anchoredPosition.y = view->content->size().y - view->viewRect()->size().y;
      engine->RunFrames(3);
      GameObject* jump = FindShown(panel + "/Bn_CurrentLevel");
      ASSERT_NE(jump, nullptr);
      GameObject* last = FindObjectByName("Bn_Maze_" + std::to_string(Progress::kLastLevel));
      ASSERT_NE(last, nullptr);
      const Box tile = BoxOf(last), port = BoxOf(view->gameObject());
      EXPECT_TRUE(tile.y0 >= port.y0 - 0.5f && tile.y1 <= port.y1 + 0.5f) << BoxOf(last) << " in " << port;
      EXPECT_FALSE(tile.Meets(BoxOf(jump)));
    }
  }
}

}  // namespace
