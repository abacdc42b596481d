#include "level/table_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/engine.h"
#include "platform/files.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"

namespace {

using GameTable::TableDarkStage;
using GameTable::TableStage;

// The defaults match those of the schema, so {1} builds a row in which only the stage number is
// stored.
struct Row {
  int stage;
  int fish = 0;
  float size = 0;
  bool reward = false;
};

// A table buffer as the build makes it; a missing vector is left out of the root.
std::vector<uint8_t> MakeTable(const std::vector<Row>& classic, const std::vector<Row>& dark, bool withClassic = true,
                               bool withDark = true) {
  flatbuffers::FlatBufferBuilder b;
  std::vector<flatbuffers::Offset<TableStage>> c;
  for (const Row& r : classic) c.push_back(GameTable::CreateTableStage(b, r.stage, r.fish, r.size, r.reward));
  std::vector<flatbuffers::Offset<TableDarkStage>> d;
  for (const Row& r : dark) d.push_back(GameTable::CreateTableDarkStage(b, r.stage, r.fish, r.size, r.reward));
  const auto cv = withClassic ? b.CreateVector(c) : 0;
  const auto dv = withDark ? b.CreateVector(d) : 0;
  b.Finish(GameTable::CreateTableAll(b, cv, dv));
  return {b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()};
}

TEST(StageTable, LooksRowsUpByLevelNumberPerMode) {
  TableReader t;
  ASSERT_TRUE(t.LoadFromBytes(
      MakeTable({{3, 7, 1.5f, true}, {1}, {2, 4, 0.5f, false}}, {{2, 9, 2.25f, true}, {1, 0, 0, true}})));
  // By the Stage value, wherever the row stands in the vector.
  ASSERT_NE(t.GetClassicMaze(1), nullptr);
  EXPECT_EQ(t.GetClassicMaze(1)->Stage(), 1);
  EXPECT_EQ(t.GetClassicMaze(3)->FishID(), 7);
  EXPECT_EQ(t.GetClassicMaze(3)->FishSize(), 1.5f);
  EXPECT_TRUE(t.GetClassicMaze(3)->Reward());
  // Fields left at their default are absent from the buffer and read as zero/false.
  EXPECT_FALSE(t.GetClassicMaze(1)->Reward());
  EXPECT_EQ(t.GetClassicMaze(1)->FishSize(), 0.0f);
  EXPECT_EQ(t.GetClassicMaze(1)->FishID(), 0);
  // The same number in both modes gives two different rows.
  EXPECT_TRUE(t.GetDarkMaze(2)->Reward());
  EXPECT_FALSE(t.GetClassicMaze(2)->Reward());
  EXPECT_NE(static_cast<const void*>(t.GetDarkMaze(2)), static_cast<const void*>(t.GetClassicMaze(2)));
  // Absent keys.
  for (int k : {0, 4, -1, 1000}) EXPECT_EQ(t.GetClassicMaze(k), nullptr) << k;
  EXPECT_EQ(t.GetDarkMaze(3), nullptr);
  // All rows of a type, by ascending Stage.
  const auto all = t.GetAll<TableStage>();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]->Stage(), 1);
  EXPECT_EQ(all[2]->Stage(), 3);
  EXPECT_EQ(t.GetAll<TableDarkStage>().size(), 2u);
}

TEST(StageTable, AnAbsentVectorReadsAsEmpty) {
  TableReader t;
  ASSERT_TRUE(t.LoadFromBytes(MakeTable({{1, 0, 0, true}}, {}, true, false)));
  EXPECT_TRUE(t.GetAll<TableDarkStage>().empty());
  EXPECT_EQ(t.GetDarkMaze(1), nullptr);
  EXPECT_TRUE(t.GetClassicMaze(1)->Reward());
}

