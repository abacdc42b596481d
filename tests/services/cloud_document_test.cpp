#include "services/cloud_document.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/prefs/prefs_store.h"
#include "services/progress.h"
#include "testing/temp_dir.h"

namespace {

using namespace CloudSave;
using Progress::kClassic;
using Progress::kDark;

// Rows 3 and 7 of classic and row 2 of dark carry a reward.
const RewardRows kRows{{3, 7}, {2}};

class CloudDocumentTest : public ::testing::Test {
 protected:
  // Progress calls here name no store, so they reach whichever one is current; this makes the
  // scratch store that one.
  CloudDocumentTest() : store(PrefsStore::Open(dir / "prefs.db")) { PrefsStore::SetCurrent(store.get()); }
  // Runs before the members are destroyed, so the current pointer is cleared while the store still
  // exists.
  ~CloudDocumentTest() override { PrefsStore::SetCurrent(nullptr); }

  // What the home scene writes on a first run.
  void FirstRun() {
    for (int mode : {kClassic, kDark}) {
      // Every level starts at -1, then level 1 of each mode is raised to 0, leaving it the only
      // open one.
      for (int n = 1; n <= 1000; ++n) Progress::SetLevel(mode, n, -1);
      Progress::SetLevel(mode, 1, 0);
    }
    Progress::Set(Progress::Hint, 5);
    Progress::Set(Progress::TimeModeMaze, 0);
    Progress::Set(Progress::TimeModeBest, 0.0f);
    Progress::Set(Progress::Install, 1);
  }
  Document Built() {
    Document d;
    Build(d, "p1", kRows);
    return d;
  }

