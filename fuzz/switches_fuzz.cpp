// Fuzzes the switch reader: the input is split into parameters at NUL and
// newline bytes.  A switch either refuses with a message or leaves settings
// that keep their rules (node 1..255, a suffix of letters and digits).
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "shared/controlfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; ++i) {
    char c = static_cast<char>(data[i]);
    if (c == '\0' || c == '\n') args.emplace_back();
    else args.back() += c;
  }
  tesk::DoorSettings settings;
  tesk::ReadResult result = tesk::ParseSwitches(args, settings);
  if (!result.ok) {
    if (result.error.empty()) std::abort();
    return 0;
  }
  if (settings.node < 1) std::abort();
  if (settings.nameSuffix.size() > 2) std::abort();
  for (char c : settings.nameSuffix) {
    if (!std::isalnum(static_cast<unsigned char>(c))) std::abort();
  }
  if (!settings.dropDirectory.empty() && settings.dropDirectory.back() != '/') std::abort();
  return 0;
}
