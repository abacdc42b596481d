// Feeds any bytes to the stage table reader: it refuses them or every row it keeps
// reads safely.
#include <cstdint>
#include <vector>

#include "level/table_reader.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LogCapture quiet;
  TableReader table;
  if (!table.LoadFromBytes(std::vector<uint8_t>(data, data + size))) return 0;
  volatile double sum = 0;  // wide enough for any field values
  for (const GameTable::TableStage* row : table.GetAll<GameTable::TableStage>())
    sum = sum + row->Stage() + row->FishID() + row->FishSize() + row->Reward();
  for (const GameTable::TableDarkStage* row : table.GetAll<GameTable::TableDarkStage>())
    sum = sum + row->Stage() + row->FishID() + row->FishSize() + row->Reward();
  for (int level = 0; level <= 3; ++level) {
    if (const auto* row = table.GetClassicMaze(level)) sum = sum + row->Reward();
    if (const auto* row = table.GetDarkMaze(level)) sum = sum + row->Reward();
  }
  return 0;
}
