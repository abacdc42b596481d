// Reduced motion, one switch over every effect that moves or fades: the tweens (pulses,
// spins, pop-ins, fades, entrances replayed at each showing), the canvas fader, the hint
// line's pulse, a locked level's shake, the loading circle's spin and the scroll view's
// elastic edge. Each is run twice on the headless engine, with the switch off (it moves
// as it always did) and on (at rest or at its end from its first frame).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "home/auto_canvas_alpha.h"
#include "home/game_manager.h"
#include "home/ui_effects.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/tween.h"
#include "platform/ui/ui_builder.h"
#include "play/line_render_alpha.h"

namespace {

// Frames of 0.05 s make the arithmetic plain.
struct ReducedMotionTest : ::testing::Test {
  ReducedMotionTest() : engine(std::make_unique<HeadlessBackend>(Vec2{720, 1280}, 0.05)) {}
  HeadlessBackend& backend() { return static_cast<HeadlessBackend&>(engine.backend()); }
  Engine engine;
};

Tween* AddTween(GameObject* o, Tween::Kind kind, Vec3 from, Vec3 to, float seconds, int loops = 1,
                Tween::Ease ease = Tween::Ease::Linear) {
  auto* t = o->AddComponent<Tween>();
  t->kind = kind;
  t->from = from;
  t->to = to;
  t->duration = seconds;
  t->loops = loops;
  t->loopType = loops < 0 ? Tween::LoopType::Yoyo : Tween::LoopType::Restart;
  t->ease = ease;
  return t;
}

// One effect: `make` builds and starts it and returns what to read; after `frames`
// frames the value is `rest` with reduced motion, and not yet with full motion.
struct Effect {
  const char* name;
  std::function<std::function<float()>(ReducedMotionTest&)> make;
  float rest;
  int frames = 1;
};

const Effect kEffects[] = {
    {"an endless pulse rests at its start",
     [](ReducedMotionTest&) {
       GameObject* o = NewObject("Pulse");
       AddTween(o, Tween::Kind::Scale, {1, 1, 1}, {1.2f, 1.2f, 1}, 0.5f, -1);
       return [o] { return o->transform().localScale.x; };
     },
     1.0f, 6},
    {"an endless spin rests at its start",
     [](ReducedMotionTest&) {
       GameObject* o = NewObject("Spin");
       AddTween(o, Tween::Kind::Rotate, {0, 0, 0}, {360, 0, 0}, 1.0f, -1);
       return [o] { return o->transform().localAngle; };
     },
     0.0f, 6},
    {"a springing pop-in is full size at once",
     [](ReducedMotionTest&) {
       GameObject* o = NewObject("PopIn");
       AddTween(o, Tween::Kind::Scale, {0.3f, 0.3f, 1}, {1, 1, 1}, 0.3f, 1, Tween::Ease::OutBack);
       return [o] { return o->transform().localScale.x; };
     },
     1.0f},
    {"a delayed move is at its end at once",
     [](ReducedMotionTest&) {
       GameObject* o = NewObject("Move");
       AddTween(o, Tween::Kind::Move, {0, 0, 0}, {50, 0, 0}, 1.0f)->delay = 0.5f;
       return [o] { return o->transform().localPosition.x; };
     },
     50.0f},
    {"a fading tween is faded at once",
     [](ReducedMotionTest&) {
       GameObject* canvas = UI::NewCanvas("Canvas");
       GameObject* o = UI::NewRect(canvas, "Title", UI::Fill());
       CanvasGroup* g = o->AddComponent<CanvasGroup>();
       AddTween(o, Tween::Kind::Fade, {0, 0, 0}, {1, 0, 0}, 1.0f);
       return [g] { return g->alpha; };
     },
     1.0f},
    {"an entrance replayed at a showing is full size at once",
     [](ReducedMotionTest& t) {
       GameObject* o = NewObject("Panel");
       AddTween(o, Tween::Kind::Scale, {0.85f, 0.85f, 1}, {1, 1, 1}, 0.18f, 1, Tween::Ease::OutBack)->unscaled = true;
       o->AddComponent<AutoTween>();
       t.engine.RunFrames(10);
       o->SetActive(false);
       t.engine.Step();
       o->SetActive(true);  // shown again: the entrance plays from its start
       return [o] { return o->transform().localScale.x; };
     },
     1.0f},
    {"the canvas fader fades in at once",
     [](ReducedMotionTest&) {
       GameObject* o = NewObject("Loading");
       CanvasGroup* g = o->AddComponent<CanvasGroup>();
       auto* f = o->AddComponent<AutoCanvasAlpha>();
       f->autoCanvasGroup = g;
       f->autoSpeed = 2;
       o->SendMessage("StartAlpha", true);
       return [g] { return g->alpha; };
     },
     1.0f},
    {"the canvas fader fades out at once",
     [](ReducedMotionTest&) {
       GameObject* o = NewObject("Loading");
       CanvasGroup* g = o->AddComponent<CanvasGroup>();
       auto* f = o->AddComponent<AutoCanvasAlpha>();
       f->autoCanvasGroup = g;
       f->autoSpeed = 2;
       f->StartAlpha(false);
       return [g] { return g->alpha; };
     },
     0.0f},
    {"the hint line stays steady instead of pulsing",
     [](ReducedMotionTest&) {
       GameObject* o = NewObject("HintLine");
       LineRenderer* line = o->AddComponent<LineRenderer>();
       line->SetColors({0.2f, 0.5f, 1, 0.9f}, {0.2f, 0.5f, 1, 0.9f});
       LineRenderAlpha* fader = LineRenderAlpha::AttachTo(*o);
       fader->ShowLine();
       fader->StartAlpha();
       return [line] { return line->startColor.a; };
     },
     0.9f, 6},
    {"a locked level's shake stays where it rests",
     [](ReducedMotionTest&) {
       GameObject* canvas = UI::NewCanvas("Canvas");
       GameObject* o = UI::NewRect(canvas, "Bn_Maze_7", UI::Centre({40, 0}, {104, 112}));
       Shake* shake = o->AddComponent<Shake>();
       RectTransform* rt = o->GetComponent<RectTransform>();
       shake->Play();
       return [rt] { return rt->anchoredPosition.x; };
     },
     40.0f, 4},
    {"the loading circle stands still",
     [](ReducedMotionTest&) {
       GameObject* canvas = UI::NewCanvas("Canvas");
       GameObject* o = UI::NewRect(canvas, "Loading Circle", UI::Centre({0, 0}, {90, 90}));
       o->AddComponent<LoadingYuanquan>();
       return [o] { return o->transform().localAngle; };
     },
     0.0f, 4},
    {"a list pulled past its head is back at its edge at once",
     [](ReducedMotionTest& t) {
       GameObject* canvas = UI::NewCanvas("Canvas");
       ScrollRect* sr = UI::NewScrollView(canvas, "View", UI::Centre({0, 0}, {300, 500}), 2200);
       sr->movementType = ScrollRect::MovementType::Elastic;
       t.engine.Step();
       // Pulled down by 300 pixels and let go.
       t.backend().Swipe(t.engine.frameCount + 1, {360, 800}, {360, 500}, 3);
       t.engine.RunFrames(5);
       RectTransform* content = sr->content.get();
       return [content] { return content->anchoredPosition.y; };
     },
     0.0f},
};

TEST_F(ReducedMotionTest, EveryEffectRestsOrEndsAtOnce) {
  for (const Effect& e : kEffects) {
    for (const bool reduced : {false, true}) {
      SCOPED_TRACE(std::string(e.name) + (reduced ? ", reduced" : ", full motion"));
      Motion::SetReduced(reduced);
      ASSERT_EQ(Motion::reduced(), reduced);
      Scene* scene = engine.activeScene();
      for (int i = scene->rootCount() - 1; i >= 0; --i) Destroy(scene->GetRoot(i));
      engine.Step();
      const std::function<float()> read = e.make(*this);
      engine.RunFrames(e.frames);
      if (reduced) {
        EXPECT_NEAR(read(), e.rest, 1e-3f);
      } else {
        EXPECT_GT(std::fabs(read() - e.rest), 1e-3f) << "moves with full motion: " << read();
      }
    }
  }
}

// A pulse held by the setting plays again from its start once the setting is off, and
// a tween cut short by the setting reports its end once.
TEST_F(ReducedMotionTest, APulsePlaysAgainOnceTheSettingIsOffAndAnEndIsReportedOnce) {
  Motion::SetReduced(true);
  GameObject* pulse = NewObject("Pulse");
  Tween* p = AddTween(pulse, Tween::Kind::Scale, {1, 1, 1}, {2, 2, 2}, 0.5f, -1);
  GameObject* pop = NewObject("PopIn");
  Tween* t = AddTween(pop, Tween::Kind::Scale, {0.3f, 0.3f, 1}, {1, 1, 1}, 0.3f);
  int ends = 0;
  t->onComplete.AddListener([&ends] { ++ends; });
  engine.RunFrames(10);
  EXPECT_TRUE(p->Idle()) << "a held pulse lets the window sleep";
  EXPECT_FLOAT_EQ(pulse->transform().localScale.x, 1.0f);
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(t->isComplete());
  Motion::SetReduced(false);
  engine.RunFrames(5);  // 0.25 s: half way up
  EXPECT_NEAR(pulse->transform().localScale.x, 1.5f, 1e-3f);
  EXPECT_FALSE(p->Idle());
  EXPECT_EQ(ends, 1);
}

// The switch belongs to the run: a new engine starts with it off, and with no engine it
// reads off and setting it does nothing.
TEST(ReducedMotion, EachRunStartsWithItOff) {
  {
    Engine first(std::make_unique<HeadlessBackend>());
    Motion::SetReduced(true);
    EXPECT_TRUE(Motion::reduced());
  }
  EXPECT_FALSE(Motion::reduced());
  Motion::SetReduced(true);
  EXPECT_FALSE(Motion::reduced());
  Engine second(std::make_unique<HeadlessBackend>());
  EXPECT_FALSE(Motion::reduced());
}

}  // namespace
