// The frame loop, scenes, game time, input and the backend seam.
//
// [SECTION] Input: touches, keys, mouse
// [SECTION] Backend: what a window or a headless driver provides
// [SECTION] Scene: a set of root objects built by a registered builder
// [SECTION] Engine: the frame loop
// [SECTION] Facades: Time, Input, Screen, SceneManager, Application
//
// One frame:
//   1. backend events: touches, back key, focus, quit
//   2. physics steps of 0.02 s game time, as many as accumulated game time asks
//   3. Start of new components, Update, LateUpdate of active ones
//   4. routines whose wait is over resume; end-of-frame waits resume after them
//   5. destroys, then a pending scene switch
//   6. end-of-frame hooks (the progress store commits what the frame wrote)
//   7. draw; pace to the frame-rate target without spinning
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"

// [SECTION] Input -------------------------------------------------------------------

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;       // pixels, origin bottom-left
  Vec2 deltaPosition;  // since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

// Letter keys are named by the letter they type on the player's keyboard layout. Ctrl is
// either Control key (held with the wheel it zooms a big board).
enum class Key { Escape, Back, Return, Backspace, Delete, Left, Right, Up, Down, Tab, W, A, S, D, Z, Ctrl, Count };

// What the backend reports for one frame.
struct InputFrame {
  std::vector<Touch> touches;
  bool keyDown[static_cast<int>(Key::Count)] = {};
  bool keyHeld[static_cast<int>(Key::Count)] = {};
  bool keyUp[static_cast<int>(Key::Count)] = {};
  Vec2 mousePosition;  // pixels, origin bottom-left
  bool mouseDown[3] = {};
  bool mouseHeld[3] = {};
  bool mouseUp[3] = {};
  float wheel = 0;
  std::string textInput;  // UTF-8 typed this frame
};

// What the front end reported besides touches and keys, in the order it came.
// Insets from the four edges of the screen, in pixels.
struct ScreenInsets {
  float left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const ScreenInsets&) const = default;
};

enum class LifecycleEvent { FocusIn, FocusOut, Background, Foreground, Hidden, Shown, Quit };

// [SECTION] Backend -----------------------------------------------------------------

// A front end: the SDL window or the headless driver.
class Backend {
 public:
  virtual ~Backend() = default;
  // Fills `in` with this frame's input and reports focus, background and quit to the engine.
  virtual void PollEvents(Engine& engine, InputFrame& in) = 0;
  // Seconds since the previous frame (fixed in headless runs).
  virtual double FrameDelta() = 0;
  // Seconds since the backend started (real time; fixed steps in headless runs).
  virtual double RealTime() = 0;
  // Draws the frame.
  virtual void Present(Engine& engine) = 0;
  // Waits until the next frame is due, without spinning.
  virtual void WaitForNextFrame(int targetFrameRate) = 0;
  // A window that would rather sleep than run frames in which nothing happens says so;
  // the engine then offers it WaitForInput after pacing. Headless runs keep their fixed
  // frames and never sleep.
  virtual bool sleepsWhenIdle() const { return false; }
  // Nothing moves and nothing waits on a frame: may sleep until input (or any event)
  // comes, or at most `seconds` (infinity: no timer is due).
  virtual void WaitForInput(double seconds) {}
  virtual Vec2 ScreenSize() const = 0;  // pixels
  virtual void OpenURL(const std::string& url) {}
  // The device can vibrate: a phone's motor, a browser that vibrates, a rumble device.
  virtual bool canVibrate() { return false; }
  // Vibrates for `milliseconds` at `strength` (0 .. 1, where the device has strengths);
  // nothing where it cannot.
  virtual void Vibrate(int milliseconds, float strength) {}
  // The device's own setting asks for reduced motion (a browser page's
  // prefers-reduced-motion); never on a desktop.
  virtual bool prefersReducedMotion() { return false; }
};