TEST(StageTable, AddKeepsTheFirstRowOfAKey) {
  // The rows passed to Add are pointers into this buffer, which therefore has to stay alive while
  // they are read.
  const auto bytes = MakeTable({{1}, {2}}, {});
  const auto* all = GameTable::GetTableAll(bytes.data());
  TableReader t;
  EXPECT_TRUE(t.Add(5, all->TableStageArray()->Get(0)));
  // The key is the caller's number and not the row's own Stage: the row with Stage 1 is filed
  // under 5, and the row with Stage 2 is then turned away from the same key.
  EXPECT_FALSE(t.Add(5, all->TableStageArray()->Get(1)));
  EXPECT_EQ(t.Get<TableStage>(5)->Stage(), 1);
  EXPECT_EQ(t.Get<TableDarkStage>(5), nullptr);  // a type without rows gives none
}

// Whatever is wrong with the table, one error and an empty table: no level rewards.
TEST(StageTable, AnUnusableTableLeavesItEmptyWithOneError) {
  const std::vector<uint8_t> good = MakeTable({{1}, {2, 3, 1, true}}, {{1, 0, 0, true}});
  // Each change is made on a fresh copy, so the damages do not add up and the good table can be
  // loaded again before every case.
  auto damaged = [&](auto change) {
    std::vector<uint8_t> b = good;
    change(b);
    return b;
  };
  const std::string json = R"({"TableStageArray": [{"Stage": 1, "Reward": true}]})";
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* error;
  };
  // The offset case writes F0 into the three low bytes of the little-endian root offset, which
  // then points over 15 million bytes ahead. The vtable case finds the root table through b[0],
  // which works while that offset fits in one byte. Rows without a Stage both read as 0 and so
  // collide like any other repeated number.
  const Case cases[] = {
      {"empty", {}, "not a valid stage table"},
      {"shorter than an offset", {4, 0, 0}, "not a valid stage table"},
      {"cut in half", damaged([](auto& b) { b.resize(b.size() / 2); }), "not a valid stage table"},
      {"cut by one byte", damaged([](auto& b) { b.pop_back(); }), "not a valid stage table"},
      {"root offset past the end", damaged([](auto& b) { b[0] = b[1] = b[2] = 0xF0; }), "not a valid stage table"},
      {"root table's vtable far away", damaged([](auto& b) { b[b[0]] = b[b[0] + 1] = 0x7F; }),
       "not a valid stage table"},
      {"the readable source instead", std::vector<uint8_t>(json.begin(), json.end()), "not a valid stage table"},
      {"classic Stage twice", MakeTable({{1}, {2}, {1}}, {}), "Stage 1 occurs twice in TableStageArray"},
      {"dark Stage twice", MakeTable({{1}}, {{4}, {4}}), "Stage 4 occurs twice in TableDarkStageArray"},
      {"two rows without Stage", MakeTable({{0}, {0}}, {}), "Stage 0 occurs twice in TableStageArray"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableReader t;
    ASSERT_TRUE(t.LoadFromBytes(good));  // a table was there before
    // Capturing starts after the good load, so the count below covers the refused one alone.
    LogCapture log;
    EXPECT_FALSE(t.LoadFromBytes(c.bytes));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(c.error, LogLevel::Error));
    EXPECT_TRUE(log.Contains("no level carries a fish reward", LogLevel::Error));
    // Both levels looked up here exist in the good table, so finding either would mean that rows
    // of the earlier load had survived the failed one.
    EXPECT_EQ(t.GetClassicMaze(2), nullptr);
    EXPECT_EQ(t.GetDarkMaze(1), nullptr);
    EXPECT_TRUE(t.GetAll<TableStage>().empty());
  }
}

