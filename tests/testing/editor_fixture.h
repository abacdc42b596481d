// The map editor's scene run headless, with a scratch folder as the application data
// folder (maps land in <scratch>/Resources/MazeData), and the steps an author takes.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/files.h"
#include "platform/headless/headless_backend.h"
#include "platform/random.h"
#include "platform/render/camera.h"
#include "tools/editor_scene.h"
#include "tools/map_editor.h"
#include "tools/maze_manager.h"

class ScratchDir {
 public:
  ScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "maze-tools-test-XXXXXX").string();
    if (mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

struct EditorFixture : ::testing::Test {
  EditorFixture() : engine(MakeBackend()) {
    Files::SetPlatform(RuntimePlatform::Desktop);
    Files::SetApplicationDataPath(scratch.path());
    EditorScene::Register(engine);
    engine.LoadSceneNow(EditorScene::kName);
    engine.Step();
    draw = MazeDraw::instance;
  }
  ~EditorFixture() override { Files::SetApplicationDataPath(""); }

  std::unique_ptr<HeadlessBackend> MakeBackend() {
    auto b = std::make_unique<HeadlessBackend>(Vec2{540, 960}, 0.25);
    backend = b.get();
    return b;
  }
  std::string MapDir() const { return scratch.path() + "/Resources/MazeData"; }
  MazeManager* Generator() const { return Camera::main()->gameObject()->GetComponent<MazeManager>(); }
  GameObject* Tile(int id) const { return Generator()->floorHolder->GetChild(id); }

  // Create with the size controls set to x by y; the piece spawns on `spawn` and settles.
  PlayerSlide* CreateAndSpawn(int x, int y, int spawn = 0, uint64_t seed = 1) {
    draw->AskSize(x, y);
    Random::InitState(seed);
    draw->Create();
    engine.Step();
    if (auto* s = Generator()->floorHolder->GetComponent<SpawnPlayer>()) s->spawnInCell = spawn;
    engine.Step();
    PlayerSlide* piece = FindObjectOfType<PlayerSlide>();
    if (piece == nullptr) return nullptr;
    piece->_speed = 1.0f;
    engine.RunUntil([&] { return piece->_pointCount >= 1 && piece->currentFloor; }, 20);
    return piece;
  }
  // A mouse click on the screen point over tile `id`.
  void ClickTile(int id) {
    const Vec2 p = Camera::main()->WorldToScreenPoint(Tile(id)->transform().position());
    backend->Click(engine.frameCount + 1, p);
    engine.RunFrames(2);
  }
  // The piece runs its route to the end.
  void Travel(PlayerSlide* piece) {
    engine.RunUntil([&] { return piece->currentPoint >= static_cast<int>(piece->path.size()); }, 2000);
  }
  // Save with `number` typed; the frames of the sweep and the wait.
  void Save(const std::string& number) {
    draw->SetMapNumberText(number);
    draw->SaveMap();
    engine.RunUntil([&] { return !draw->saving(); }, 40);
  }
  std::optional<std::string> Saved(const std::string& file) const { return Files::ReadAll(MapDir() + "/" + file); }
  int FilesSaved() const {
    std::error_code ec;
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(MapDir(), ec)) n += e.is_regular_file() ? 1 : 0;
    return n;
  }

  ScratchDir scratch;
  HeadlessBackend* backend = nullptr;
  Engine engine;
  MazeDraw* draw = nullptr;
};