// [SECTION] Scene -------------------------------------------------------------------

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  // A live scene runs callbacks; a scene being built or held back does not yet.
  bool live() const { return live_; }
  int rootCount() const { return static_cast<int>(roots_.size()); }
  GameObject* GetRoot(int i) const { return roots_[i].get(); }
  GameObject* CreateRoot(std::string name);

 private:
  friend class Engine;
  friend class GameObject;
  friend GameObject* Instantiate(const GameObject&, GameObject*, bool);
  std::string name_;
  bool live_ = false;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

using SceneBuilder = std::function<void(Scene&)>;

// A background scene load.
struct AsyncOperation {
  float progress = 0;  // 0.9 once built and held back; 1 when switched in
  bool isDone = false;
  bool allowSceneActivation = true;
  // Dropped: it was held back when another scene switched in (its scene is gone).
  bool cancelled = false;
};

// [SECTION] Engine ------------------------------------------------------------------

class Engine {
 public:
  explicit Engine(std::unique_ptr<Backend> backend, uint64_t seed = 12345);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this run; null when none exists.
  static Engine* current();

  Backend& backend() { return *backend_; }

  // Runs one frame.
  void Step();
  void RunFrames(int n);
  // Steps until `pred` holds (checked after each frame) or `maxFrames` ran; true if it held.
  bool RunUntil(const std::function<bool()>& pred, int maxFrames);
  // Steps until quit is requested (or `maxFrames` > 0 frames ran, none of them asleep).
  // The last frame does not wait for the next one's deadline.
  void Run(int maxFrames = 0);
  bool quitRequested() const { return quit_; }
  // How long the loop may sleep, waiting for input, before the next frame must run: 0
  // while a component with per-frame callbacks is busy (Component::Idle), a routine
  // waits on a frame or a condition, or a start, destroy or scene load is pending; else
  // the real seconds until the first timed routine resumes, infinity when none waits.
  double IdleFor() const;
  // Something outside the components feeds the frames (an input script plays them): the
  // loop never sleeps while held. Holds nest; each one taken is given back once.
  void HoldAwake(bool hold) { awakeHolds_ += hold ? 1 : -1; }
  void RequestQuit();

  // Scenes.
  void RegisterScene(const std::string& name, SceneBuilder builder);
  bool HasScene(const std::string& name) const { return builders_.count(name) != 0; }
  // Switches to the scene at the end of this frame; false if no such scene.
  bool LoadScene(const std::string& name);
  // Builds the scene in the background; switches when ready and activation is allowed.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  // Builds and switches to the scene at once (start of a run, tests).
  bool LoadSceneNow(const std::string& name);
  Scene* activeScene() const { return active_.get(); }
  Scene* persistentScene() const { return persistent_.get(); }
  // Where NewObject puts objects: the scene being built, else the active scene.
  Scene* targetScene() const;

  // Focus, background and the window's visibility, as the backend reports them.
  //
  // While the app is paused (in the background, its window hidden or minimised, or
  // behind a full-screen advert that pauses it) the game gets no frames: no game time
  // passes, and only the surviving objects (the SDK's overlay, the event system) are
  // updated; starts, updates and routines of the scene wait (a scene switch asked for
  // before still happens, as a load under way completes on a phone).
  //
  // While the app is away from the player (paused, or its window shown without the
  // focus) no game time passes either, but the scene still runs its frames, so that
  // what it shows meanwhile (a pause menu opening) is drawn. The first frame back counts
  // at most one frame's time, however long the app was away.
  //
  // Components hear OnApplicationFocus(false) when the window loses the focus or goes
  // out of sight, whichever comes first, and OnApplicationFocus(true) once it is both
  // shown and focused again: one call per change.
  void SetFocus(bool hasFocus);
  void SetPaused(bool paused);
  void SetShown(bool shown);
  // An SDK screen over the game (a full-screen advert, a sign-in screen) holds the app
  // paused while it is up, whatever the backend reports meanwhile (back from another app,
  // the screen is still on top); holds nest, and each one taken is given back once.
  void HoldForScreen(bool hold);
  bool hasFocus() const { return focus_; }
  bool appPaused() const { return appPaused_; }