// Every single damaged byte is either refused or yields rows that can be read safely.
TEST(StageTable, NoSingleByteDamageIsReadUnchecked) {
  const std::vector<uint8_t> good = MakeTable({{1, 2, 0.5f, true}, {2}}, {{1, 3, 1, true}});
  int refused = 0;
  for (size_t i = 0; i < good.size(); ++i) {
    // The first three values may equal the byte already there, which leaves the table intact and
    // loadable. Flipping the lowest bit changes the byte in every case.
    for (uint8_t v : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0x80}, static_cast<uint8_t>(good[i] ^ 1)}) {
      std::vector<uint8_t> b = good;
      b[i] = v;
      LogCapture log;
      TableReader t;
      if (!t.LoadFromBytes(b)) {
        ++refused;
        continue;
      }
      // Adding up the fields makes each accepted row follow its offsets, so a bad one that slipped
      // through verification would be read here.
      float sum = 0;
      for (const TableStage* r : t.GetAll<TableStage>()) sum += r->FishSize() + r->FishID() + r->Reward();
      for (const TableDarkStage* r : t.GetAll<TableDarkStage>()) sum += r->FishSize() + r->FishID() + r->Reward();
      (void)sum;
    }
  }
  // Without this the test would also pass if the reader accepted every damaged buffer.
  EXPECT_GT(refused, 0);
}

