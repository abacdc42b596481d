// Presses, releases and drags as the player makes them, through the headless backend.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_builder.h"

namespace {

// A 720 × 1280 screen: one reference unit is one pixel; the canvas centre is (360, 640).
struct UiFixture : ::testing::Test {
  // The engine is built in the initializer list because NewCanvas is given no engine and so needs
  // one already running. The Step runs one frame with the canvas in place before a test adds its
  // controls.
  UiFixture() : engine(std::make_unique<HeadlessBackend>(Vec2{720, 1280})) {
    canvas = UI::NewCanvas("Canvas");
    engine.Step();
  }
  // The cast is unchecked; it holds because the constructor hands the engine a HeadlessBackend.
  HeadlessBackend& backend() { return static_cast<HeadlessBackend&>(engine.backend()); }
  // Input is queued under absolute frame numbers, so read this again after frames have run: an
  // older value then names a frame that has passed.
  long long Frame() const { return engine.frameCount + 1; }  // the next frame to run
  Engine engine;
  GameObject* canvas;
};

// The centre of the 300 × 120 button, which spans x 210 to 510 and y 580 to 700; kOutside lies
// beyond it on both axes.
constexpr Vec2 kInside{360, 640};
constexpr Vec2 kOutside{600, 1100};

// Rows fill the fields by position, so a new field in the middle shifts the values of each row in
// the table below. Either function may be null, and the test then skips that step.
struct ButtonCase {
  const char* name;
  // Scene set-up before the press (the button is 300 × 120 at the screen centre).
  std::function<void(GameObject* canvas, GameObject* button)> setup;
  Vec2 press, release;
  // Runs after the press frame, before the release.
  std::function<void(GameObject* button)> between;
  // True sends the press and release as a mouse button, false as touch finger 0.
  bool mouse;
  // Compared exactly, so a click that fires twice fails as well as one that is missing.
  int clicks;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ButtonCase; without it a failing case is printed as raw bytes.
void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }

class ButtonTest : public UiFixture, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonTest, ClicksOnlyWhenPressedAndReleasedOnALiveButton) {
  const ButtonCase& c = GetParam();
  GameObject* b = UI::NewButton(canvas, "B", UI::Centre({0, 0}, {300, 120}), "OK")->gameObject();
  int clicks = 0;
  b->GetComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  // Runs before any input is queued, so the state it sets already holds in the press frame.
  // Calling an empty std::function would throw, hence the test.
  if (c.setup) c.setup(canvas, b);
  // Read once for both events, which puts the release exactly one frame after the press.
  const long long f = Frame();
  if (c.mouse) {
    backend().AddMouse(f, c.press, true, true, false);
    backend().AddMouse(f + 1, c.release, false, false, true);
  } else {
    backend().AddTouch(f, 0, TouchPhase::Began, c.press);
    backend().AddTouch(f + 1, 0, TouchPhase::Ended, c.release);
  }
  // Exactly one frame: the press has been handled and the release is still queued, which is the
  // moment the between step needs.
  engine.Step();
  if (c.between) c.between(b);
  // The first frame handles the release; the second is spare and would show a late or repeated
  // click.
  engine.RunFrames(2);
  EXPECT_EQ(clicks, c.clicks);
}

// Call it after the button is made, so that the panel comes later among the canvas's children and
// lies over it. The panel is returned so that a case can add a CanvasGroup to it.
GameObject* Cover(GameObject* canvas) {
  GameObject* panel = UI::NewShape(canvas, "Cover", UI::Centre({0, 0}, {0, 0}), {.color = {0, 0, 0, 0.5f}})
                          ->gameObject();
  // The panel was made with size 0 × 0; this gives it the extent of its parent.
  UI::Rect(panel)->Stretch();
  return panel;
}