  // The screen's safe area: what a phone's notch, rounded corners and system bars leave
  // clear, as insets from the edges, as the platform reports them (the page reads the
  // browser's env(safe-area-inset-*)); none unless told. The HUD keeps inside it.
  void SetSafeInsets(const ScreenInsets& insets) { safeInsets_ = insets; }
  const ScreenInsets& safeInsets() const { return safeInsets_; }
  // No game time passes (see SetFocus).
  bool away() const { return appPaused_ || !focus_; }

  // Hooks that read or change each frame's input right after the backend filled it
  // (scripted input plays through one, recording reads through another), in the order
  // they were added. `events`: the focus, background and quit changes reported so far
  // in this frame, by the backend or by an earlier hook. Returns an id for RemoveInputHook.
  using InputHook = std::function<void(Engine&, InputFrame&, const std::vector<LifecycleEvent>& events)>;
  int AddInputHook(InputHook fn);
  void RemoveInputHook(int id);

  // Hooks run at the end of every frame, at focus loss, at background and at quit
  // (the progress store commits there). Returns an id for RemoveCommitHook.
  int AddCommitHook(std::function<void()> fn);
  void RemoveCommitHook(int id);
  void RunCommitHooks();

  // Game time.
  double time = 0;          // scaled seconds since start
  double unscaledTime = 0;  // real seconds since start
  float deltaTime = 0;      // scaled seconds of this frame
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  long long frameCount = 0;
  int targetFrameRate = 60;
  float maximumDeltaTime = 1.0f / 3.0f;  // a long stall counts as this much game time
  // The player asked for reduced motion (Motion::reduced).
  bool reducedMotion = false;

  InputFrame input;

  // Internal: object bookkeeping used by the object model.
  void RegisterComponent(Component* c);
  void ForgetComponent(Component* c);
  void QueueStart(Component* c);
  void ScheduleDestroy(GameObject* o);
  void ScheduleDestroy(Component* c);
  void DestroyNow(GameObject* o);
  void DestroyNow(Component* c);
  void Bury(std::unique_ptr<GameObject> o);
  void Bury(std::unique_ptr<Component> c);
  int AddRoutine(Component* owner, Routine r);
  void StopRoutine(Component* owner, int id);
  void StopRoutines(Component* owner);
  void Persist(GameObject* root);

 private:
  // One frame; waits for the next frame's deadline after it when `paceAfter`.
  void Step(bool paceAfter);
  struct RoutineSlot {
    int id;
    Component* owner;
    std::shared_ptr<bool> ownerAlive;
    Routine routine;
  };
  struct PendingLoad {
    std::string name;
    std::shared_ptr<AsyncOperation> op;
    std::unique_ptr<Scene> staged;
    long long requestedFrame = 0;
    const Scene* owner = nullptr;  // the scene that asked for it (built or active then)
  };

  void RunRoutines(bool endOfFrame);
  void ProcessDestroys();
  void ProcessSceneLoads();
  std::unique_ptr<Scene> BuildScene(const std::string& name);
  void SwitchTo(std::unique_ptr<Scene> next);
  void DestroySceneObjects(Scene& s);
  void CallOnAll(uint8_t callback, const std::function<void(Component&)>& fn);
  void CompactComponents();

  std::unique_ptr<Backend> backend_;
  std::map<std::string, SceneBuilder> builders_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  Scene* building_ = nullptr;
  std::vector<PendingLoad> loads_;

