/*
 * Finds the stage table's resource, verifies its bytes and turns them into rows indexed by row
 * type and Stage, which the fish lookups then search. Load reuses a table kept under the same path
 * while the file's fingerprint matches; otherwise Read fills the buffer and the rows through Add,
 * and Reject empties both on failure. Rows are raw pointers into the buffer, so the two have to be
 * shared and dropped together.
 */
#include "level/table_reader.h"

#include <optional>
#include <set>

#include "platform/files.h"
#include "platform/log.h"

TableReader::~TableReader() {
  // Another holder may have registered since, and its pointer must survive this one's end.
  if (instance == this) instance = nullptr;
}

void TableReader::Awake() { instance = this; }

void TableReader::Start() {
  instance = this;
  Load();
}

const TableReader::RowMap& TableReader::Rows::map() const {
  static const RowMap none;
  return map_ ? *map_ : none;
}

TableReader::RowMap& TableReader::Rows::Edit() {
  // Copies first when there is no map yet or it has another owner, such as a second reader or
  // KeptTables, whose rows a write in place would change too.
  if (map_ == nullptr || map_.use_count() > 1) map_ = std::make_shared<RowMap>(map());
  return const_cast<RowMap&>(*map_);
}

namespace {
// The table files read so far in this run, by path: what they held when read.
struct KeptTable {
  Files::Fingerprint fingerprint;
  // Owns the memory that the pointers in rows lead into, so an entry needs both.
  std::shared_ptr<const std::vector<uint8_t>> bytes;
  std::shared_ptr<const TableReader::RowMap> rows;
};
std::map<std::string, KeptTable>& KeptTables() {
  static std::map<std::string, KeptTable> kept;
  return kept;
}
}  // namespace

bool TableReader::Reject(const std::string& why, bool oncePerRun) {
  tableDictData.clear();
  buffer_.reset();
  // Every stage scene starts a holder of its own; a table file that is wrong stays
  // wrong for the whole run, and saying so once is enough.
  static std::set<std::string> reported;
  // The message itself is the key, so a different fault is still logged later in the run.
  if (oncePerRun && !reported.insert(why).second) return false;
  Debug::LogError("TableReader: " + why + "; the stage table is empty and no level carries a fish reward");
  return false;
}

namespace {
template <class Row>
std::optional<FishReward> FishOfRow(const Row* row, int level) {
  if (row == nullptr || !row->Reward()) return std::nullopt;
  return FishReward{level, row->FishID(), row->FishSize()};
}
}  // namespace

std::optional<FishReward> TableReader::FishOf(int mode, int level) const {
  if (mode == 0) return FishOfRow(GetClassicMaze(level), level);
  if (mode == 1) return FishOfRow(GetDarkMaze(level), level);
  return std::nullopt;
}

std::vector<FishReward> TableReader::FishOfMode(int mode) const {
  std::vector<FishReward> fish;
  auto collect = [&](const auto& rows) {
    for (const auto* row : rows)
      if (auto f = FishOfRow(row, row->Stage())) fish.push_back(*f);
  };
  if (mode == 0) collect(GetAll<GameTable::TableStage>());
  if (mode == 1) collect(GetAll<GameTable::TableDarkStage>());
  return fish;
}

bool TableReader::Load() {
  // The build writes the compiled table as GameTable.bytes; asking for it by that name
  // first keeps the readable source (GameTable.json) beside it from being taken.
  std::optional<std::string> file = Resources::FindBytes(tableResource + ".bytes");
  if (!file) file = Resources::FindBytes(tableResource);
  if (!file)
    return Reject("no \"" + tableResource + "\" resource (" + tableResource + ".bytes, which the build makes)", true);
  // Taken before the read so that it can be compared again afterwards; without a fingerprint the
  // table still loads but is not kept.
  const std::optional<Files::Fingerprint> print = Files::FingerprintOf(*file);
  if (print) {
    const auto kept = KeptTables().find(*file);
    if (kept != KeptTables().end() && kept->second.fingerprint == *print) {
      buffer_ = kept->second.bytes;
      tableDictData.Share(kept->second.rows);
      return true;
    }
  }
  std::string why;
  auto bytes = Files::ReadAll(*file, &why);
  if (!bytes) return Reject(*file + " " + why, true);
  why = Read(std::vector<uint8_t>(bytes->begin(), bytes->end()));
  if (why.empty()) {
    // Kept only when the file still is what was read (not written again meanwhile).
    if (print && bytes->size() == print->size && Files::FingerprintOf(*file) == print)
      KeptTables()[*file] = {*print, buffer_, tableDictData.shared()};
    return true;
  }
  const bool source = file->ends_with(".json") || file->ends_with(".txt");
  return Reject(
      *file + ": " + why +
          (source ? "; it is the table's readable source, and the compiled " + tableResource + ".bytes is missing"
                  : ""),
      true);
}

namespace {
template <class Row>
bool AddRows(TableReader& reader, const flatbuffers::Vector<flatbuffers::Offset<Row>>* rows, int& duplicate) {
  if (rows == nullptr) return true;  // an absent vector reads as empty
  for (const Row* row : *rows) {
    // Add keys by row type too, so Stage 5 may stand once in each vector; a second 5 in the same
    // vector ends the loop with duplicate set to 5.
    if (!reader.Add(row->Stage(), row)) {
      duplicate = row->Stage();
      return false;
    }
  }
  return true;
}
}  // namespace

bool TableReader::LoadFromBytes(std::vector<uint8_t> bytes) {
  const std::string why = Read(std::move(bytes));
  return why.empty() || Reject("\"" + tableResource + "\": " + why, false);
}

// A duplicate found midway leaves the rows added so far in place, so both callers hand a non-empty
// result to Reject, which clears them.
std::string TableReader::Read(std::vector<uint8_t> bytes) {
  tableDictData.clear();
  // The bytes reach their final place before any row pointer is taken, and being const they cannot
  // be reallocated under those pointers.
  auto owned = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
  buffer_ = owned;
  const std::vector<uint8_t>& buffer = *owned;
  flatbuffers::Verifier verifier(buffer.data(), buffer.size());
  // A buffer too short for the 4-byte root offset, say 3 bytes, fails before the verifier runs.
  // GetTableAll does no checking of its own, so it has to come after this test.
  if (buffer.size() < sizeof(flatbuffers::uoffset_t) || !GameTable::VerifyTableAllBuffer(verifier))
    return "not a valid stage table (" + std::to_string(buffer.size()) + " bytes failing verification)";
  const GameTable::TableAll* all = GameTable::GetTableAll(buffer.data());
  int duplicate = 0;
  if (!AddRows(*this, all->TableStageArray(), duplicate))
    return "Stage " + std::to_string(duplicate) + " occurs twice in TableStageArray";
  if (!AddRows(*this, all->TableDarkStageArray(), duplicate))
    return "Stage " + std::to_string(duplicate) + " occurs twice in TableDarkStageArray";
  return "";
}
