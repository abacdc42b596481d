// The command-line transfer: `mazegame --data-dir D [--cloud-dir C] [--player NAME]
// --cloud save|load` signs in with the local game services as NAME (default: this
// profile's last player, else "player") without the panel, saves or loads as the game
// does (a load keeps the best of the cloud and the profile), prints one line on stdout
// and returns the exit status that line means: 0 when it worked, 1 when not, 2 for a
// name that cannot be a player's. A load counts as done only once the profile's store
// has it on disk; a profile whose store cannot be had says so on the same one line.
#pragma once
#include <memory>

#include "app/options.h"

class PrefsStore;

// The profile's progress store for a transfer; null, after printing the transfer's one
// line (why there is no store), when none can be had.
std::unique_ptr<PrefsStore> OpenCloudTransferStore(const AppOptions& options);
// Call with `store` open and current and the game services configured.
int RunCloudTransfer(const AppOptions& options, PrefsStore& store);

// `mazegame --data-dir D --services URL --player NAME --password-file F --account create`:
// makes the account on the maze-server and signs this device in (it keeps the token, never
// the password); prints one line; 0 when made, 1 when not (the server's reason).
int RunAccountCreation(const AppOptions& options);