// Resources: the compiled table beside its readable source.
struct TableResources : ::testing::Test {
  // The process id in the folder name keeps test processes running side by side out of each
  // other's files. The resource roots are global, so the old ones are saved before being replaced
  // and put back in the destructor.
  TableResources() {
    dir = (std::filesystem::temp_directory_path() / ("maze-table-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dir);
    oldRoot = Resources::root();
    oldGenerated = Resources::generatedRoot();
    Resources::SetRoot(dir + "/data");
    Resources::SetGeneratedRoot(dir + "/generated");
    std::filesystem::create_directories(dir + "/data");
    std::filesystem::create_directories(dir + "/generated");
  }
  ~TableResources() override {
    Resources::SetRoot(oldRoot);
    Resources::SetGeneratedRoot(oldGenerated);
    std::filesystem::remove_all(dir);
  }
  // The stream is a temporary, closed at the end of the statement, so the bytes are on disk before
  // the caller loads them. The target folder must already exist.
  void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(dir + "/" + path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::string dir, oldRoot, oldGenerated;
};

TEST_F(TableResources, TheCompiledTableIsTakenOverItsSource) {
  // This text is 23 bytes long, the size the error message below has to report.
  const std::string json = R"({"TableStageArray": []})";
  Write("data/GameTable.json", std::vector<uint8_t>(json.begin(), json.end()));
  {
    // One line naming the file, however many stage scenes start a holder in the run.
    LogCapture log;
    // Every pass uses a new reader, so the single error shows that the repeat is held back across
    // readers and not within one object.
    for (int scene = 0; scene < 16; ++scene) {
      TableReader t;
      EXPECT_FALSE(t.Load());
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(dir + "/data/GameTable.json: not a valid stage table (23 bytes failing verification); "
                                   "it is the table's readable source, and the compiled GameTable.bytes is missing",
                             LogLevel::Error))
        << log.lines().front().text;
  }
  // The source file stays in place, so success means that the compiled file goes first, and also
  // that the earlier failures are not remembered.
  Write("generated/GameTable.bytes", MakeTable({{1, 0, 0, true}}, {}));
  TableReader t;
  EXPECT_TRUE(t.Load());
  EXPECT_TRUE(t.GetClassicMaze(1)->Reward());
}

// A holder after the first takes the rows the first read (the same views into the same
// bytes) while the file is unchanged; a table written again is read afresh, and a
// holder that adds a row does not change the others'.
TEST_F(TableResources, HoldersShareATableReadOnceUntilItIsWrittenAgain) {
  Write("generated/GameTable.bytes", MakeTable({{1, 3, 0, true}, {2}}, {}));
  TableReader first;
  ASSERT_TRUE(first.Load());
  TableReader second;
  ASSERT_TRUE(second.Load());
  EXPECT_EQ(second.GetClassicMaze(1), first.GetClassicMaze(1));
  EXPECT_EQ(second.GetClassicMaze(1)->FishID(), 3);

  EXPECT_TRUE(second.Add(7, first.GetClassicMaze(2)));
  EXPECT_EQ(second.GetClassicMaze(7), first.GetClassicMaze(2));
  EXPECT_EQ(first.GetClassicMaze(7), nullptr);
  TableReader third;
  ASSERT_TRUE(third.Load());
  EXPECT_EQ(third.GetClassicMaze(7), nullptr);

  // Written again: another size here, and the new rows are read.
  Write("generated/GameTable.bytes", MakeTable({{1, 5, 0, true}, {2}, {3}}, {}));
  TableReader fourth;
  ASSERT_TRUE(fourth.Load());
  ASSERT_NE(fourth.GetClassicMaze(3), nullptr);
  EXPECT_EQ(fourth.GetClassicMaze(1)->FishID(), 5);
  EXPECT_EQ(first.GetClassicMaze(1)->FishID(), 3);  // the first keeps what it read
}

TEST_F(TableResources, AMissingResourceIsOneError) {
  LogCapture log;
  TableReader t;
  t.tableResource = "MissingTable";
  EXPECT_FALSE(t.Load());
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("no \"MissingTable\" resource", LogLevel::Error));
  EXPECT_EQ(t.GetClassicMaze(1), nullptr);
}

TEST_F(TableResources, AnUnreadableTableFileIsNamed) {
  std::filesystem::create_directory(dir + "/generated/GameTable.bytes");
  LogCapture log;
  TableReader t;
  EXPECT_FALSE(t.Load());
  EXPECT_TRUE(log.Contains(dir + "/generated/GameTable.bytes is a folder, not a file", LogLevel::Error));
}

TEST_F(TableResources, TheHolderLoadsWhenItStartsAndACopyLoadsItsOwn) {
  Write("generated/GameTable.bytes", MakeTable({{1, 0, 0, true}, {2}}, {{1}}));
  Engine engine(std::make_unique<HeadlessBackend>());
  GameObject* holder = NewObject("Table");
  auto* t = holder->AddComponent<TableReader>();
  // The instance is set as soon as the component is added, while the rows arrive only with the
  // first frame. Code running in between finds the reader but gets null for each level.
  EXPECT_EQ(TableReader::instance, t);
  EXPECT_EQ(t->GetClassicMaze(1), nullptr);  // not started yet
  engine.Step();
  ASSERT_NE(t->GetClassicMaze(1), nullptr);
  EXPECT_TRUE(t->GetClassicMaze(1)->Reward());

  // A copy holds no views into the original's buffer; it loads when it starts.
  GameObject* copy = Instantiate(*holder);
  auto* ct = copy->GetComponent<TableReader>();
  EXPECT_TRUE(ct->tableDictData.empty());
  // Destroy takes effect at the end of the frame, so this one step both starts the copy and
  // removes the original. The rows read afterwards can only come from the copy's own buffer, and
  // the instance has to have passed to the copy.
  Destroy(holder);
  engine.Step();
  ASSERT_NE(ct->GetClassicMaze(2), nullptr);
  EXPECT_EQ(ct->GetClassicMaze(2)->Stage(), 2);
  EXPECT_EQ(TableReader::instance, ct);
  Destroy(copy);
  engine.Step();
  EXPECT_EQ(TableReader::instance, nullptr);
}

#ifdef MAZE_HAS_GAME_TABLE
// The table the build compiled from data/GameTable.json: one row per level, 1 to N.
TEST(ShippedStageTable, HasEveryLevelOnceInBothModes) {
  TableReader t;
  ASSERT_TRUE(t.Load());
  const auto classic = t.GetAll<TableStage>();
  const auto dark = t.GetAll<TableDarkStage>();
  ASSERT_FALSE(classic.empty());
  ASSERT_FALSE(dark.empty());
  EXPECT_LE(classic.size(), 1000u);
  EXPECT_LE(dark.size(), 1000u);
  // GetAll sorts by Stage, so comparing each place with its number rules out gaps, repeats and a
  // wrong start at once: stages 1, 2, 4 would fail at i = 2, where 3 is expected.
  for (size_t i = 0; i < classic.size(); ++i) EXPECT_EQ(classic[i]->Stage(), static_cast<int>(i + 1));
  for (size_t i = 0; i < dark.size(); ++i) EXPECT_EQ(dark[i]->Stage(), static_cast<int>(i + 1));
}
#endif

}  // namespace
