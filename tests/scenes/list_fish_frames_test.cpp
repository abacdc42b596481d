// The level lists' guides and the fish, drawn in software at the screen shapes the
// layout test spans (a tablet held upright, a plain phone, a tall phone) and a desktop
// window: each lies whole on the screen and clear of what it sits beside, and every text
// of theirs fits its box at its widest. With MAZE_FRAMES_DIR set, every frame is also
// written there as PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "home/home_scene_manager.h"
#include "level/fish_kinds.h"
#include "level/table_reader.h"
#include "platform/sdl/offscreen.h"
#include "platform/ui/rect_transform.h"
#include "services/progress.h"
#include "testing/scene_fixture.h"
#include "testing/text_fit.h"

namespace {

struct Box {
  float x0, y0, x1, y1;  // pixels, origin bottom-left
  bool Meets(const Box& o) const {
    return x0 < o.x1 - 0.5f && o.x0 < x1 - 0.5f && y0 < o.y1 - 0.5f && o.y0 < y1 - 0.5f;
  }
  bool Within(const Box& o) const {
    return x0 >= o.x0 - 0.5f && y0 >= o.y0 - 0.5f && x1 <= o.x1 + 0.5f && y1 <= o.y1 + 0.5f;
  }
};
std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "[" << b.x0 << "," << b.y0 << " .. " << b.x1 << "," << b.y1 << "]";
}

struct Shape {
  const char* name;
  int w, h;
};
// From the layout test's range: 3:4 upright, 9:16, 9:21, and a desktop window.
constexpr Shape kShapes[] = {
    {"768x1024", 768, 1024}, {"540x960", 540, 960}, {"540x1260", 540, 1260}, {"1280x720", 1280, 720}};

class ListFishFrames : public PlayingSceneTest {
 protected:
  ListFishFrames() {
    EXPECT_TRUE(table.Load());
    for (int mode : {Progress::kClassic, Progress::kDark}) fish[mode] = table.FishOfMode(mode);
  }
  HomeSceneManager* home() const { return HomeSceneManager::instance; }
  static Box BoxOf(GameObject* o) {
    EXPECT_NE(o, nullptr);
    Vec2 w[4] = {};
    if (o != nullptr) o->GetComponent<RectTransform>()->GetWorldCorners(w);
    return {w[0].x, w[0].y, w[2].x, w[2].y};
  }
  Box Screen() const { return {0, 0, backend().ScreenSize().x, backend().ScreenSize().y}; }
  // Draws the frame, writes it as `name`.png when asked to, and checks its texts.
  void Frame(const std::string& name) {
    engine->RunFrames(2);
    OffscreenRenderer off(static_cast<int>(Screen().x1), static_cast<int>(Screen().y1));
    ASSERT_TRUE(off.ok()) << off.error();
    off.RenderFrame();
    if (const char* dir = std::getenv("MAZE_FRAMES_DIR")) {
      std::string why;
      EXPECT_TRUE(off.SavePNG(std::string(dir) + "/" + name + ".png", why)) << why;
    }
    for (const TextFace& face : faces) ExpectTextsFit(off.lastList(), name, face);
  }
  // The clear card of `level` played to the end, its advert closed.
  void ClearByPlay(int level, int mode) {
    PlayingSceneTest::ClearByPlay(level, mode);
    if (HasFatalFailure()) return;
    if (ads->screen().fullScreen != LocalAdsScreen::FullScreen::None) ASSERT_TRUE(CloseAdvert());
    ASSERT_TRUE(RunUntil([this] { return gsm()->layerResultClear->GetChild(1)->activeSelf(); }, 400));
  }
  // The fish whose species has the longest name, and the longest "next" line of a mode.
  FishReward WidestNamed() const {
    FishReward best = fish[0].front();
    for (int mode : {0, 1})
      for (const FishReward& f : fish[mode])
        if (FishSpecies::Name(f.fishId).size() > FishSpecies::Name(best.fishId).size()) best = f;
    return best;
  }
  const std::vector<TextFace> faces = TextFaces();
  TableReader table;
  std::vector<FishReward> fish[2];
};

