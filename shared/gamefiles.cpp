/*
 * Builds and takes apart the file names that carry a player's slot, and lists what a reset
 * deletes. Names are put together from the slot patterns, and a mailbox copy's name is read back
 * from left to right, each step dropping what it recognised. The functions work on text alone and
 * touch no file.
 */
#include "shared/gamefiles.h"

namespace tesk {

std::string SlotFileName(const SlotFilePattern& pattern, int slot) {
  return std::string(pattern.prefix) + std::to_string(slot) + std::string(pattern.suffix);
}

std::string MailboxName(int slot) { return SlotFileName(kMailbox, slot); }

std::string IslandFileName(int slot) { return SlotFileName(kIslandLocations, slot); }

std::string MailboxCopyName(int slot, long pid) {
  return "M" + std::to_string(slot) + "R" + std::to_string(pid) + ".TMP";
}

namespace {

// A run of one to nine decimal digits at the front of `text`: its value,
// and `text` moved past it.
std::optional<long> GameFilesDigits(std::string_view& text) {
  // A tenth digit is read just to be refused, so a value stays at or below 999999999 and the
  // slot's cast to int loses nothing.
  size_t n = 0;
  long value = 0;
  while (n < text.size() && n < 10 && text[n] >= '0' && text[n] <= '9') value = value * 10 + (text[n++] - '0');
  if (n == 0 || n > 9) return std::nullopt;
  text.remove_prefix(n);
  return value;
}

// Folds `text` alone, so `expected` has to be in capitals already.
bool GameFilesIs(std::string_view text, std::string_view expected) {
  if (text.size() != expected.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i] >= 'a' && text[i] <= 'z' ? static_cast<char>(text[i] - 32) : text[i];
    if (c != expected[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<MailboxCopy> ParseMailboxCopyName(std::string_view name) {
  if (name.empty() || (name[0] != 'M' && name[0] != 'm')) return std::nullopt;
  name.remove_prefix(1);
  const std::optional<long> slot = GameFilesDigits(name);
  if (!slot || name.empty() || (name[0] != 'R' && name[0] != 'r')) return std::nullopt;
  name.remove_prefix(1);
  const std::optional<long> pid = GameFilesDigits(name);
  if (!pid || !GameFilesIs(name, ".TMP")) return std::nullopt;
  return MailboxCopy{static_cast<int>(*slot), *pid};
}

std::vector<std::string> ResetFileNames() {
  std::vector<std::string> names;
  for (const GameFile& file : kGameFiles)
    if (file.reset == OnReset::Delete) names.emplace_back(file.name);
  // With the mailboxes kept, the list is the 7 whole files and then I1.TXT to I50.TXT, 57 names.
  for (const SlotFilePattern& pattern : kSlotFiles) {
    if (pattern.reset != OnReset::Delete) continue;
    for (int slot = 1; slot <= kPlayerSlots; ++slot) names.push_back(SlotFileName(pattern, slot));
  }
  return names;
}

}  // namespace tesk