// The near-edge row releases at (505, 695), 5 units inside the corner at (360 + 150, 640 + 60) =
// (510, 700). The lambda at the end turns each name into part of the test's name, so names must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonTest,
    ::testing::Values(
        ButtonCase{"TapInside", nullptr, kInside, kInside, nullptr, false, 1},
        ButtonCase{"ReleaseNearTheEdgeStillInside", nullptr, kInside, {505, 695}, nullptr, false, 1},
        ButtonCase{"PressOutsideReleaseInside", nullptr, kOutside, kInside, nullptr, false, 0},
        ButtonCase{"PressInsideReleaseOutside", nullptr, kInside, kOutside, nullptr, false, 0},
        ButtonCase{"MouseClickInside", nullptr, kInside, kInside, nullptr, true, 1},
        ButtonCase{"MouseReleaseOutside", nullptr, kInside, kOutside, nullptr, true, 0},
        ButtonCase{"NotInteractable",
                   [](GameObject*, GameObject* b) { b->GetComponent<Button>()->interactable = false; }, kInside,
                   kInside, nullptr, false, 0},
        ButtonCase{"HiddenBeforeTheRelease", nullptr, kInside, kInside, [](GameObject* b) { b->SetActive(false); },
                   false, 0},
        ButtonCase{"MadeNonInteractableBeforeTheRelease", nullptr, kInside, kInside,
                   [](GameObject* b) { b->GetComponent<Button>()->interactable = false; }, false, 0},
        ButtonCase{"GroupNotInteractable",
                   [](GameObject*, GameObject* b) { b->AddComponent<CanvasGroup>()->interactable = false; }, kInside,
                   kInside, nullptr, false, 0},
        ButtonCase{"CoveredByAPanel", [](GameObject* c, GameObject*) { Cover(c); }, kInside, kInside, nullptr, false,
                   0},
        ButtonCase{"CoverThatLetsPressesThrough",
                   [](GameObject* c, GameObject*) { Cover(c)->AddComponent<CanvasGroup>()->blocksRaycasts = false; },
                   kInside, kInside, nullptr, false, 1},
        ButtonCase{"FaceIsNoRaycastTarget",
                   [](GameObject*, GameObject* b) { b->GetComponent<Image>()->raycastTarget = false; }, kInside,
                   kInside, nullptr, false, 0}),
    [](const ::testing::TestParamInfo<ButtonCase>& i) { return std::string(i.param.name); });

// Both touches end on the button, so position alone cannot rule out a click: the first fails by
// its Canceled phase, the second by where it began. The final tap shows that neither leaves the
// button stuck.
TEST_F(UiFixture, CanceledTouchAndSecondFingerDoNotClick) {
  GameObject* b = UI::NewButton(canvas, "B", UI::Centre({0, 0}, {300, 120}), "OK")->gameObject();
  int clicks = 0;
  b->GetComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  const long long f = Frame();
  backend().AddTouch(f, 0, TouchPhase::Began, kInside);
  backend().AddTouch(f + 1, 0, TouchPhase::Canceled, kInside);
  // Finger 1 presses outside and releases on the button: not a click either.
  backend().AddTouch(f + 2, 1, TouchPhase::Began, kOutside);
  backend().AddTouch(f + 3, 1, TouchPhase::Ended, kInside);
  engine.RunFrames(5);
  EXPECT_EQ(clicks, 0);
  // Five frames have run since f was read, so the tap needs a fresh frame number.
  backend().Tap(Frame(), kInside, 1);
  engine.RunFrames(3);
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiFixture, ListenersOfADestroyedOwnerAreDroppedAndPressStillClicks) {
  GameObject* b = UI::NewButton(canvas, "B", UI::Centre({0, 0}, {300, 120}), "OK")->gameObject();
  GameObject* owner = NewObject("Owner");
  // The listener is tied to a component, so the owner needs one; nothing else of the RectTransform
  // is used.
  auto* ownerComp = owner->AddComponent<RectTransform>();
  int calls = 0;
  b->GetComponent<Button>()->onClick.AddListener(ownerComp, [&] { ++calls; });
  b->GetComponent<Button>()->Press();
  EXPECT_EQ(calls, 1);
  // Takes effect at once; no frame runs between here and the next Press.
  DestroyImmediate(owner);
  b->GetComponent<Button>()->Press();
  EXPECT_EQ(calls, 1);
  // Checks that the listener is gone from the list, not merely skipped when the event fires.
  EXPECT_EQ(b->GetComponent<Button>()->onClick.listenerCount(), 0);
}

