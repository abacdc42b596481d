// Chooses the game services of a run (the game program's --services flag):
//   "off"    no platform: nobody signs in, every sign-in fails at once
//   "local"  our local services with a cloud folder (accounts, scores, saved games)
//   "fail"   our local services where every sign-in fails (tests of the failure paths)
//   "remote" a maze-server at `url` (sign-in with the token this device keeps, or with
//            `signInAs` and `password`, else in its sign-in panel)
// and, as scene configuration, makes the persistent object that holds the two managers.
#pragma once
#include <string>

#include "sdk/local/services_sheets.h"

class GameObject;
class LocalGameServices;
class RemoteGameServices;

struct GameServicesSetup {
  std::string mode = "local";
  std::string cloudDir;        // empty: CloudDirFor("")
  std::string signInAs;        // non-empty: sign in as this name without the panel
  std::string url;             // "remote": the server's http://HOST:PORT
  std::string password;        // "remote": signInAs's password
  bool createAccount = false;  // "remote": make signInAs's account first
  bool signInPanel = true;     // "remote": ask in the sign-in panel (off: fail instead)
};

// The cloud folder of a run: `flag` when given, else $MAZEGAME_CLOUD_DIR, else "cloud"
// inside the data folder (so a first run works at once).
std::string CloudDirFor(const std::string& flag);
// False with `error` set (one line) for an unknown mode. Call before the first scene
// loads; calling again replaces the choice. The platform knows the game's catalogue.
bool ConfigureGameServices(const GameServicesSetup& setup, std::string& error);
const char* GameServicesModes();  // "off|local|fail|remote"
// The game's five achievements and two boards, as the services' screens list them.
ServicesCatalogue GameCatalogue();
// Tells our local platform the game's catalogue.
void DefineGameCatalogue(LocalGameServices& services);
// Our local services of the run; null with services off or remote.
LocalGameServices* ConfiguredLocalServices();
// The maze-server's services of the run; null unless remote.
RemoteGameServices* ConfiguredRemoteServices();
// Takes the services of the run away (end of the program, tests).
void ShutdownGameServices();
// The two managers of the run, on one object that survives scene switches (call once a
// scene runs): LeaderboardManager first, whose start sets up and activates the platform,
// then GpgsManager, made once that has happened, so that its automatic sign-in reaches it.
// A run that starts on `waitPastScene` (the splash) makes GpgsManager only once the next
// scene has shown itself, so the sign-in panel, which holds the app still, comes up over
// the home screen rather than over a splash that cannot play; a run opened on another
// scene, once that one has shown itself (a level's board drawn, its loading cover gone).
GameObject* InstallGameServiceManagers(const std::string& waitPastScene = "");
