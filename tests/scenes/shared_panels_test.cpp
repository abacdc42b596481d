// The panels the scenes share, built as a scene builder builds them and pressed as a
// player presses them: where each button lands, what a press runs and in which order,
// that nothing runs once the owner is gone, and that the loading overlay takes presses.
#include "scenes/shared_panels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/scene_control.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

using namespace SceneKit;

namespace {

// Stands in for a scene's controller: the owner of the scene's buttons.
class Owner : public Behaviour<Owner> {};

struct Box {
  float left, bottom, right, top;
  bool Inside(const Box& o) const { return left >= o.left && right <= o.right && bottom >= o.bottom && top <= o.top; }
  bool Overlaps(const Box& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
};

class SceneKitTest : public ::testing::Test {
 protected:
  SceneKitTest() : engine(std::make_unique<Engine>(std::make_unique<HeadlessBackend>())) {}

  // Builds a scene with a canvas, an owner and the scene's button helper, then `build`.
  void Open(const std::function<void(GameObject* canvas, const Buttons&)>& build) {
    engine->RegisterScene("Kit", [this, build](Scene&) {
      owner = NewObject("Owner")->AddComponent<Owner>();
      const Buttons buttons{owner, [this] { pressed.push_back("click"); }};
      build(MakeCanvas("Canvas", 0), buttons);
    });
    ASSERT_TRUE(engine->LoadSceneNow("Kit"));
    engine->RunFrames(1);
  }
  std::function<void()> Note(const std::string& what) {
    return [this, what] { pressed.push_back(what); };
  }
  static GameObject* Find(GameObject* root, const std::string& path) { return root->FindChild(path); }
  static Box BoxOf(GameObject* o) {
    Vec2 c[4];
    o->GetComponent<RectTransform>()->GetWorldCorners(c);
    Box b{c[0].x, c[0].y, c[0].x, c[0].y};
    for (const Vec2& p : c) {
      b.left = std::min(b.left, p.x), b.right = std::max(b.right, p.x);
      b.bottom = std::min(b.bottom, p.y), b.top = std::max(b.top, p.y);
    }
    return b;
  }
  // A tap on the middle of `o`, as a finger makes it.
  void Tap(GameObject* o) {
    ASSERT_NE(o, nullptr);
    static_cast<HeadlessBackend&>(engine->backend())
        .Tap(engine->frameCount + 1, o->GetComponent<RectTransform>()->position(), 3);
    engine->RunFrames(2);
  }

  std::unique_ptr<Engine> engine;
  Owner* owner = nullptr;
  std::vector<std::string> pressed;
};

// Menus of one to four choices: every button inside the panel, under the title, first
// to last from the top, none over another; a press clicks, then runs its own action.
TEST_F(SceneKitTest, MenusStackTheirChoicesInsideThePanel) {
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    std::vector<Choice> choices;
    for (int i = 0; i < n; ++i)
      choices.push_back({"Bn_" + std::to_string(i), "CHOICE", Palette::Calm, Note(std::to_string(i))});
    GameObject* menu = nullptr;
    Open([&](GameObject* canvas, const Buttons& b) { menu = MenuLayer(canvas, "Menu", "TITLE", choices, b); });
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->activeSelf());
    menu->SetActive(true);
    const Box panel = BoxOf(Find(menu, "Panel"));
    Box above = BoxOf(Find(menu, "Panel/Title"));
    for (int i = 0; i < n; ++i) {
      const Box button = BoxOf(Find(menu, "Panel/Bn_" + std::to_string(i)));
      EXPECT_TRUE(button.Inside(panel)) << i;
      EXPECT_LE(button.top, above.bottom) << i;
      above = button;
    }
    pressed.clear();
    for (int i = n - 1; i >= 0; --i) Tap(Find(menu, "Panel/Bn_" + std::to_string(i)));
    std::vector<std::string> want;
    for (int i = n - 1; i >= 0; --i) want.insert(want.end(), {"click", std::to_string(i)});
    EXPECT_EQ(pressed, want);
  }
}