// Wiring on a template follows the copy made from it.
class Counter : public Behaviour<Counter> {
 public:
  void Hit() { ++hits; }
  // Counted per component, which lets the test tell a press that reached the copy's Counter from
  // one that reached the template's.
  int hits = 0;
};

TEST_F(UiFixture, PersistentListenersFollowInstantiatedCopies) {
  GameObject* tmpl = UI::NewButton(canvas, "Template", UI::Centre({0, 0}, {300, 120}), "T")->gameObject();
  auto* counter = tmpl->AddComponent<Counter>();
  tmpl->GetComponent<Button>()->onClick.AddPersistentListener(counter, &Counter::Hit);
  tmpl->GetComponent<Button>()->onClick.AddListener([] {});  // plain listeners stay behind
  GameObject* copy = Instantiate(*tmpl, canvas);
  // Two listeners were added to the template and one came across.
  ASSERT_EQ(copy->GetComponent<Button>()->onClick.listenerCount(), 1);
  copy->GetComponent<Button>()->Press();
  EXPECT_EQ(copy->GetComponent<Counter>()->hits, 1);
  // The copied listener calls the copy's own Counter; had it kept the template's pointer, this
  // would be 1.
  EXPECT_EQ(counter->hits, 0);
}

TEST_F(UiFixture, ToggleFlipsOnTapAndShowsItsMark) {
  GameObject* t = UI::NewToggle(canvas, "T", UI::Centre({0, 0}, {300, 64}), "Sound", false)->gameObject();
  auto* toggle = t->GetComponent<Toggle>();
  GameObject* mark = t->FindChild("Background/Checkmark");
  ASSERT_NE(mark, nullptr);
  EXPECT_FALSE(mark->activeSelf());
  std::vector<bool> seen;
  toggle->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
  backend().Tap(Frame(), kInside);
  engine.RunFrames(3);
  EXPECT_TRUE(toggle->isOn());
  EXPECT_TRUE(mark->activeSelf());
  // Changes the state and hides the mark without an event, so seen still holds just the tap's
  // true.
  toggle->SetIsOnWithoutNotify(false);
  toggle->SetIsOn(false);  // no change, no event
  EXPECT_FALSE(mark->activeSelf());
  EXPECT_EQ(seen, (std::vector<bool>{true}));
}

TEST_F(UiFixture, SliderFollowsThePressAndTheDrag) {
  // 400 wide at the centre: x from 160 to 560.
  GameObject* s = UI::NewSlider(canvas, "S", UI::Centre({0, 0}, {400, 40}), 0, 10, 5)->gameObject();
  auto* slider = s->GetComponent<Slider>();
  std::vector<float> seen;
  slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  const long long f = Frame();
  backend().AddTouch(f, 0, TouchPhase::Began, {260, 640});      // 25 %
  backend().AddTouch(f + 1, 0, TouchPhase::Moved, {460, 660});  // 75 %, a little off the track
  backend().AddTouch(f + 2, 0, TouchPhase::Moved, {900, 640});  // past the end
  // Lifts where the last move ended, so the value stays 10 and no fourth event comes.
  backend().AddTouch(f + 3, 0, TouchPhase::Ended, {900, 640});
  engine.RunFrames(5);
  EXPECT_EQ(seen, (std::vector<float>{2.5f, 7.5f, 10.0f}));
  // The fill reaches the value through its anchor.
  EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 1.0f);
  slider->wholeNumbers = true;
  // 3.4 rounds to 3, and on the range 0 to 10 that puts the fill's right edge and the handle at 3
  // / 10 = 0.3.
  slider->SetValue(3.4f);
  EXPECT_FLOAT_EQ(slider->value(), 3.0f);
  EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0.3f);
  EXPECT_FLOAT_EQ(slider->handleRect->anchorMin.x, 0.3f);
}

