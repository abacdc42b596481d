#include "app/cloud_transfer.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/game_services_setup.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/prefs/prefs_store.h"
#include "sdk/local/local_game_services.h"
#include "sdk/remote/remote_game_services.h"
#include "services/gpgs_manager.h"

namespace {
// A maze-server answers in real time, not in frames: how long a step may take.
constexpr auto kServerSeconds = std::chrono::seconds(30);

// Runs frames until `done`: at most `frames` of them with the local services (each step
// answers within a frame or two), or for up to kServerSeconds with a server.
template <class Done>
bool RunUntilAnswered(Engine& engine, Done done, int frames) {
  if (ConfiguredRemoteServices() == nullptr) return engine.RunUntil(done, frames);
  const auto deadline = std::chrono::steady_clock::now() + kServerSeconds;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    engine.RunFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}
}  // namespace

int RunAccountCreation(const AppOptions& options) {
  RemoteGameServices* services = ConfiguredRemoteServices();
  if (services == nullptr) {
    std::puts("mazegame: --account create needs --services http://HOST:PORT");
    return 1;
  }
  bool done = false, ok = false;
  services->Authenticate([&](bool signedIn) {
    done = true;
    ok = signedIn;
  });
  const auto deadline = std::chrono::steady_clock::now() + kServerSeconds;
  while (!done && std::chrono::steady_clock::now() < deadline) {
    services->Deliver();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (!ok) {
    std::printf("No account made for %s: %s\n", Debug::Quote(options.player).c_str(),
                done ? services->signInError().c_str() : "the server did not answer");
    return 1;
  }
  std::printf("Account made for %s; this device stays signed in\n", Debug::Quote(services->PlayerName()).c_str());
  return 0;
}

namespace {
// "Nothing was saved" or "Nothing was loaded".
std::string Nothing(const AppOptions& options) {
  return options.cloud == CloudAction::Save ? "Nothing was saved" : "Nothing was loaded";
}

// The store's error line as a reason: its own name and what it says it will do next
// (keep the writes for later: a transfer ends here) left out.
std::string StoreReason(std::string line) {
  if (line.rfind("PrefsStore: ", 0) == 0) line.erase(0, 12);
  if (const auto cut = line.find("; ");
      cut != std::string::npos && line.find("cannot save progress") != std::string::npos)
    line.resize(cut);
  return line;
}

// Commits the store; false with `why` (the store's own words) when it cannot be written.
bool CommitStore(PrefsStore& store, std::string& why) {
  LogCapture capture;  // the reason goes on the transfer's line, not on a line of its own
  if (store.Commit()) return true;
  why = store.path() + " cannot be written";
  for (const LogLine& line : capture.lines())
    if (line.level == LogLevel::Error) why = StoreReason(line.text);
  return false;
}
}  // namespace

std::unique_ptr<PrefsStore> OpenCloudTransferStore(const AppOptions& options) {
  std::unique_ptr<PrefsStore> store;
  std::vector<LogLine> lines;
  {
    LogCapture capture;
    store = PrefsStore::Open(PrefsStore::DefaultPath());
    lines = capture.lines();
  }
  std::string why = "no progress store";
  for (const LogLine& line : lines) {
    if (line.level != LogLevel::Error) continue;
    if (store)
      std::fprintf(stderr, "error: %s\n", line.text.c_str());  // what the store made of it, as ever
    else
      why = StoreReason(line.text);
  }
  if (!store) std::printf("%s: %s\n", Nothing(options).c_str(), why.c_str());
  return store;
}

int RunCloudTransfer(const AppOptions& options, PrefsStore& store) {
  LocalGameServices* services = ConfiguredLocalServices();
  if (services == nullptr && ConfiguredRemoteServices() == nullptr) {
    std::puts("mazegame: --cloud needs game services");
    return 1;
  }
  if (services != nullptr) {
    const std::string player = options.player.empty() ? services->SuggestedName() : options.player;
    std::string why;
    if (!LocalGameServices::ValidPlayerName(player, &why)) {
      std::fprintf(stderr, "mazegame: --player %s: %s\n", Debug::Quote(player).c_str(), why.c_str());
      return 2;
    }
    services->SetSignInAs(player);
  }

  Engine engine(std::make_unique<HeadlessBackend>());
  InstallGameServiceManagers();
  if (!engine.RunUntil([] { return GpgsManager::instance != nullptr; }, 10)) {
    std::puts("mazegame: the game services did not start");
    return 1;
  }
  GpgsManager* manager = GpgsManager::instance;
  // Let the automatic sign-in finish first: a request made meanwhile would wait on the same
  // sign-in and run once more for each answer.
  if (RemoteGameServices* remote = ConfiguredRemoteServices()) {
    RunUntilAnswered(
        engine, [manager, remote] { return manager->IsGoogleLogin() || remote->pending() == 0; }, 0);
  } else {
    engine.RunUntil([manager] { return manager->IsGoogleLogin(); }, 5);
  }
  manager->lastCloudResult.reset();
  if (options.cloud == CloudAction::Save)
    manager->TryGoogleSave();
  else
    manager->TryGoogleLoad();
  // Every step answers within a frame or two; this is only a bound.
  RunUntilAnswered(
      engine, [manager] { return manager->lastCloudResult.has_value(); }, 600);
  if (!manager->lastCloudResult) {
    std::puts("Cloud transfer did not finish");
    return 1;
  }
  const GpgsManager::CloudResult result = *manager->lastCloudResult;
  // What a load restored is kept only once it is on disk; a save's line stands whatever
  // the store does (it only notes the sign-in).
  if (std::string why; !CommitStore(store, why) && !result.save && result.ok) {
    std::printf("%s: %s\n", Nothing(options).c_str(), why.c_str());
    return 1;
  }
  std::puts(result.message.c_str());
  return result.ok ? 0 : 1;
}
