#include "level/table_reader.h"

#include "platform/files.h"
#include "platform/log.h"

TableReader::TableReader(const TableReader& other) : Behaviour<TableReader>(other), tableResource(other.tableResource) {}

TableReader::~TableReader() {
  if (instance == this) instance = nullptr;
}

void TableReader::Awake() { instance = this; }

void TableReader::Start() {
  instance = this;
  Load();
}

bool TableReader::Reject(const std::string& why) {
  tableDictData.clear();
  buffer_.clear();
  Debug::LogError("TableReader: " + why + "; the stage table is empty and no level carries a fish reward");
  return false;
}

bool TableReader::Load() {
  // The build writes the compiled table as GameTable.bytes; asking for it by that name
  // first keeps the readable source (GameTable.json) beside it from being taken.
  auto bytes = Resources::LoadBytes(tableResource + ".bytes");
  if (!bytes) bytes = Resources::LoadBytes(tableResource);
  if (!bytes) return Reject("no \"" + tableResource + "\" resource");
  return LoadFromBytes(std::vector<uint8_t>(bytes->begin(), bytes->end()));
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
  tableDictData.clear();
  buffer_ = std::move(bytes);
  flatbuffers::Verifier verifier(buffer_.data(), buffer_.size());
  if (buffer_.size() < sizeof(flatbuffers::uoffset_t) || !GameTable::VerifyTableAllBuffer(verifier))
    return Reject("\"" + tableResource + "\" is not a valid stage table (" + std::to_string(buffer_.size()) +
                  " bytes failing verification)");
  const GameTable::TableAll* all = GameTable::GetTableAll(buffer_.data());
  int duplicate = 0;
  if (!AddRows(*this, all->TableStageArray(), duplicate))
    return Reject("Stage " + std::to_string(duplicate) + " occurs twice in TableStageArray");
  if (!AddRows(*this, all->TableDarkStageArray(), duplicate))
    return Reject("Stage " + std::to_string(duplicate) + " occurs twice in TableDarkStageArray");
  return true;
}