  // Declared before the store, which opens its file inside it; members are destroyed in reverse,
  // so the store goes first.
  TempDir dir;
  std::unique_ptr<PrefsStore> store;
};

TEST_F(CloudDocumentTest, FirstRunBuildHasEveryMemberInOrderAndTheExactTextForm) {
  FirstRun();
  Progress::SetFish(kClassic, 3, 2);  // never written by the game: read in range, as taken
  Progress::SetFish(kClassic, 7, 1);
  const Document d = Built();
  ASSERT_EQ(d.size(), 2004u + 3u);
  const auto& m = d.members();
  EXPECT_EQ(m[0], (std::pair<std::string, std::string>{"ID", "p1"}));
  EXPECT_EQ(m[1], (std::pair<std::string, std::string>{"Maze_1", "0"}));
  EXPECT_EQ(m[2], (std::pair<std::string, std::string>{"Maze_2", "-1"}));
  EXPECT_EQ(m[1000].first, "Maze_1000");
  EXPECT_EQ(m[1001], (std::pair<std::string, std::string>{"Maze_Dark_1", "0"}));
  EXPECT_EQ(m[2001], (std::pair<std::string, std::string>{"Hint", "5"}));
  EXPECT_EQ(m[2002], (std::pair<std::string, std::string>{"TimeModeMaze", "0"}));
  EXPECT_EQ(m[2003], (std::pair<std::string, std::string>{"TimeModeBest", "0"}));
  EXPECT_EQ(m[2004], (std::pair<std::string, std::string>{"Maze_Fish_3", "1"}));
  EXPECT_EQ(m[2005], (std::pair<std::string, std::string>{"Maze_Fish_7", "1"}));
  EXPECT_EQ(m[2006], (std::pair<std::string, std::string>{"Maze_Dark_Fish_2", "0"}));

  const std::string text = d.Text();
  EXPECT_EQ(text.rfind("{\"ID\":\"p1\", \"Maze_1\":\"0\", \"Maze_2\":\"-1\", ", 0), 0u) << text.substr(0, 60);
  const std::string tail =
      "\"TimeModeBest\":\"0\", \"Maze_Fish_3\":\"1\", \"Maze_Fish_7\":\"1\", \"Maze_Dark_Fish_2\":\"0\"}";
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_EQ(text.find("  "), std::string::npos);
  EXPECT_EQ(text.find(": "), std::string::npos);
}

// A merge of two documents takes a fish only where a side has it taken ("1", or a value
// that reads as 1 in the fish range): a side that has the member as "0", or lacks it,
// or holds text that is no number, adds nothing.
TEST(CloudMerge, AFishIsTakenOnlyWhereASideTookIt) {
  const struct {
    const char *cloud, *local;  // nullptr: no such member
    const char* merged;
  } cases[] = {
      {"0", "0", "0"}, {"0", nullptr, "0"}, {nullptr, "0", "0"}, {nullptr, nullptr, "0"}, {"-1", "0", "0"},
      {"x", "0", "0"}, {"1", "0", "1"},     {"0", "1", "1"},     {"1", nullptr, "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.cloud ? c.cloud : "-") + " / " + (c.local ? c.local : "-"));
    Document cloud, local;
    if (c.cloud) cloud.Set("Maze_Fish_7", c.cloud);
    if (c.local) local.Set("Maze_Fish_7", c.local);
    EXPECT_EQ(*Merge(cloud, local, kRows).Find("Maze_Fish_7"), c.merged);
  }
}

TEST_F(CloudDocumentTest, BuildingTwiceOverwritesInPlace) {
  FirstRun();
  Document d = Built();
  Progress::SetLevel(kClassic, 1, 3);
  Progress::Set(Progress::TimeModeBest, 59.99f);
  // Builds into the document that is already filled: values change, while the size and each
  // member's position stay.
  Build(d, "p2", kRows);
  ASSERT_EQ(d.size(), 2007u);
  EXPECT_EQ(d.members()[0].second, "p2");
  EXPECT_EQ(d.members()[1].second, "3");
  EXPECT_EQ(*d.Find("TimeModeBest"), "59.99");
  EXPECT_EQ(d.members()[2003].first, "TimeModeBest");
}

// The best time has one locale-free form, and old saves that wrote a decimal comma load.
TEST(CloudNumbers, FloatTextIsShortestAndRoundTrips) {
  for (float v : {0.0f, 59.99f, 1.0f, 0.1f, 1e-5f, 123456.7f, 3.4028235e38f}) {
    const std::string t = FloatText(v);
    EXPECT_EQ(t.find(','), std::string::npos) << t;
    EXPECT_EQ(ParseFloat(t), v) << t;
  }
  EXPECT_EQ(FloatText(0.0f), "0");
  EXPECT_EQ(FloatText(59.99f), "59.99");
  EXPECT_EQ(ParseFloat("59,99"), 59.99f);
  EXPECT_EQ(ParseFloat(" 12.5 "), 12.5f);
  // A lone comma counts as the decimal mark, but a comma together with a point is refused, not
  // read as a thousands separator.
  EXPECT_FALSE(ParseFloat("1,000.5"));
  EXPECT_FALSE(ParseFloat("fast"));
  EXPECT_EQ(ParseInt(" -1 "), -1);
  EXPECT_EQ(ParseInt("+3"), 3);
  EXPECT_FALSE(ParseInt("3.0"));
  // Too large for 32 bits: it gives no value and is not cut down to the largest one.
  EXPECT_FALSE(ParseInt("99999999999"));
  EXPECT_FALSE(ParseInt(""));
}

// Restore writes every key, missing or unreadable members as 0, and clamps what a
// document from outside may hold into each key's range.
TEST_F(CloudDocumentTest, RestoreFillsGapsWithZeroAndClampsIntoRange) {
  FirstRun();
  Progress::SetFish(kClassic, 5, 1);  // a row without a reward: never written by a restore
  std::string error;
  auto doc = Read(
      R"({"ID":"p1", "Maze_12":"3", "Maze_1":"7", "Maze_2":"-5", "Maze_Dark_4":" 2", "Hint":"lots", "TimeModeMaze":"31",
          "TimeModeBest":"-4", "Maze_Fish_3":"2", "Maze_Fish_7":"-1", "Maze_Fish_5":"0", "Maze_Dark_Fish_2":"1",
          "Maze_3": 3})",
      error);
  ASSERT_TRUE(doc) << error;
  Restore(*doc, kRows);
  EXPECT_EQ(Progress::GetLevel(kClassic, 12), 3);
  EXPECT_EQ(Progress::GetLevel(kClassic, 13), 0) << "missing member opens the level";
  EXPECT_EQ(Progress::GetLevel(kClassic, 1), 3);
  EXPECT_EQ(Progress::GetLevel(kClassic, 2), -1);
  EXPECT_EQ(Progress::GetLevel(kClassic, 3), 0) << "a number that is not a string restores as missing";
  EXPECT_EQ(Progress::GetLevel(kDark, 4), 2);
  EXPECT_EQ(Progress::Get(Progress::Hint), 0);
  EXPECT_EQ(Progress::Get(Progress::TimeModeMaze), 30);
  EXPECT_EQ(Progress::Get(Progress::TimeModeBest), 0.0f);
  EXPECT_EQ(Progress::GetFish(kClassic, 3), 1);
  EXPECT_EQ(Progress::GetFish(kClassic, 7), 0);
  // The document holds "0" for row 5, yet the stored 1 stays, because that row is not among the
  // reward rows.
  EXPECT_EQ(Progress::GetFish(kClassic, 5), 1);
  EXPECT_EQ(Progress::GetFish(kDark, 2), 1);

