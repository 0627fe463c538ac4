/*
 * Builds the names of per-slot files from their patterns and collects the names a reset deletes
 * from the header's tables. It only returns names and touches no file.
 */
#include "shared/gamefiles.h"

namespace tesk {

std::string SlotFileName(const SlotFilePattern& pattern, int slot) {
  return std::string(pattern.prefix) + std::to_string(slot) + std::string(pattern.suffix);
}

std::string MailboxName(int slot) { return SlotFileName(kMailbox, slot); }

std::string IslandFileName(int slot) { return SlotFileName(kIslandLocations, slot); }

std::vector<std::string> ResetFileNames() {
  std::vector<std::string> names;
  for (const GameFile& file : kGameFiles)
    if (file.reset == OnReset::Delete) names.emplace_back(file.name);
  for (const SlotFilePattern& pattern : kSlotFiles) {
    if (pattern.reset != OnReset::Delete) continue;
    // Names are listed whether or not the file exists: I1.TXT to I50.TXT, after the seven whole
    // files.
    for (int slot = 1; slot <= kPlayerSlots; ++slot) names.push_back(SlotFileName(pattern, slot));
  }
  return names;
}

}  // namespace tesk
