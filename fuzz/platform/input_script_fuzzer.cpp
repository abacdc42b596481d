// Any text as an input script: it parses or names a line; what parses writes out as
// lines that read back to the same events.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/ui/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto events = InputScript::Parse(text, error);
  if (!events) {
    if (error.rfind("line ", 0) != 0) std::abort();
    return 0;
  }
  std::string written;
  for (const InputEvent& e : *events) written += InputScript::Format(e) + "\n";
  auto again = InputScript::Parse(written, error);
  if (!again || again->size() != events->size()) std::abort();
  for (size_t i = 0; i < events->size(); ++i)
    if (InputScript::Format((*again)[i]) != InputScript::Format((*events)[i])) std::abort();
  return 0;
}