  std::vector<Component*> components_;  // every live component, in creation order
  std::vector<uint8_t> callbackMasks_;  // what each of them overrides (Component::CallbackMask)
  // Per frame callback (update, late update, fixed update), the slots in components_
  // of those that override it, ascending: a frame walks only them, not a board's
  // thousands of cells that override nothing.
  std::array<std::vector<uint32_t>, 3> callers_;
  std::vector<Ref<Component>> startQueue_;
  std::vector<Ref<GameObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
  std::vector<std::unique_ptr<GameObject>> graveObjects_;
  std::vector<std::unique_ptr<Component>> graveComponents_;
  std::vector<RoutineSlot> routines_;
  int nextRoutineId_ = 1;
  std::vector<std::pair<int, std::function<void()>>> commitHooks_;
  std::vector<std::pair<int, InputHook>> inputHooks_;
  // While the frame's input is gathered: the lifecycle changes reported meanwhile.
  bool gathering_ = false;
  std::vector<LifecycleEvent> frameEvents_;
  int nextHookId_ = 1;

  // Whether `c` runs in this frame (while paused only the surviving objects do).
  bool RunsNow(const Component* c) const;
  // This frame's input holds a touch, a key, a button, a wheel turn or typed text.
  bool HadInput() const;
  bool routinesRan_ = false;  // a routine resumed in this frame
  int awakeHolds_ = 0;
  // Pauses or resumes the app as the background state, the window and the screen holds
  // say; runs the commit hooks when `commit`.
  void ApplyPaused(bool commit);
  // Tells the components when the window's focus-and-shown state changed.
  void ApplyAttention();

  double physicsAccumulator_ = 0;
  bool focus_ = true;
  bool shown_ = true;          // the window is neither hidden nor minimised
  bool attended_ = true;       // focus_ and shown_, as last told to the components
  bool wasAway_ = false;       // the app was away at some moment since the last frame began
  bool appPaused_ = false;     // backgrounded_, hidden or held for a screen
  bool backgrounded_ = false;  // as the backend (or an input script) reports
  int screenHolds_ = 0;
  ScreenInsets safeInsets_;
  bool quit_ = false;
  bool componentsDirty_ = false;
};

// [SECTION] Facades -----------------------------------------------------------------

namespace Time {
float deltaTime();
float unscaledDeltaTime();
float time();
float unscaledTime();
float timeScale();
void SetTimeScale(float s);
float fixedDeltaTime();
long long frameCount();
}  // namespace Time

namespace Application {
int targetFrameRate();
void SetTargetFrameRate(int fps);
void Quit();
void OpenURL(const std::string& url);
}  // namespace Application

namespace Screen {
int width();
int height();
ScreenInsets safeInsets();  // Engine::safeInsets
}  // namespace Screen

// The device's vibration, through the front end (none with no engine).
namespace Handheld {
bool canVibrate();
// Nothing where the device cannot vibrate.
void Vibrate(int milliseconds, float strength = 1.0f);
}  // namespace Handheld

// Reduced motion, the one switch every effect that moves or fades reads: with it on,
// pulses and other endless loops rest at their start, entrances, springs and fades
// jump to their end, and an elastic edge settles at once. Off with no engine; each run
// (a new engine) starts with it off until the game applies the player's setting.
namespace Motion {
bool reduced();
void SetReduced(bool on);
// The device asks for reduced motion of its own (Backend::prefersReducedMotion): what
// the player's setting follows while it was never set. False with no engine.
bool deviceAsks();
}  // namespace Motion

namespace SceneManager {
bool LoadScene(const std::string& name);
std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
std::string activeSceneName();
}  // namespace SceneManager

namespace Input {
int touchCount();
Touch GetTouch(int index);
bool GetKeyDown(Key k);
bool GetKey(Key k);
bool GetKeyUp(Key k);  // released in this frame
// The back key (Escape on a desktop, a phone's back button) released in this frame.
bool GetBackKeyUp();
// A screen of the platform's own over the game (a full-screen advert, the sign-in panel)
// answers the back key itself, as it does on a phone: true when the back key was released
// in this frame, and from then on nobody sees it released in this frame (the game behind
// the screen never answers the same press).
bool TakeBackKey();
Vec2 mousePosition();
bool GetMouseButtonDown(int button);
bool GetMouseButton(int button);
bool GetMouseButtonUp(int button);
float mouseWheel();
const std::string& inputString();
}  // namespace Input
