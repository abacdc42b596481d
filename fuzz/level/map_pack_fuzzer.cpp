// Feeds any bytes to the map pack's readers: as one entry, the text it gives must encode
// back into an entry that gives the same text; as a whole pack, every entry it lists
// decodes or is refused without reading past its bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "level/map_pack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (const auto text = MapPack::DecodeMap(bytes)) {
    if (MapPack::DecodeMap(MapPack::EncodeMap(*text)) != *text) std::abort();
  }
  MapPack::Reader reader;
  if (reader.Open(bytes)) {
    for (size_t i = 0; i < reader.size(); ++i) (void)reader.TextAt(i);
  }
  return 0;
}