  // Text that gives no finite time restores as 0; 1e39 is beyond the largest float, about 3.4e38.
  const struct {
    const char* best;
    float restored;
  } times[] = {{"nan", 0}, {"inf", 0}, {"-inf", 0}, {"1e39", 0}, {"59,99", 59.99f}, {"12.5", 12.5f}};
  for (const auto& t : times) {
    SCOPED_TRACE(t.best);
    auto d = Read(std::string(R"({"TimeModeBest":")") + t.best + "\"}", error);
    ASSERT_TRUE(d) << error;
    Restore(*d, kRows);
    EXPECT_EQ(Progress::Get(Progress::TimeModeBest), t.restored);
  }
}

TEST_F(CloudDocumentTest, RefusedDocumentsAreRefusedWholeWithAMessage) {
  // The wrapping adds 11 bytes to the nines, so this text is 11 bytes over the limit.
  const std::string big = "{\"Hint\":\"" + std::string(kMaxDocumentBytes, '9') + "\"}";
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {big, "larger than 1 MB"},
      {"", "not JSON"},
      {"{\"Maze_1\":\"3\",", "not JSON"},
      {"{\"Maze_1\":\"3\"} trailing", "not JSON"},
      {"[\"Maze_1\", \"3\"]", "not a JSON object"},
      {"\"Maze_1\"", "not a JSON object"},
      {"42", "not a JSON object"},
      {"null", "not a JSON object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    std::string error;
    EXPECT_FALSE(Read(c.text, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  std::string error;
  // With 12 fewer nines plus the 11 bytes of wrapping, the text is one byte under the limit and
  // must be accepted.
  EXPECT_TRUE(Read("{\"Hint\":\"" + std::string(kMaxDocumentBytes - 12, '9') + "\"}", error)) << error;
}

// The merge keeps the best of both sides for every key, and what one side lacks it takes
// from the other.
TEST(CloudMerge, KeepsTheBestOfEachSide) {
  Document cloud, local;
  local.Set("ID", "me");
  cloud.Set("ID", "me");
  const struct {
    const char* name;
    const char* cloud;  // nullptr: missing
    const char* local;
    const char* merged;
  } cases[] = {
      {"Maze_1", "3", "1", "3"},           {"Maze_2", "0", "2", "2"},
      {"Maze_3", "-1", "0", "0"},          {"Maze_4", nullptr, "-1", "-1"},
      {"Maze_5", "2", nullptr, "2"},       {"Maze_6", "9", "1", "3"},
      {"Maze_7", "x", "1", "1"},           {"Maze_Dark_9", "1", "-1", "1"},
      {"Maze_Fish_3", "1", "0", "1"},      {"Maze_Fish_7", "0", "1", "1"},
      {"Maze_Dark_Fish_2", "2", "0", "1"}, {"Hint", "12", "3", "12"},
      {"TimeModeMaze", "20", "4", "4"},    {"TimeModeBest", "0", "61.5", "61.5"},
  };
  for (const auto& c : cases) {
    if (c.cloud) cloud.Set(c.name, c.cloud);
    if (c.local) local.Set(c.name, c.local);
  }
  const Document m = Merge(cloud, local, kRows);
  EXPECT_EQ(m.size(), 2007u);
  EXPECT_EQ(*m.Find("ID"), "me");
  for (const auto& c : cases) EXPECT_EQ(*m.Find(c.name), c.merged) << c.name;
  EXPECT_EQ(*m.Find("Maze_1000"), "0") << "missing on both sides";
  EXPECT_EQ(ClearedLevels(m), (std::pair<int, int>{5, 1}));

  const struct {
    const char *cloud, *local, *merged;
  } times[] = {{"0", "0", "0"},     {"45", "0", "45"},  {"45", "61.5", "45"}, {"61.5", "45", "45"},
               {"nan", "45", "45"}, {"-3", "45", "45"}, {"45", "59,5", "45"}};
  for (const auto& t : times) {
    cloud.Set("TimeModeBest", t.cloud);
    local.Set("TimeModeBest", t.local);
    EXPECT_EQ(*Merge(cloud, local, kRows).Find("TimeModeBest"), t.merged) << t.cloud << " / " << t.local;
  }
}

// The fewest swipes travel only for the levels that have a count: a merge keeps the
// lower one either side has, and a restore reads a count only where the document has
// one, so a document from before the counts (or without a level's) lowers none and
// zeroes none.
TEST_F(CloudDocumentTest, SwipeCountsTravelWhereKnownMergeAsTheLowerAndRestoreOnlyWhenPresent) {
  FirstRun();
  const size_t plain = Built().size();
  Progress::KeepFewerSwipes(kClassic, 4, 7);
  Progress::KeepFewerSwipes(kDark, 9, 3);
  const Document built = Built();
  EXPECT_EQ(built.size(), plain + 2);
  EXPECT_EQ(*built.Find("MazeSwipes_4"), "7");
  EXPECT_EQ(*built.Find("MazeSwipes_Dark_9"), "3");
  EXPECT_EQ(built.Find("MazeSwipes_9"), nullptr);
  EXPECT_EQ(built.members().back().first, "MazeSwipes_Dark_9");

  Document cloud, local;
  const struct {
    const char* name;
    const char* cloud;  // nullptr: missing
    const char* local;
    const char* merged;  // nullptr: absent from the merge
  } cases[] = {
      {"MazeSwipes_1", "5", "3", "3"},      {"MazeSwipes_2", "3", "5", "3"},
      {"MazeSwipes_3", nullptr, "4", "4"},  {"MazeSwipes_4", "6", nullptr, "6"},
      {"MazeSwipes_5", "0", "4", "4"},      {"MazeSwipes_6", "-3", "5", "5"},
      {"MazeSwipes_7", "x", "2", "2"},      {"MazeSwipes_8", "0", "0", nullptr},
      {"MazeSwipes_Dark_1", "2", "9", "2"}, {"MazeSwipes_10", nullptr, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    if (c.cloud) cloud.Set(c.name, c.cloud);
    if (c.local) local.Set(c.name, c.local);
  }
  const Document m = Merge(cloud, local, kRows);
  for (const auto& c : cases) {
    const std::string* v = m.Find(c.name);
    if (c.merged == nullptr) {
      EXPECT_EQ(v, nullptr) << c.name;
    } else {
      ASSERT_NE(v, nullptr) << c.name;
      EXPECT_EQ(*v, c.merged) << c.name;
    }
  }

  // A document of the old members only: every count stays as it was.
  std::string error;
  auto old = Read(R"({"ID":"p1", "Maze_4":"3", "Hint":"5"})", error);
  ASSERT_TRUE(old) << error;
  Restore(*old, kRows);
  EXPECT_EQ(Progress::GetSwipes(kClassic, 4), 7);
  EXPECT_EQ(Progress::GetSwipes(kDark, 9), 3);
  EXPECT_FALSE(store->HasKey("MazeSwipes_5"));
  // One with counts: a lower one is taken, a higher one or a zero changes nothing.
  auto counts = Read(R"({"MazeSwipes_4":"5", "MazeSwipes_Dark_9":"8", "MazeSwipes_5":"0", "MazeSwipes_6":"4"})", error);
  ASSERT_TRUE(counts) << error;
  Restore(*counts, kRows);
  EXPECT_EQ(Progress::GetSwipes(kClassic, 4), 5);
  EXPECT_EQ(Progress::GetSwipes(kDark, 9), 3);
  EXPECT_FALSE(store->HasKey("MazeSwipes_5"));
  EXPECT_EQ(Progress::GetSwipes(kClassic, 6), 4);
}

// The best time of each time-mode maze travels like the swipe counts: built only for the
// mazes that have one, merged as the lower non-zero time, restored only when present and
// lower than the one held here, so a document from before them zeroes none.
TEST_F(CloudDocumentTest, MazeBestTimesTravelWhereKnownMergeAsTheLowerAndRestoreOnlyWhenPresent) {
  FirstRun();
  const size_t plain = Built().size();
  Progress::KeepFasterTime(3, 41.25f);
  Progress::KeepFasterTime(30, 9.5f);
  const Document built = Built();
  EXPECT_EQ(built.size(), plain + 2);
  EXPECT_EQ(*built.Find("TimeModeBest_3"), "41.25");
  EXPECT_EQ(*built.Find("TimeModeBest_30"), "9.5");
  EXPECT_EQ(built.Find("TimeModeBest_4"), nullptr);
  EXPECT_EQ(built.members().back().first, "TimeModeBest_30");

  const struct {
    const char* name;
    const char* cloud;  // nullptr: missing
    const char* local;
    const char* merged;  // nullptr: absent from the merge
  } cases[] = {
      {"TimeModeBest_0", "30.5", "31", "30.5"},  {"TimeModeBest_1", "31", "30.5", "30.5"},
      {"TimeModeBest_2", nullptr, "12", "12"},   {"TimeModeBest_3", "14", nullptr, "14"},
      {"TimeModeBest_4", "0", "20", "20"},       {"TimeModeBest_5", "-3", "20", "20"},
      {"TimeModeBest_6", "x", "7,5", "7.5"},     {"TimeModeBest_7", "0", "0", nullptr},
      {"TimeModeBest_8", "nan", "inf", nullptr}, {"TimeModeBest_9", nullptr, nullptr, nullptr},
      {"TimeModeBest_31", "5", "5", nullptr},  // no such maze
  };
  Document cloud, local;
  for (const auto& c : cases) {
    if (c.cloud) cloud.Set(c.name, c.cloud);
    if (c.local) local.Set(c.name, c.local);
  }
  const Document m = Merge(cloud, local, kRows);
  for (const auto& c : cases) {
    const std::string* v = m.Find(c.name);
    if (c.merged == nullptr) {
      EXPECT_EQ(v, nullptr) << c.name;
    } else {
      ASSERT_NE(v, nullptr) << c.name;
      EXPECT_EQ(*v, c.merged) << c.name;
    }
  }

  // A document from before the mazes' times: every one held here stays.
  std::string error;
  auto old = Read(R"({"ID":"p1", "Maze_4":"3", "TimeModeBest":"12.5"})", error);
  ASSERT_TRUE(old) << error;
  Restore(*old, kRows);
  EXPECT_FLOAT_EQ(Progress::GetTimeMazeBest(3), 41.25f);
  EXPECT_FLOAT_EQ(Progress::GetTimeMazeBest(30), 9.5f);
  EXPECT_FALSE(store->HasKey("TimeModeBest_0"));
  // One with them: a lower time is taken, a higher one or a zero changes nothing.
  auto times = Read(R"({"TimeModeBest_3":"40", "TimeModeBest_30":"11", "TimeModeBest_0":"0", "TimeModeBest_6":"8"})",
                    error);
  ASSERT_TRUE(times) << error;
  Restore(*times, kRows);
  EXPECT_FLOAT_EQ(Progress::GetTimeMazeBest(3), 40.0f);
  EXPECT_FLOAT_EQ(Progress::GetTimeMazeBest(30), 9.5f);
  EXPECT_FALSE(store->HasKey("TimeModeBest_0"));
  EXPECT_FLOAT_EQ(Progress::GetTimeMazeBest(6), 8.0f);
}

// The counts (first clears, levels cleared in the fewest swipes, time-mode clears) travel
// once counted: merged as the larger, restored only when the document has them, and a
// restore never turns first clears into hints.
TEST_F(CloudDocumentTest, CountsMergeAsTheLargerAndARestoreGrantsNoHint) {
  FirstRun();
  for (const Progress::IntKey* key : {&Progress::FirstClears, &Progress::PerfectLevels, &Progress::TimeModeClears}) {
    const std::string name(key->name);
    SCOPED_TRACE(name);
    EXPECT_EQ(Built().Find(name), nullptr) << "not counted yet";
    Progress::Set(*key, 7);
    const Document built = Built();
    ASSERT_NE(built.Find(name), nullptr);
    EXPECT_EQ(*built.Find(name), "7");

    const struct {
      const char *cloud, *local, *merged;  // nullptr: missing
    } cases[] = {{"12", "7", "12"}, {"3", "7", "7"},      {nullptr, "7", "7"},        {"9", nullptr, "9"},
                 {"x", "4", "4"},   {"-2", nullptr, "0"}, {nullptr, nullptr, nullptr}};
    for (const auto& c : cases) {
      Document cloud, local;
      if (c.cloud) cloud.Set(name, c.cloud);
      if (c.local) local.Set(name, c.local);
      const Document merged = Merge(cloud, local, kRows);
      const std::string* v = merged.Find(name);
      if (c.merged == nullptr) {
        EXPECT_EQ(v, nullptr);
      } else {
        ASSERT_NE(v, nullptr) << (c.cloud ? c.cloud : "-") << " / " << (c.local ? c.local : "-");
        EXPECT_EQ(*v, c.merged);
      }
    }

    std::string error;
    auto old = Read(R"({"Hint":"2"})", error);
    ASSERT_TRUE(old) << error;
    Restore(*old, kRows);
    EXPECT_EQ(Progress::Get(*key), 7) << "a document without the count keeps it";
    auto counted = Read(R"({"Hint":"2", ")" + name + R"(":"30"})", error);
    ASSERT_TRUE(counted) << error;
    Restore(*counted, kRows);
    EXPECT_EQ(Progress::Get(*key), 30);
    EXPECT_EQ(Progress::Get(Progress::Hint), 2);
  }
}

}  // namespace
