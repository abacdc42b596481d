// A headless run of the game for a test or a benchmark: a progress store in a scratch
// folder (dir / "prefs.db", unless a path is given), made the current store and committed
// at the end of every frame as the game's own loop commits it, and a headless engine over
// it, the current engine while it lives.
//
//   class MyTest : public ::testing::Test, public HeadlessGame {};
//   TEST_F(MyTest, ...) { store->SetInt("Hint", 3); engine->RunFrames(2); ... }
//
// EndRun, which its destructor calls, ends the engine first and then puts back what a run
// changes: no current store, game time at its normal pace. A fixture that gives the run
// SDKs of its own calls EndRun first in its destructor and then clears them, so that they
// outlive every object of the run.
#pragma once
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/prefs/prefs_store.h"
#include "testing/temp_dir.h"

struct HeadlessRun {
  std::string storePath = {};   // empty: dir / "prefs.db"
  Vec2 screen{540, 960};        // pixels
  bool commitEachFrame = true;  // false where the test installs the game's own commit point
};

class HeadlessGame {
 public:
  explicit HeadlessGame(const HeadlessRun& run = {})
      : store(PrefsStore::Open(run.storePath.empty() ? dir / "prefs.db" : run.storePath)) {
    PrefsStore::SetCurrent(store.get());
    engine = std::make_unique<Engine>(std::make_unique<HeadlessBackend>(run.screen));
    if (run.commitEachFrame && store) engine->AddCommitHook([s = store.get()] { s->Commit(); });
  }
  ~HeadlessGame() { EndRun(); }
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;

  void EndRun() {
    engine.reset();
    Time::SetTimeScale(1);
    PrefsStore::SetCurrent(nullptr);
  }
  HeadlessBackend& backend() const { return static_cast<HeadlessBackend&>(engine->backend()); }

  TempDir dir;
  std::unique_ptr<PrefsStore> store;  // null when the store could not be opened
  std::unique_ptr<Engine> engine;
};
