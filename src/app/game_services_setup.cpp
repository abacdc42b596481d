#include "app/game_services_setup.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/files.h"
#include "platform/object.h"
#include "sdk/local/local_game_services.h"
#include "sdk/remote/remote_game_services.h"
#include "services/achievements.h"
#include "services/gpgs_ids.h"
#include "services/gpgs_manager.h"
#include "services/leaderboard_manager.h"

namespace {
std::shared_ptr<LocalGameServices> g_services;
std::shared_ptr<RemoteGameServices> g_remote;
}  // namespace

ServicesCatalogue GameCatalogue() {
  ServicesCatalogue c;
  for (const Achievements::Achievement& a : Achievements::kAll)
    c.achievements.push_back({std::string(a.id), std::string(a.title), std::string(a.description), a.target});
  c.leaderboards.push_back({std::string(GPGSIds::leaderboard_time_mode), "Time mode: fastest clear", true,
                            ServicesLeaderboardInfo::Format::Milliseconds});
  c.leaderboards.push_back(
      {std::string(GPGSIds::leaderboard_max_level), "Highest level", false, ServicesLeaderboardInfo::Format::Number});
  return c;
}

void DefineGameCatalogue(LocalGameServices& s) {
  ServicesCatalogue c = GameCatalogue();
  for (auto& a : c.achievements) s.DefineAchievement(std::move(a));
  for (auto& b : c.leaderboards) s.DefineLeaderboard(std::move(b));
}

namespace {
// Adds GpgsManager once the leaderboard manager's start has set the platform up. Its
// automatic sign-in panel holds the whole app still, so a run asks only once its first
// scene has shown itself: a run that starts on `waitPast` (the splash) once the next scene
// has run for `settleSeconds` of real time, past the home screen's fade-in; a run opened
// straight on another scene (a level from the command line) once that scene has run for
// `directSettleSeconds`, past a playing scene's loading cover, so its board stands drawn
// behind the panel (its start sequence waits there, the clock not yet running).
class GpgsManagerAfterSetup : public Behaviour<GpgsManagerAfterSetup> {
 public:
  std::string waitPast;
  float settleSeconds = 0.6f;
  float directSettleSeconds = 1.1f;

  void Start() override {
    if (waitPast.empty()) {
      AddManager();
    } else if (SceneManager::activeSceneName() != waitPast) {
      settleSeconds = directSettleSeconds;
    }
  }
  void Update() override {
    if (SceneManager::activeSceneName() == waitPast) return;
    settled_ += Time::unscaledDeltaTime();
    if (settled_ >= settleSeconds) AddManager();
  }

 private:
  float settled_ = 0;
  void AddManager() {
    if (gameObject()->GetComponent<GpgsManager>() == nullptr) gameObject()->AddComponent<GpgsManager>();
    Destroy(this);
  }
};
}  // namespace

GameObject* InstallGameServiceManagers(const std::string& waitPastScene) {
  GameObject* o = NewObject("GameServices");
  DontDestroyOnLoad(o);
  o->AddComponent<LeaderboardManager>();
  o->AddComponent<GpgsManagerAfterSetup>()->waitPast = waitPastScene;
  return o;
}

const char* GameServicesModes() { return "off|local|fail|remote"; }

std::string CloudDirFor(const std::string& flag) {
  if (!flag.empty()) return flag;
  if (const char* env = std::getenv("MAZEGAME_CLOUD_DIR"); env != nullptr && *env != '\0') return env;
  return Files::Combine(Files::persistentDataPath(), "cloud");
}

bool ConfigureGameServices(const GameServicesSetup& setup, std::string& error) {
  std::shared_ptr<LocalGameServices> next;
  std::shared_ptr<RemoteGameServices> remote;
  if (setup.mode == "remote") {
    RemoteGameServicesConfig c;
    c.url = setup.url;
    c.name = setup.signInAs;
    c.password = setup.password;
    c.createAccount = setup.createAccount;
    c.signInPanel = setup.signInPanel;
    c.catalogue = GameCatalogue();
    c.deviceStorePath = Files::Combine(Files::persistentDataPath(), "services.db");
    std::string why;
    remote = RemoteGameServices::Create(std::move(c), &why);
    if (!remote) {
      error = "mazegame: --services " + setup.url + ": " + why;
      return false;
    }
  } else if (setup.mode == "local" || setup.mode == "fail") {
    LocalGameServicesConfig c;
    c.mode = setup.mode == "fail" ? LocalGameServicesConfig::Mode::Fail : LocalGameServicesConfig::Mode::Local;
    c.cloudDir = CloudDirFor(setup.cloudDir);
    c.deviceStorePath = Files::Combine(Files::persistentDataPath(), "services.db");
    c.signInAs = setup.signInAs;
    next = LocalGameServices::Create(std::move(c));
    DefineGameCatalogue(*next);
  } else if (setup.mode != "off") {
    error = "mazegame: --services wants one of " + std::string(GameServicesModes()) + ", got \"" + setup.mode + "\"";
    return false;
  }
  g_services = std::move(next);
  g_remote = std::move(remote);
  games::GameServices::SetCurrent(g_remote ? static_cast<games::GameServices*>(g_remote.get()) : g_services.get());
  return true;
}

LocalGameServices* ConfiguredLocalServices() { return g_services.get(); }
RemoteGameServices* ConfiguredRemoteServices() { return g_remote.get(); }

void ShutdownGameServices() {
  games::GameServices::SetCurrent(nullptr);
  g_services.reset();
  g_remote.reset();
}
