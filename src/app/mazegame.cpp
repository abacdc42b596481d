// The game program: parses the options, opens the progress store, picks the front end,
// registers the scenes and runs the frame loop.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "app/ads_setup.h"
#include "app/backends.h"
#include "app/cloud_transfer.h"
#include "app/game_services_setup.h"
#include "app/options.h"
#include "app/save_status.h"
#include "game/hint_path_bot.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/input_script.h"
#include "scenes/registry.h"
#include "scenes/splash_scene.h"
#include "sdk/local/local_ads.h"
#include "sdk/local/local_game_services.h"
#include "sdk/remote/remote_game_services.h"
#include "services/progress.h"
#include "services/scene_names.h"
#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>

#include <string>

#include "game/game_scene_manager.h"
#include "home/ui_effects.h"
#include "level/load_map_data.h"
#include "platform/render/camera.h"
#include "platform/sdl/web_page.h"
#include "play/board_zoom.h"

// The level value of level `n` of mode `mode` (0 classic, 1 dark) as the store holds it,
// for the page's own checks (the browser test reads the progress through it).
extern "C" EMSCRIPTEN_KEEPALIVE int mazegame_level_value(int mode, int n) {
  return Progress::GetLevel(mode, n, PrefsStore::current());
}
// The text of stage map `n` (`timeMode` 0) or time-mode map `n` (1) as the board reads it,
// for the page's own checks: its bytes at the address returned, their count from
// mazegame_map_text_size(). Kept until the next call.
namespace {
std::string g_mapText;
}
extern "C" EMSCRIPTEN_KEEPALIVE const char* mazegame_map_text(int timeMode, int n) {
  g_mapText = timeMode != 0 ? LoadMapData::LoadMapResouceDataTimeMode(n) : LoadMapData::LoadMapResouceData(n);
  return g_mapText.data();
}
extern "C" EMSCRIPTEN_KEEPALIVE int mazegame_map_text_size() { return static_cast<int>(g_mapText.size()); }
// The player-name rule as the page runs it (its Unicode steps in the page's JavaScript),
// for the browser test: the page writes a name's UTF-8 bytes into the buffer and asks;
// the answer is "display\nkey", or "!why" for a refused name.
namespace {
char g_nameText[1024];
std::string g_nameAnswer;
}  // namespace
extern "C" EMSCRIPTEN_KEEPALIVE char* mazegame_name_buffer() { return g_nameText; }
extern "C" EMSCRIPTEN_KEEPALIVE const char* mazegame_name_check(int length) {
  std::string why;
  const std::string text(g_nameText, static_cast<size_t>(std::clamp(length, 0, static_cast<int>(sizeof g_nameText))));
  const std::optional<::PlayerName> name = LocalGameServices::ParseName(text, &why);
  g_nameAnswer = name ? name->display + "\n" + name->key : "!" + why;
  return g_nameAnswer.c_str();
}
// The stage scene's state (0 ready, 1 play, 2 clear, 3 pause, 4 fail), -1 outside one.
extern "C" EMSCRIPTEN_KEEPALIVE int mazegame_stage_state() {
  const GameSceneManager* stage = GameSceneManager::instance;
  return stage != nullptr ? static_cast<int>(stage->_gameState) : -1;
}
// The fish key of level `n` of mode `mode` (1 caught, 0 not).
extern "C" EMSCRIPTEN_KEEPALIVE int mazegame_fish_value(int mode, int n) {
  return Progress::GetFish(mode, n, PrefsStore::current());
}
// What shows of the level lists and the fish, one bit each: 1 a level list, 2 its button
// back to the current level, 4 a level button shaking, 8 the fish collection, 16 the
// new fish of a clear card.
extern "C" EMSCRIPTEN_KEEPALIVE int mazegame_shown() {
  auto shown = [](const char* name) {
    const GameObject* o = FindObjectByName(name);
    return o != nullptr && o->activeInHierarchy();
  };
  int bits = 0;
  if (shown("LayerClassic") || shown("LayerDark")) bits |= 1;
  if (shown("Bn_CurrentLevel")) bits |= 2;
  for (const Shake* s : FindObjectsOfType<Shake>())
    if (s->shaking()) bits |= 4;
  if (shown("LayerFish")) bits |= 8;
  if (shown("FishCard")) bits |= 16;
  return bits;
}
// The zoom of the playing scene's board (1: the whole board), 0 outside one.
extern "C" EMSCRIPTEN_KEEPALIVE double mazegame_board_zoom() {
  const Camera* cam = Camera::main();
  const BoardZoom* zoom = cam != nullptr ? cam->gameObject()->GetComponent<BoardZoom>() : nullptr;
  return zoom != nullptr ? zoom->zoom() : 0;
}
// The sound switch, as the options popup writes it (read by each scene as it starts).
extern "C" EMSCRIPTEN_KEEPALIVE void mazegame_set_sound(int on) { Progress::Set(Progress::Sfx, on != 0); }
#endif

