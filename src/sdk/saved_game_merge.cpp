/*
 * Repeats a conditional read, merge and write until a write settles, a read fails or the tries run
 * out. A MergeRun holds the inputs and the count, and each callback it hands to the store carries
 * a shared pointer to it, so the run stays alive while a step is pending. The blocking overload
 * wraps its store in callbacks that answer immediately and goes through the same loop.
 */
#include "sdk/saved_game_merge.h"

#include <memory>
#include <utility>

namespace games {

namespace {
// One merge-and-retry under way: its steps call back into it until it has a result.
struct MergeRun : std::enable_shared_from_this<MergeRun> {
  SavedGame game;
  AsyncConditionalSavedGame store;
  SavedGameMerge merge;
  SavedGameCallback done;
  int attempts = 0;
  int tried = 0;

  void Attempt() {
    // Compares before it counts: with attempts 2, the first two entries see tried 0 and 1 and
    // read, and the third sees 2 and reports Changed without reading.
    if (tried++ == attempts) {
      SavedGameResult r;
      r.game = game;
      r.status = SavedGameStatus::Changed;
      r.message = "The saved game kept changing while it was being written (" + std::to_string(attempts) + " tries)";
      return done(r);
    }
    store.read([self = shared_from_this()](SavedGameResult current, std::string version) {
      // The result must name the caller's game, whatever the read filled in, and that holds for a
      // failed read too.
      current.game.name = self->game.name;
      current.game.playerId = self->game.playerId;
      if (!current.ok()) return self->done(current);
      std::string data = self->merge(current);
      self->store.write(data, version, [self, data](SavedGameStatus written, std::string why) {
        if (written == SavedGameStatus::Changed) return self->Attempt();  // someone wrote meanwhile: merge with theirs
        SavedGameResult r;
        r.game = self->game;
        r.status = written;
        if (written != SavedGameStatus::Success) {
          r.message = std::move(why);
        } else {
          r.game.isNew = false;
          r.data = data;
        }
        self->done(r);
      });
    });
  }
};
}  // namespace

void MergeAndRetry(const SavedGame& game, AsyncConditionalSavedGame store, SavedGameMerge merge, SavedGameCallback done,
                   int attempts) {
  // Attempt calls shared_from_this, which throws unless a shared_ptr already owns the run.
  auto run = std::make_shared<MergeRun>();
  run->game = game;
  run->store = std::move(store);
  run->merge = std::move(merge);
  run->done = std::move(done);
  run->attempts = attempts;
  run->Attempt();
}

SavedGameResult MergeAndRetry(const SavedGame& game, const ConditionalSavedGame& store, const SavedGameMerge& merge,
                              int attempts) {
  // The steps answer at once: the same run, to its end, inside this call.
  AsyncConditionalSavedGame now;
  // Holding store by reference is enough, because the whole run ends before this function returns.
  now.read = [&store](AsyncConditionalSavedGame::ReadDone done) {
    std::string version;
    SavedGameResult r = store.read(version);
    done(std::move(r), std::move(version));
  };
  now.write = [&store](const std::string& data, const std::string& version, AsyncConditionalSavedGame::WriteDone done) {
    std::string why;
    const SavedGameStatus s = store.write(data, version, why);
    done(s, std::move(why));
  };
  SavedGameResult result;
  MergeAndRetry(
      game, std::move(now), merge, [&result](const SavedGameResult& r) { result = r; }, attempts);
  return result;
}

}  // namespace games