// The exit confirmation and the load error have the ways out the back key and the
// player look for, each inside its panel and clear of the text.
TEST_F(SceneKitTest, ExitConfirmationAndLoadErrorReachTheirActions) {
  GameObject* confirm = nullptr;
  LoadErrorLayer one, two;
  Open([&](GameObject* canvas, const Buttons& b) {
    confirm = ExitConfirm(canvas, "Exit", b, Note("continue"), Note("quit"));
    one = LoadError(canvas, "ErrorOne", {{"Bn_Home", "HOME", Palette::Accent, Note("home")}}, b);
    two = LoadError(
        canvas, "ErrorTwo",
        {{"Bn_Next", "NEXT", Palette::Accent, Note("next")}, {"Bn_Home", "HOME", Palette::Calm, Note("home")}}, b);
  });
  for (GameObject* layer : {confirm, one.layer, two.layer}) EXPECT_FALSE(layer->activeSelf()) << layer->name;

  confirm->SetActive(true);
  Tap(Find(confirm, std::string("Panel/") + kBackContinue));
  Tap(Find(confirm, "Panel/Bn_Quit"));
  EXPECT_EQ(pressed, (std::vector<std::string>{"click", "continue", "click", "quit"}));
  confirm->SetActive(false);

  // A long reason wraps inside the panel instead of running off its sides.
  for (const LoadErrorLayer* e : {&one, &two}) {
    e->text->text =
        "This level could not be loaded.\nMazeData/Maze_12: record 7 of section 2 has a wall flag out of range";
    EXPECT_TRUE(e->text->wrap);
    const Box panel = BoxOf(Find(e->layer, "Panel"));
    const Box text = BoxOf(e->text->gameObject());
    EXPECT_TRUE(text.Inside(panel));
    for (int i = 0; i < e->layer->GetChild(0)->childCount(); ++i) {
      GameObject* c = e->layer->GetChild(0)->GetChild(i);
      if (c->name.rfind("Bn_", 0) != 0) continue;
      EXPECT_TRUE(BoxOf(c).Inside(panel)) << c->name;
      EXPECT_FALSE(BoxOf(c).Overlaps(text)) << c->name;
    }
  }
  const Box next = BoxOf(Find(two.layer, "Panel/Bn_Next")), home = BoxOf(Find(two.layer, "Panel/Bn_Home"));
  EXPECT_FALSE(next.Overlaps(home));
  EXPECT_LT(next.right, home.left);  // in the order given

  pressed.clear();
  two.layer->SetActive(true);
  Tap(Find(two.layer, "Panel/Bn_Next"));
  Tap(Find(two.layer, "Panel/Bn_Home"));
  EXPECT_EQ(pressed, (std::vector<std::string>{"click", "next", "click", "home"}));
}

// Buttons and the sound switch drop their listeners with their owner: a press after it
// went runs nothing.
TEST_F(SceneKitTest, NothingRunsOnceTheOwnerIsGone) {
  TopRow top;
  GameObject* menu = nullptr;
  Open([&](GameObject* canvas, const Buttons& b) {
    top = HudTopRow(UI::NewRect(canvas, "Hud", Fill()), b, Note("pause"), Note("sound"));
    menu = MenuLayer(canvas, "Menu", "PAUSED", {{kBackContinue, "RESUME", Palette::Accent, Note("resume")}}, b);
  });
  EXPECT_EQ(top.pause->gameObject()->name, kBackShowExit);
  Tap(top.pause->gameObject());
  Tap(top.sound->gameObject());
  EXPECT_EQ(pressed, (std::vector<std::string>{"click", "pause", "sound"}));  // the switch makes no click

  Destroy(owner->gameObject());
  engine->RunFrames(1);
  pressed.clear();
  Tap(top.pause->gameObject());
  Tap(top.sound->gameObject());
  menu->SetActive(true);
  Tap(Find(menu, std::string("Panel/") + kBackContinue));
  EXPECT_TRUE(pressed.empty());
}

// The loading overlay lies over everything built before it, takes every press while it
// shows and fades in over half a second of game time. One that covers its scene's first
// frame is built shown, fully.
TEST_F(SceneKitTest, TheLoadingOverlayCoversAndTakesPresses) {
  GameObject* overlay = nullptr;
  GameObject* cover = nullptr;
  Button* under = nullptr;
  Open([&](GameObject* canvas, const Buttons& b) {
    under = b.Make(canvas, "Under", Centre({0, 0}, {300, 100}), "UNDER", Palette::Calm, Note("under"));
    cover = LoadingOverlay(canvas, "Cover", true);
    overlay = LoadingOverlay(canvas, "Loading", false);
  });
  EXPECT_TRUE(cover->activeSelf());
  EXPECT_EQ(cover->GetComponent<CanvasGroup>()->alpha, 1.0f);
  cover->SetActive(false);
  EXPECT_FALSE(overlay->activeSelf());
  SceneControl::FadeLoading(overlay, true);
  auto* group = overlay->GetComponent<CanvasGroup>();
  engine->RunFrames(1);
  EXPECT_GT(group->alpha, 0.0f);
  EXPECT_LT(group->alpha, 1.0f);
  Tap(under->gameObject());
  EXPECT_TRUE(pressed.empty());
  engine->RunFrames(30);
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
}

}  // namespace