// The home screen's fish button, a list scrolled away from its current level (the button
// back to it shows, with the widest level number) and the fish collection at its widest
// lines.
TEST_F(ListFishFrames, TheGuidesAndTheCollectionLieWholeAndTheirTextsFit) {
  ASSERT_FALSE(fish[0].empty());
  ASSERT_FALSE(fish[1].empty());
  // Classic levels up to 999 cleared: 1000 is the current level, far from the head.
  for (int n = 1; n < Progress::kLastLevel; ++n) Progress::SetLevel(Progress::kClassic, n, 3);
  Progress::SetLevel(Progress::kClassic, Progress::kLastLevel, Progress::kOpen);
  Progress::Set(Progress::Install, 1);
  // Each mode's next fish: the one with the widest "next" line (those before it caught).
  for (int mode : {0, 1}) {
    size_t widest = 0;
    for (size_t i = 0; i < fish[mode].size(); ++i)
      if (FishSpecies::Name(fish[mode][i].fishId).size() + std::to_string(fish[mode][i].level).size() >
          FishSpecies::Name(fish[mode][widest].fishId).size() + std::to_string(fish[mode][widest].level).size())
        widest = i;
    for (size_t i = 0; i < widest; ++i) Progress::SetFish(mode, fish[mode][i].level, 1);
  }
  store->Commit();
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(s.name);
    backend().SetScreenSize({static_cast<float>(s.w), static_cast<float>(s.h)});
    OpenHome();
    const Box fishButton = BoxOf(FindShown("Canvas/LayerHomeMain/Bn_Fish"));
    EXPECT_TRUE(fishButton.Within(Screen())) << fishButton;
    for (const char* other : {"Logo", "Title", "Bn_Option"})
      EXPECT_FALSE(fishButton.Meets(BoxOf(FindShown(std::string("Canvas/LayerHomeMain/") + other)))) << other;
    Frame(std::string("home_") + s.name);

    home()->ShowClassicLevelPopup();
    engine->RunFrames(40);
    home()->classicModeScroll->content->anchoredPosition.y = 0;  // back at the head
    engine->RunFrames(2);
    GameObject* jump = FindShown("Canvas/LayerClassic/Panel/Bn_CurrentLevel");
    ASSERT_NE(jump, nullptr);
    EXPECT_EQ(jump->FindChild("Caption")->GetComponent<Text>()->text, "LEVEL 1000");
    const Box panel = BoxOf(FindShown("Canvas/LayerClassic/Panel"));
    const Box list = BoxOf(FindShown("Canvas/LayerClassic/Panel/Scroll"));
    EXPECT_TRUE(BoxOf(jump).Within(panel)) << BoxOf(jump) << " panel " << panel;
    EXPECT_FALSE(BoxOf(jump).Meets(list)) << BoxOf(jump) << " list " << list;  // under it, not over it
    EXPECT_TRUE(list.Within(Screen()));
    const Box bar = BoxOf(FindShown("Canvas/LayerClassic/Panel/ScrollBar"));
    EXPECT_TRUE(bar.Within(panel)) << bar;
    EXPECT_FALSE(bar.Meets(list)) << bar << " list " << list;
    Frame(std::string("classic_jump_") + s.name);

    OpenHome();
    Script("1 tap Bn_Fish\n", 30);
    const Box popup = BoxOf(FindShown("Canvas/LayerFish/Panel"));
    EXPECT_TRUE(popup.Within(Screen())) << popup;
    for (int id = 1; id <= FishSpecies::kCount; ++id)
      EXPECT_TRUE(BoxOf(FindShown("Canvas/LayerFish/Panel/Species_" + std::to_string(id))).Within(popup)) << id;
    Frame(std::string("fish_") + s.name);
  }
}

// The clear card of a fish level, with the widest species name, the PERFECT badge and the
// "+1 hint" toast: the fish card lies on the screen, clear of the card, its badge, its
// buttons and the toast.
TEST_F(ListFishFrames, TheFishOfAClearStandsClearOfTheCardAndItsTextsFit) {
  ASSERT_FALSE(fish[0].empty());
  const FishReward widest = WidestNamed();
  const int mode = std::find(fish[0].begin(), fish[0].end(), widest) != fish[0].end() ? 0 : 1;
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(s.name);
    backend().SetScreenSize({static_cast<float>(s.w), static_cast<float>(s.h)});
    Progress::SetFish(mode, widest.level, 0);
    Progress::SetLevel(mode, widest.level, Progress::kOpen);  // a first clear each time
    store->SetInt("FirstClears", 9);                          // the clear earns a hint too
    ClearByPlay(widest.level, mode);
    ASSERT_TRUE(Shown(gsm()->fishCard));
    ASSERT_TRUE(Shown(gsm()->resultToast));
    const Box card = BoxOf(gsm()->fishCard.get());
    EXPECT_TRUE(card.Within(Screen())) << card;
    ASSERT_TRUE(Shown(gsm()->perfectBadge));  // it stands out of the card's top
    for (GameObject* o : {gsm()->layerResultClear->GetChild(0), gsm()->layerResultClear->GetChild(1),
                          gsm()->resultToast.get(), gsm()->perfectBadge.get()})
      EXPECT_FALSE(card.Meets(BoxOf(o))) << o->name << " " << BoxOf(o) << " fish " << card;
    Frame(std::string("clear_fish_") + s.name);
  }
}

}  // namespace