namespace {
// The debug log in the data folder: at most this many bytes in it and as many in the
// one before (kLogFileName + ".1").
constexpr const char* kLogFileName = "mazegame.log";
constexpr size_t kLogFileBytes = 1 << 20;

// A step that stops the program: the status to exit with, after its line on stderr.
struct Stop {
  int status;
};

// Reads a scripted input whole before anything runs: a line that does not parse stops
// the program here, before the first frame.
std::optional<Stop> ReadInputScript(const AppOptions& opts, std::vector<InputEvent>& script) {
  if (opts.input.empty()) return std::nullopt;
  bool tooLarge = false;
  const std::optional<std::string> text = Files::ReadStreamAtMost(opts.input, 64u << 20, &tooLarge);
  if (!text) {
    std::fprintf(stderr, "mazegame: --input cannot read %s%s\n", Debug::Quote(opts.input).c_str(),
                 tooLarge ? " (larger than 64 MiB)" : "");
    return Stop{2};
  }
  std::string error;
  std::optional<std::vector<InputEvent>> events = InputScript::Parse(*text, error);
  if (!events) {
    std::fprintf(stderr, "mazegame: --input %s: %s\n", Debug::Quote(opts.input).c_str(), error.c_str());
    return Stop{2};
  }
  script = std::move(*events);
  return std::nullopt;
}

// Where the shipped resources are (the flag, else MAZEGAME_RESOURCES, else the installed
// share folder or the build's data folder) and where the player's files live (the flag,
// else MAZEGAME_DATA_DIR, else the user folder). A resource folder given that holds no
// maps is refused before anything is made.
std::optional<Stop> ChooseFolders(const AppOptions& opts, std::string& dataDir) {
  std::string resources = opts.resources;
  const char* given = "--resources";
  if (resources.empty())
    if (const char* env = std::getenv("MAZEGAME_RESOURCES"); env != nullptr && *env != '\0') {
      resources = env;
      given = "MAZEGAME_RESOURCES";
    }
  if (!resources.empty()) {
    if (std::string why; !Resources::IsResourceFolder(resources, &why)) {
      std::fprintf(stderr, "mazegame: %s %s: %s\n", given, Debug::Quote(resources, 200).c_str(), why.c_str());
      return Stop{2};
    }
    Resources::SetRoot(resources);
  } else {
    // Installed: the resources lie in the share folder beside the program's bin folder.
    Resources::UseInstalled(MAZE_INSTALLED_DATA_REL);
  }
  dataDir = opts.dataDir;
  if (dataDir.empty())
    if (const char* env = std::getenv("MAZEGAME_DATA_DIR"); env != nullptr && *env != '\0') dataDir = env;
  if (dataDir.empty()) dataDir = Files::DefaultUserDataPath();
  if (!Files::CreateDirectories(dataDir)) {
    std::fprintf(stderr, "mazegame: cannot create the data folder %s\n", Debug::Quote(dataDir, 200).c_str());
    return Stop{1};
  }
  Files::SetPersistentDataPath(dataDir);
  return std::nullopt;
}

// The log file, opened once the store holds the data folder, so that a second program
// on the same folder, which is refused there, never writes to this one's log.
void OpenLog(const std::string& dataDir) {
#if defined(__EMSCRIPTEN__)
  // In the page the log stays in memory (the browser's console shows it too): the data
  // folder is copied to the browser's storage whenever it changes.
  const std::string logPath = Files::Combine("/tmp", kLogFileName);
#else
  const std::string logPath = Files::Combine(dataDir, kLogFileName);
#endif
  if (std::string why; !Debug::OpenLogFile(logPath, kLogFileBytes, &why))
    Debug::LogError("mazegame: no log file: cannot open " + Debug::Quote(logPath, 200) + " (" + why + ")");
}

// The advertising SDK and the game services of the run (--ads, --services).
std::optional<Stop> ConfigureSdks(const AppOptions& opts) {
  std::string error;
  if (!ConfigureAds(AdsModeName(opts.ads), error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return Stop{2};
  }
  GameServicesSetup services;
  services.mode = ServicesModeName(opts.services);
  services.cloudDir = opts.cloudDir;
  services.url = opts.servicesUrl;
  if (opts.services == ServicesMode::Remote) {
    services.signInAs = opts.player;
    services.createAccount = opts.createAccount;
    // A command-line transfer has nobody to ask: without a way to sign in it fails.
    services.signInPanel = opts.cloud == CloudAction::None && !opts.createAccount;
    if (!opts.passwordFile.empty()) {
      // The first line of the file; the password is never written anywhere.
      // A pipe will do (--password-file <(pass show maze)): it is named on purpose.
      const std::optional<std::string> text = Files::ReadStreamAtMost(opts.passwordFile, 4096);
      if (!text) {
        std::fprintf(stderr, "mazegame: --password-file cannot read %s\n", Debug::Quote(opts.passwordFile).c_str());
        return Stop{2};
      }
      services.password = text->substr(0, text->find_first_of("\r\n"));
    }
  }
  if (!ConfigureGameServices(services, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return Stop{2};
  }
  return std::nullopt;
}

void ShutdownSdks() {
  ShutdownGameServices();
  ShutdownAds();
}

// The first scene: --scene, else the scene a level or maze number belongs to, else the
// default. A playing scene opened straight from the command line reads its level from
// the store, just as it would when the home scene sends the player there.
std::optional<Stop> OpenFirstScene(Engine& engine, const AppOptions& opts, PrefsStore& store) {
  std::string first = opts.scene;
  if (first.empty() && (opts.level > 0 || opts.mode >= 0)) first = SceneNames::kGame;
  if (first.empty() && opts.timeMaze >= 0) first = SceneNames::kTime;
  if (first.empty()) first = DefaultSceneName(engine);
  if (!engine.HasScene(first)) {
    std::fprintf(stderr, "mazegame: no scene named %s (known: %s)\n", Debug::Quote(first).c_str(),
                 KnownSceneNames(engine).c_str());
    return Stop{2};
  }
  // A new profile gets its starting progress before any scene, so that a level opened
  // first (--level, a link to a level) has the hints and level 1 of a first start, and
  // what it plays is never written over by a setup later. Committed at once; a store that
  // cannot save plays on from memory (the banner says so).
  if (Progress::FirstRun(&store)) store.Commit();
  if (opts.level > 0) Progress::Set(Progress::SelectMaze, opts.level, &store);
  if (opts.mode >= 0) Progress::Set(Progress::ModeType, opts.mode, &store);
  if (opts.timeMaze >= 0) Progress::Set(Progress::TimeModeMaze, opts.timeMaze, &store);
  engine.LoadSceneNow(first);
  return std::nullopt;
}

// The store is committed at the engine's commit points; in the page what a commit wrote
// goes on to the browser's storage at once (the hooks on either side of the commit see
// whether it had writes and took them).
void InstallCommits(Engine& engine, PrefsStore& store) {
#if defined(__EMSCRIPTEN__)
  auto writesBefore = std::make_shared<bool>(false);
  engine.AddCommitHook([writesBefore, &store] { *writesBefore = store.PendingCount() > 0; });
  SaveStatus::Install(engine);
  engine.AddCommitHook([writesBefore, &store] {
    if (*writesBefore && store.PendingCount() == 0) WebPage::SyncStorage();
  });
  // Once the player has cleared a level there is progress to lose: the browser is asked
  // to keep the storage.
  engine.AddCommitHook([&store, asked = false]() mutable {
    if (asked) return;
    asked = Progress::GetLevel(Progress::kClassic, Progress::kFirstLevel, &store) > 0 ||
            Progress::GetLevel(Progress::kDark, Progress::kFirstLevel, &store) > 0 ||
            Progress::Get(Progress::TimeModeBest, &store) > 0;
    if (asked) WebPage::KeepStorage();
  });
#else
  SaveStatus::Install(engine);
#endif
}

// --bot: a bot that outlives scene switches and plays whatever playing scene comes next.
void AddBot() {
  GameObject* bot = NewObject("Bot");
  HintPathPlayer* player = bot->AddComponent<HintPathPlayer>();
  player->advance = true;
  player->closeAdvert = [] {
    LocalAdvertisingSdk* ads = ConfiguredLocalAds();
    return ads != nullptr && ads->CloseFullScreen();
  };
  player->signIn = [] {
    // The bot knows no password for a server's panel: it plays on signed out.
    if (RemoteGameServices* remote = ConfiguredRemoteServices();
        remote != nullptr && remote->screen() == RemoteServicesScreen::SignIn) {
      remote->CancelSignIn();
      return true;
    }
    LocalGameServices* services = ConfiguredLocalServices();
    if (services == nullptr || services->screen() != LocalServicesScreen::SignIn) return false;
    // A name the cloud folder will not take leaves the panel up: play on signed out.
    if (!services->SubmitSignIn(services->SuggestedName())) services->CancelSignIn();
    return true;
  };
  DontDestroyOnLoad(bot);
}

// Runs the frame loop on `backend` until the run ends (quit, --frames).
int RunGame(std::unique_ptr<Backend> backend, const AppOptions& opts, PrefsStore& store,
            std::vector<InputEvent> script) {
  const uint64_t seed = opts.seedGiven ? opts.seed : std::random_device{}();
  Engine engine(std::move(backend), seed);
  RegisterGameScenes(engine);
  if (std::optional<Stop> stop = OpenFirstScene(engine, opts, store)) return stop->status;
  InstallCommits(engine, store);
  InstallGameServiceManagers(kSplashSceneName);
  if (opts.bot) AddBot();
  std::unique_ptr<InputScriptPlayer> player;
  if (!opts.input.empty()) player = std::make_unique<InputScriptPlayer>(engine, std::move(script));
  std::unique_ptr<InputRecorder> recorder;
  std::string error;
  if (!opts.record.empty()) {
    recorder = InputRecorder::Open(engine, opts.record, error);
    if (!recorder) {
      std::fprintf(stderr, "mazegame: --record %s\n", error.c_str());
      return 2;
    }
  }
#if defined(__EMSCRIPTEN__)
  if (opts.frames <= 0) WebPage::RunFrameLoop(engine);  // the browser calls each frame from here on
#endif
  engine.Run(opts.frames);
  if (!FinishRun(engine, opts, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  const CommandLine command = ParseOptions(argc, argv);
  if (std::optional<int> status = AnswerUnlessRun(command)) return *status;
  const AppOptions& opts = command.options;
  std::string error;
  // The terminal shows errors; the whole debug log goes to the log file (and to the
  // terminal with --verbose).
  Debug::SetStderrLevel(opts.verbose ? LogLevel::Info : LogLevel::Error);

  std::vector<InputEvent> script;
  if (std::optional<Stop> stop = ReadInputScript(opts, script)) return stop->status;
  std::string dataDir;
  if (std::optional<Stop> stop = ChooseFolders(opts, dataDir)) return stop->status;

  // The store outlives the engine, so that the last callbacks can still write to it.
  // A cloud transfer says why there is none on its one line.
  std::unique_ptr<PrefsStore> store = opts.cloud != CloudAction::None ? OpenCloudTransferStore(opts)
                                                                      : PrefsStore::Open(PrefsStore::DefaultPath());
  if (!store) return 1;  // the store said why, in one line (another program using it, ...)
  PrefsStore::SetCurrent(store.get());
  OpenLog(dataDir);
  if (std::optional<Stop> stop = ConfigureSdks(opts)) return stop->status;

  int status = 0;
  if (opts.createAccount) {
    status = RunAccountCreation(opts);
  } else if (opts.cloud != CloudAction::None) {
    status = RunCloudTransfer(opts, *store);
  } else if (std::unique_ptr<Backend> backend = MakeBackend(opts, error)) {
    status = RunGame(std::move(backend), opts, *store, std::move(script));
  } else {
    std::fprintf(stderr, "%s\n", error.c_str());
    status = 1;
  }
  ShutdownSdks();
  // The last commit. When it cannot save, what the run kept in memory is lost: the store
  // says so as it closes, and the exit status too (a run that wrote nothing lost nothing).
  // A transfer's status is its line's, which counted its own commit.
  if (!store->Commit() && store->PendingCount() > 0 && opts.cloud == CloudAction::None) status = 1;
  return status;
}
