#include "level/table_reader.h"

#include <optional>
#include <set>

#include "platform/files.h"
#include "platform/log.h"

TableReader::~TableReader() {
  if (instance == this) instance = nullptr;
}

void TableReader::Awake() { instance = this; }

void TableReader::Start() {
  instance = this;
  Load();
}

bool TableReader::Reject(const std::string& why, bool oncePerRun) {
  tableDictData.clear();
  buffer_.clear();
  // Every stage scene starts a holder of its own; a table file that is wrong stays
  // wrong for the whole run, and saying so once is enough.
  static std::set<std::string> reported;
  if (oncePerRun && !reported.insert(why).second) return false;
  Debug::LogError("TableReader: " + why + "; the stage table is empty and no level carries a fish reward");
  return false;
}

bool TableReader::Load() {
  // The build writes the compiled table as GameTable.bytes; asking for it by that name
  // first keeps the readable source (GameTable.json) beside it from being taken.
  std::optional<std::string> file = Resources::FindBytes(tableResource + ".bytes");
  if (!file) file = Resources::FindBytes(tableResource);
  if (!file)
    return Reject("no \"" + tableResource + "\" resource (" + tableResource + ".bytes, which the build makes)", true);
  std::string why;
  auto bytes = Files::ReadAll(*file, &why);
  if (!bytes) return Reject(*file + " " + why, true);
  why = Read(std::vector<uint8_t>(bytes->begin(), bytes->end()));
  if (why.empty()) return true;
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

std::string TableReader::Read(std::vector<uint8_t> bytes) {
  tableDictData.clear();
  buffer_ = std::move(bytes);
  flatbuffers::Verifier verifier(buffer_.data(), buffer_.size());
  if (buffer_.size() < sizeof(flatbuffers::uoffset_t) || !GameTable::VerifyTableAllBuffer(verifier))
    return "not a valid stage table (" + std::to_string(buffer_.size()) + " bytes failing verification)";
  const GameTable::TableAll* all = GameTable::GetTableAll(buffer_.data());
  int duplicate = 0;
  if (!AddRows(*this, all->TableStageArray(), duplicate))
    return "Stage " + std::to_string(duplicate) + " occurs twice in TableStageArray";
  if (!AddRows(*this, all->TableDarkStageArray(), duplicate))
    return "Stage " + std::to_string(duplicate) + " occurs twice in TableDarkStageArray";
  return "";
}
