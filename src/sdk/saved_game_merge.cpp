#include "sdk/saved_game_merge.h"

namespace games {

SavedGameResult MergeAndRetry(const SavedGame& game, const ConditionalSavedGame& store, const SavedGameMerge& merge,
                              int attempts) {
  SavedGameResult r;
  r.game = game;
  for (int i = 0; i < attempts; ++i) {
    std::string version;
    SavedGameResult current = store.read(version);
    current.game.name = game.name;
    current.game.playerId = game.playerId;
    if (!current.ok()) return current;
    std::string data = merge(current);
    std::string why;
    const SavedGameStatus written = store.write(data, version, why);
    if (written == SavedGameStatus::Changed) continue;  // someone wrote meanwhile: merge with theirs
    r.status = written;
    if (written != SavedGameStatus::Success) {
      r.message = why;
      return r;
    }
    r.game.isNew = false;
    r.data = std::move(data);
    return r;
  }
  r.status = SavedGameStatus::Changed;
  r.message = "The saved game kept changing while it was being written (" + std::to_string(attempts) + " tries)";
  return r;
}

}  // namespace games
