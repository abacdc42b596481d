// The player-name rule on any bytes: never crashes, and a name it takes is taken again as
// it is shown, with the same key (what the server stores is a fixed point of the rule).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sdk/player_name.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::optional<PlayerName> name = ParsePlayerName(text);
  if (!name) return 0;
  std::optional<PlayerName> again = ParsePlayerName(name->display);
  if (!again || again->display != name->display || again->key != name->key) std::abort();
  std::optional<PlayerName> keyed = ParsePlayerName(name->key);
  if (keyed && keyed->key != name->key) std::abort();
  return 0;
}