TEST_F(UiFixture, InputFieldTakesTypedTextAndEndsTheEdit) {
  GameObject* o = UI::NewInputField(canvas, "MapNumber", UI::Centre({0, 0}, {300, 80}), "number")->gameObject();
  auto* field = o->GetComponent<InputField>();
  field->characterValidation = InputField::Validation::Digits;
  field->characterLimit = 4;
  std::vector<std::string> ended;
  field->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
  // Typing before a tap goes nowhere.
  backend().AddText(Frame(), "9");
  engine.Step();
  EXPECT_EQ(field->text(), "");
  backend().Tap(Frame(), kInside);
  engine.RunFrames(2);
  ASSERT_TRUE(field->isFocused());
  EXPECT_TRUE(UI::TextInputActive());
  backend().AddText(Frame(), "0a/1.2");  // only digits get in
  engine.Step();
  // Filtering comes before the limit: cutting the six typed characters to four first would leave
  // "0a/1" and so "01".
  EXPECT_EQ(field->text(), "012");
  backend().AddText(Frame(), "345");  // the limit is four characters
  engine.Step();
  // One place was left, so 3 gets in and 45 is dropped; the input is not refused as a whole.
  EXPECT_EQ(field->text(), "0123");
  backend().AddKey(Frame(), Key::Backspace);
  engine.Step();
  EXPECT_EQ(field->text(), "012");
  backend().AddKey(Frame(), Key::Return);
  engine.Step();
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(UI::TextInputActive());
  EXPECT_EQ(ended, (std::vector<std::string>{"012"}));

  // A press elsewhere ends the edit too; Backspace removes a whole Hangul character.
  field->characterValidation = InputField::Validation::None;
  // A limit of 0 does not shorten the text: three characters go in and two remain after Backspace.
  field->characterLimit = 0;
  // Each of these characters takes three bytes in UTF-8, so Backspace must cut nine bytes to six;
  // removing one byte would leave a broken character.
  field->SetText("맵번호");
  backend().Tap(Frame(), kInside);
  engine.RunFrames(2);
  backend().AddKey(Frame(), Key::Backspace);
  engine.Step();
  EXPECT_EQ(field->text(), "맵번");
  backend().Tap(Frame(), kOutside);
  engine.RunFrames(2);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended.back(), "맵번");
}

// Game code reading touches sees the same touches the UI handles.
class TouchCounter : public Behaviour<TouchCounter> {
 public:
  // Adds up touches per frame, not separate touches: one finger down for three frames counts 3.
  void Update() override { seen += Input::touchCount(); }
  int seen = 0;
};

TEST_F(UiFixture, DraggingAListFromAButtonScrollsWithoutClickingAndGameCodeSeesTheTouch) {
  GameObject* view = UI::NewScrollView(canvas, "View", UI::Centre({0, 0}, {300, 500}), 2000)->gameObject();
  auto* sr = view->GetComponent<ScrollRect>();
  // Clamped movement without inertia makes the content move by the drag and stop at the release,
  // so the offset can be checked as a number.
  sr->movementType = ScrollRect::MovementType::Clamped;
  sr->inertia = false;
  GameObject* content = view->FindChild("Content");
  GameObject* b = UI::NewButton(content, "Row", UI::Centre({0, -250}, {280, 120}), "Row")->gameObject();
  // Ties the row to the top edge of the content, so its -250 is measured down from there.
  UI::SetAnchors(b, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f});
  int clicks = 0;
  b->GetComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  auto* counter = NewObject("Game")->AddComponent<TouchCounter>();
  engine.Step();

  // The row's centre is at y = 640 + 250 - 250 = 640 on screen.
  backend().Swipe(Frame(), {360, 640}, {360, 790}, 5);
  engine.RunFrames(8);
  // The row moves along with the finger, so the release is still over the button; it is the drag
  // that must cancel the click.
  EXPECT_EQ(clicks, 0);
  // The whole 790 - 640 = 150 units arrive; no part is lost to recognising the drag.
  EXPECT_NEAR(sr->content->anchoredPosition.y, 150, 1e-3f);
  EXPECT_EQ(counter->seen, 7);  // Began, five Moved, Ended

  // A tap on the moved row clicks it.
  backend().Tap(Frame(), {360, 790});
  engine.RunFrames(3);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
