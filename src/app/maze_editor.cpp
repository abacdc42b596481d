// maze-editor: the map editor in a window (or headless, for screenshots and checks).
//
//   maze-editor [--data-dir DIR] [--size WxH] [--headless] [--frames N]
//               [--screenshot FILE.png] [--seed N]
//               [--create WxH] [--goal ID] [--save NUMBER] [--scene MazeDemo]
//
// Maps are saved to DIR/Resources/MazeData/Maze_<number>.txt (DIR: --data-dir, else the
// per-user data folder). --create, --goal and --save script what the author would do
// with the controls (a new maze of that size, a click on tile ID, Save with that map
// number), for runs that end in a screenshot. A size the editor's controls do not offer
// (a width outside the game's camera table, fewer than 3 or more than 60 rows) is
// refused with the sizes it makes.
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/backends.h"
#include "app/options.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/render/camera.h"
#include "tools/editor_scene.h"
#include "tools/map_editor.h"
#include "tools/maze_manager.h"

namespace {

// A scripted author: Create, one goal click, Save, each once the step before is done.
class ScriptedAuthor : public Behaviour<ScriptedAuthor> {
 public:
  int width = 0, height = 0;
  int goal = -1;
  std::string number;
  bool save = false;

  void Update() override {
    MazeDraw* draw = MazeDraw::instance;
    if (draw == nullptr) return;
    if (step_ == 0) {
      draw->AskSize(width, height);
      draw->Create();
      step_ = 1;
      return;
    }
    auto* piece = FindObjectOfType<PlayerSlide>();
    if (step_ == 1 && piece != nullptr && piece->_pointCount > 0 && piece->currentFloor) {
      if (goal >= 0) piece->ChangeRoute(piece->floorHolder ? piece->floorHolder->GetChild(goal) : nullptr);
      draw->DoneCreatPathFinder();
      step_ = 2;
      return;
    }
    if (step_ == 2 && piece != nullptr && piece->lastTarget == piece->currentTarget &&
        piece->currentPoint >= static_cast<int>(piece->path.size())) {
      if (save) {
        draw->SetMapNumberText(number);
        draw->SaveMap();
      }
      step_ = 3;
    }
  }

 private:
  int step_ = 0;
};

bool ParseSize(const char* v, int& w, int& h) {
  int used = 0;
  return std::sscanf(v, "%dx%d%n", &w, &h, &used) == 2 && v[used] == '\0' && w > 0 && h > 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The editor's own flags first; the rest are the game program's.
  std::vector<char*> rest{argv[0]};
  int cw = 0, ch = 0, goal = -1;
  std::string saveNumber;
  bool save = false, create = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--create") == 0 && i + 1 < argc) {
      if (!ParseSize(argv[++i], cw, ch)) {
        std::fprintf(stderr, "maze-editor: --create wants WIDTHxHEIGHT, got %s\n", Debug::Quote(argv[i]).c_str());
        return 2;
      }
      if (const std::string why = MazeDraw::SizeProblem(cw, ch); !why.empty()) {
        std::fprintf(stderr, "maze-editor: --create %s: %s\n", argv[i], why.c_str());
        return 2;
      }
      create = true;
    } else if (std::strcmp(argv[i], "--goal") == 0 && i + 1 < argc) {
      goal = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--save") == 0 && i + 1 < argc) {
      saveNumber = argv[++i];
      save = true;
    } else {
      rest.push_back(argv[i]);
    }
  }
  const CommandLine command = ParseOptions(static_cast<int>(rest.size()), rest.data());
  if (std::optional<int> status = AnswerUnlessRun(
          command, "usage: maze-editor [--create WxH] [--goal ID] [--save NUMBER] and the game program's options:"))
    return *status;
  const AppOptions& opts = command.options;
  std::string error;
  std::string dataDir = opts.dataDir.empty() ? Files::DefaultUserDataPath() : opts.dataDir;
  if (!Files::CreateDirectories(dataDir)) {
    std::fprintf(stderr, "maze-editor: cannot create the data folder %s\n", Debug::Quote(dataDir, 200).c_str());
    return 1;
  }
  Files::SetPersistentDataPath(dataDir);
  Files::SetApplicationDataPath(dataDir);
  Files::SetPlatform(RuntimePlatform::Desktop);

  std::unique_ptr<Backend> backend = MakeBackend(opts, error);
  if (!backend) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const uint64_t seed = opts.seedGiven ? opts.seed : std::random_device{}();
  int status = 0;
  {
    Engine engine(std::move(backend), seed);
    EditorScene::Register(engine);
    const std::string first = opts.scene.empty() ? EditorScene::kName : opts.scene;
    if (!engine.HasScene(first)) {
      std::fprintf(stderr, "maze-editor: no scene named %s (known: MapEditor, MazeDemo)\n",
                   Debug::Quote(first).c_str());
      return 2;
    }
    engine.LoadSceneNow(first);
    if (create) {
      auto* author = NewObject("Author")->AddComponent<ScriptedAuthor>();
      author->width = cw;
      author->height = ch;
      author->goal = goal;
      author->number = saveNumber;
      author->save = save;
    }
    engine.Run(static_cast<int>(opts.frames));
    const bool saved = MazeDraw::instance != nullptr && !MazeDraw::instance->lastSavedFile().empty();
    if (saved)
      std::printf("saved %s in %s/Resources/MazeData\n", MazeDraw::instance->lastSavedFile().c_str(), dataDir.c_str());
    if (create && save && !saved && opts.frames > 0) {
      // The piece walks the new maze's path before Save; a long path needs more frames.
      std::fprintf(stderr, "maze-editor: --save %s: the map was not saved within %d frames (give more --frames)\n",
                   Debug::Quote(saveNumber).c_str(), opts.frames);
      status = 1;
    }
    if (!FinishRun(engine, opts, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      status = 1;
    }
  }
  return status;
}
