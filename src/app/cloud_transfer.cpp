#include "app/cloud_transfer.h"

#include <cstdio>

#include "app/game_services_setup.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "sdk/local/local_game_services.h"
#include "services/gpgs_manager.h"

int RunCloudTransfer(const AppOptions& options) {
  LocalGameServices* services = ConfiguredLocalServices();
  if (services == nullptr) {
    std::puts("mazegame: --cloud needs the local game services");
    return 1;
  }
  const std::string player = options.player.empty() ? services->SuggestedName() : options.player;
  std::string why;
  if (!LocalGameServices::ValidPlayerName(player, &why)) {
    std::fprintf(stderr, "mazegame: --player %s: %s\n", Debug::Quote(player).c_str(), why.c_str());
    return 2;
  }
  services->SetSignInAs(player);

  Engine engine(std::make_unique<HeadlessBackend>());
  InstallGameServiceManagers();
  if (!engine.RunUntil([] { return GpgsManager::instance != nullptr; }, 10)) {
    std::puts("mazegame: the game services did not start");
    return 1;
  }
  GpgsManager* manager = GpgsManager::instance;
  // Let the automatic sign-in finish first: a request made meanwhile would wait on the same
  // sign-in and run once more for each answer.
  engine.RunUntil([manager] { return manager->IsGoogleLogin(); }, 5);
  manager->lastCloudResult.reset();
  if (options.cloud == CloudAction::Save)
    manager->TryGoogleSave();
  else
    manager->TryGoogleLoad();
  // Every step answers within a frame or two; this is only a bound.
  engine.RunUntil([manager] { return manager->lastCloudResult.has_value(); }, 600);
  if (!manager->lastCloudResult) {
    std::puts("Cloud transfer did not finish");
    return 1;
  }
  std::puts(manager->lastCloudResult->message.c_str());
  return manager->lastCloudResult->ok ? 0 : 1;
}
