#include "sdk/saved_game_merge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using games::SavedGameStatus;

// A saved game held in memory with a version, where other devices' writes land between
// a read and the write that follows it, and where a read or a write may fail.
struct Store {
  std::string data;
  int version = 0;
  int landBeforeWrites = 0;  // how many of the next writes find another device's save first
  bool readFails = false;
  SavedGameStatus writeOutcome = SavedGameStatus::Success;
  int reads = 0, writes = 0;

  games::ConditionalSavedGame Conditional() {
    games::ConditionalSavedGame c;
    c.read = [this](std::string& v) {
      ++reads;
      games::SavedGameResult r;
      r.status = readFails ? SavedGameStatus::Failed : SavedGameStatus::Success;
      r.message = readFails ? "the disk is gone" : "";
      r.game.isNew = data.empty();
      r.data = data;
      v = std::to_string(version);
      return r;
    };
    c.write = [this](const std::string& d, const std::string& v, std::string& why) {
      if (landBeforeWrites > 0) {
        --landBeforeWrites;
        data += "+theirs";
        ++version;
      }
      if (v != std::to_string(version)) return SavedGameStatus::Changed;
      if (writeOutcome != SavedGameStatus::Success) {
        why = "no room";
        return writeOutcome;
      }
      ++writes;
      data = d;
      ++version;
      return SavedGameStatus::Success;
    };
    return c;
  }
};

// Every write that lands meanwhile is merged in, up to the bound; failures are passed on
// as they are, and nothing is written then.
TEST(MergeAndRetry, MergesWhatLandedMeanwhileAndPassesFailuresOn) {
  const struct {
    const char* what;
    int landing;
    bool readFails;
    SavedGameStatus writeOutcome;
    SavedGameStatus status;
    int merges;
    const char* data;  // in the store afterwards
  } cases[] = {
      {"alone", 0, false, SavedGameStatus::Success, SavedGameStatus::Success, 1, "old+mine"},
      {"one landed", 1, false, SavedGameStatus::Success, SavedGameStatus::Success, 2, "old+theirs+mine"},
      {"four landed", 4, false, SavedGameStatus::Success, SavedGameStatus::Success, 5,
       "old+theirs+theirs+theirs+theirs+mine"},
      {"never still", 5, false, SavedGameStatus::Success, SavedGameStatus::Changed, 5,
       "old+theirs+theirs+theirs+theirs+theirs"},
      {"read fails", 0, true, SavedGameStatus::Success, SavedGameStatus::Failed, 0, "old"},
      {"write fails", 0, false, SavedGameStatus::TooLarge, SavedGameStatus::TooLarge, 1, "old"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Store store;
    store.data = "old";
    store.landBeforeWrites = c.landing;
    store.readFails = c.readFails;
    store.writeOutcome = c.writeOutcome;
    std::vector<std::string> seen;
    const games::SavedGame game{"Ann_DATA", "p1", false};
    const games::SavedGameResult r = games::MergeAndRetry(game, store.Conditional(),
                                                          [&](const games::SavedGameResult& current) {
                                                            seen.push_back(current.data);
                                                            return current.data + "+mine";
                                                          });
    EXPECT_EQ(r.status, c.status) << r.message;
    EXPECT_EQ(static_cast<int>(seen.size()), c.merges);
    EXPECT_EQ(store.data, c.data);
    EXPECT_EQ(r.game.name, "Ann_DATA");
    if (r.ok()) {
      EXPECT_EQ(r.data, store.data) << "the data said written is what is there";
      EXPECT_EQ(store.writes, 1);
    } else {
      EXPECT_EQ(store.writes, 0);
      EXPECT_FALSE(r.message.empty());
    }
  }
}

}  // namespace
