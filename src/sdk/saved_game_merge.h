// The merge-and-retry of a saved game: the one routine every platform's MergeSavedGame
// runs, whatever the saved games live on (a shared cloud folder, a server).
//
//   read    what the saved game holds now, and a version naming it (a server's ETag; the
//           data itself where there is nothing better)
//   merge   what to write in its place (the caller's rule)
//   write   the merge, on condition that the saved game is still at the version read:
//           Changed when it is not (a server's 412, or a look just before the replace)
//
// Changed goes back to the read: the merge always starts from what is there now, so a
// write that lands meanwhile is merged in, and the data reported written is what the
// last merge made. After kMergeAttempts reads that all changed before their write, it
// gives up and says so; nothing of its own was written then.
#pragma once
#include <functional>
#include <string>

#include "sdk/game_services.h"

namespace games {

inline constexpr int kMergeAttempts = 5;

struct ConditionalSavedGame {
  // Success (data, isNew) with `version` set, or why not (the result is passed on).
  std::function<SavedGameResult(std::string& version)> read;
  // Success, Changed, or another status with `why` set.
  std::function<SavedGameStatus(const std::string& data, const std::string& version, std::string& why)> write;
};

// The same for saved games whose answers come later (a server's): each step calls its
// `done` when it has its answer.
struct AsyncConditionalSavedGame {
  using ReadDone = std::function<void(SavedGameResult result, std::string version)>;
  using WriteDone = std::function<void(SavedGameStatus status, std::string why)>;
  std::function<void(ReadDone done)> read;
  std::function<void(const std::string& data, const std::string& version, WriteDone done)> write;
};

// Runs read, merge and write until a write succeeds or fails, at most `attempts` times.
// The result is about `game`: Success with the data written, or why not.
SavedGameResult MergeAndRetry(const SavedGame& game, const ConditionalSavedGame& store, const SavedGameMerge& merge,
                              int attempts = kMergeAttempts);
// The same, the result to `done` once the last step has answered.
void MergeAndRetry(const SavedGame& game, AsyncConditionalSavedGame store, SavedGameMerge merge, SavedGameCallback done,
                   int attempts = kMergeAttempts);

}  // namespace games
