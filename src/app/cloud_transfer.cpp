#include "app/cloud_transfer.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "app/game_services_setup.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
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

int RunCloudTransfer(const AppOptions& options) {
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
  std::puts(manager->lastCloudResult->message.c_str());
  return manager->lastCloudResult->ok ? 0 : 1;
}
