// The command-line transfer: `mazegame --data-dir D [--cloud-dir C] [--player NAME]
// --cloud save|load` signs in with the local game services as NAME (default: this
// profile's last player, else "player") without the panel, saves or loads as the game
// does (a load keeps the best of the cloud and the profile), prints one line and returns
// the exit status: 0 when it worked, 1 when not, 2 for a name that cannot be a player's.
#pragma once
#include "app/options.h"

// Call with the progress store of the profile open and the game services configured.
int RunCloudTransfer(const AppOptions& options);

// `mazegame --data-dir D --services URL --player NAME --password-file F --account create`:
// makes the account on the maze-server and signs this device in (it keeps the token, never
// the password); prints one line; 0 when made, 1 when not (the server's reason).
int RunAccountCreation(const AppOptions& options);
