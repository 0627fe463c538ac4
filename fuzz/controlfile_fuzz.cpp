// Fuzzes the control-file reader and the name builder: any bytes at all
// must give settings or "Invalid parameter", with every text within its size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "shared/controlfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  tesk::DoorSettings settings;
  tesk::ReadResult result = tesk::ReadControlFile(text, settings);
  if (!result.ok && result.error != "Invalid parameter") std::abort();
  if (settings.sysopFirst.size() > 80 || settings.sysopLast.size() > 80 || settings.bbsName.size() > 80 ||
      settings.pauseCode.size() > 80 || settings.serialDevice.size() > 255) {
    std::abort();
  }
  for (const auto& [keyword, rest] : settings.otherLines) {
    if (keyword.empty() || keyword.size() > 80 || rest.size() > 80) std::abort();
  }
  std::string name = tesk::ControlFileName(std::string(text.substr(0, 200)), "2");
  if (name.size() > 81) std::abort();
  return 0;
}
