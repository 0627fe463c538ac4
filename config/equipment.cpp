// The equipment tables' editor: the weapons, armour, ships and forts the
// shops sell, as the game's column files hold them.
//
// Each table is a group of binary files in the game directory, one file per
// column and one element per entry (docs/TESKCFG.md has the layout):
//   weaponf/armorf/shipf/fortf.dat  names, 21 bytes each: a length byte and
//                                   20 characters
//   weaponc/armorc/shipc/fortc.dat  prices, signed 32-bit little-endian
//   weapont/armort.dat, weapons/armors.dat
//                                   class and bonus, signed 8-bit
//   shipt.dat                       six signed 16-bit figures a ship
//   fortt.dat                       three signed 16-bit figures a fort
// The game writes a group with its defaults when any of its files is
// missing, so the editor changes only groups that are there whole, and a
// value only within its field's range.  A changed file is replaced whole
// through a temporary file and a rename: a visit that starts meanwhile
// reads the old table or the new one, and the next visit uses the change.
#include <algorithm>
#include <cstdio>
#include <string>

#include "config/teskcfg.h"

namespace teskcfg {
namespace {

// Each table is described as a list of fields, and that one description serves both to decode the
// column files and to patch them. EquipRead loads a group's files whole as strings and checks
// their lengths, which has to come before EquipOffset and EquipValue index into them. Values
// travel as text: EquipValue produces it for the screens, and SetEquipmentValue checks typed text
// and patches a byte string without touching the disk. The entry screen then writes that string,
// and both screens read the files again at each redraw, so nothing is cached between them.
enum class EquipKind { Name, Price, Byte, Word };

// One editable column. Several fields may share a file, so file and label together identify a
// field and the pair must stay unique.
struct EquipField {
  std::string_view label;
  std::string_view file;
  EquipKind kind;
  int recordBytes;   // a Word's record size (12 a ship, 6 a fort)
  int word;          // a Word's place in its record
  // Both ends are inclusive. They bind the numeric kinds only; a Name is checked against
  // kNameLength instead.
  int64_t low;
  int64_t high;
  std::string_view hint;
};

// The order of fields matters: the list screen takes the name from place 0 and the price from
// place 1, and ReadShipTable takes hull and hold from places 6 and 7.
struct EquipGroup {
  char key;
  std::string_view title;
  int count;
  int first;   // the number of the first entry: 1, or 0 for the forts
  std::vector<EquipField> fields;
};

// Kept below 2147483647, the most a signed 32-bit price can hold.
constexpr int64_t kEquipMostGold = 2000000000;

// Built at the first call and kept until the program ends, so references and pointers into it stay
// valid. ReadShipTable finds the ships by their place in this list, so a new group belongs after
// them.
const std::vector<EquipGroup>& EquipGroups() {
  static const std::vector<EquipGroup> groups = {
      {'W', "WEAPONS", kWeaponCount, 1,
       {{"Name", "weaponf.dat", EquipKind::Name, 0, 0, 0, 20, "up to 20 characters"},
        {"Price", "weaponc.dat", EquipKind::Price, 0, 0, 0, kEquipMostGold, "gold"},
        {"Class", "weapont.dat", EquipKind::Byte, 0, 0, 1, 4, "1 edged, 2 crushing, 3 two-handed, 4 projectile"},
        {"Bonus", "weapons.dat", EquipKind::Byte, 0, 0, 0, 127, "added to Skill"}}},
      {'A', "ARMOUR", kArmourCount, 1,
       {{"Name", "armorf.dat", EquipKind::Name, 0, 0, 0, 20, "up to 20 characters"},
        {"Price", "armorc.dat", EquipKind::Price, 0, 0, 0, kEquipMostGold, "gold"},
        {"Class", "armort.dat", EquipKind::Byte, 0, 0, 1, 5, "5 clothing, 4 padded, 3 leather, 2 chain, 1 plate"},
        {"Bonus", "armors.dat", EquipKind::Byte, 0, 0, 0, 127, "added to Defence"}}},
      {'S', "SHIPS", kShipCount, 1,
       {{"Name", "shipf.dat", EquipKind::Name, 0, 0, 0, 20, "up to 20 characters"},
        {"Price", "shipc.dat", EquipKind::Price, 0, 0, 0, kEquipMostGold, "gold"},
        {"Reserved", "shipt.dat", EquipKind::Word, 12, 0, -32768, 32767, "kept, read by nothing"},
        {"Gun class", "shipt.dat", EquipKind::Word, 12, 1, 1, 4, "the attack table of its guns"},
        {"Gun skill", "shipt.dat", EquipKind::Word, 12, 2, 0, 32767, "attack skill at sea"},
        {"Ship defence", "shipt.dat", EquipKind::Word, 12, 3, 0, 32767, "defence when fired upon"},
        {"Hull", "shipt.dat", EquipKind::Word, 12, 4, 1, 32767, "hull points of a new ship"},
        {"Hold", "shipt.dat", EquipKind::Word, 12, 5, 0, 32767, "hold of a new ship"}}},
      {'F', "FORTS", kFortCount, 0,
       {{"Name", "fortf.dat", EquipKind::Name, 0, 0, 0, 20, "up to 20 characters"},
        {"Price", "fortc.dat", EquipKind::Price, 0, 0, 0, kEquipMostGold, "gold, to build it from the one before"},
        {"Fort skill", "fortt.dat", EquipKind::Word, 6, 0, 0, 32767, "attack skill of its guns"},
        {"Fort defence", "fortt.dat", EquipKind::Word, 6, 1, 0, 32767, "added to the island's defence"},
        {"Fort points", "fortt.dat", EquipKind::Word, 6, 2, 1, 32767, "fortification when built"}}},
  };
  return groups;
}

// The bytes one element of a column takes, and where entry i's begins.
int EquipElementBytes(const EquipField& f) {
  switch (f.kind) {
    case EquipKind::Name: return kNameLength + 1;
    case EquipKind::Price: return 4;
    case EquipKind::Byte: return 1;
    // The step from one entry to the next is the whole record, not the two bytes of one figure.
    case EquipKind::Word: return f.recordBytes;
  }
  return 1;
}

size_t EquipOffset(const EquipField& f, int i) {
  // Hull is word 4 of a 12-byte record, so for the third ship (i = 2) it begins at 2 * 12 + 2 * 4
  // = 32.
  return static_cast<size_t>(i * EquipElementBytes(f) + (f.kind == EquipKind::Word ? 2 * f.word : 0));
}

// A group's files read whole; nothing when one of them is missing or short.
std::optional<std::vector<std::pair<std::string, std::string>>> EquipRead(const std::string& dir, const EquipGroup& g) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const EquipField& f : g.fields) {
    const std::string file(f.file);
    // The six ship figures all name shipt.dat. Reading it once leaves a single copy for all of
    // them.
    if (std::any_of(files.begin(), files.end(), [&](const auto& p) { return p.first == file; })) continue;
    std::optional<std::string> bytes = ReadGameFile(dir, file);
    // Only a minimum is asked for. A longer file is accepted, and its extra bytes stay in the
    // string and go back to disk with a change. Errors other than a missing file do not come back
    // here, because ReadGameFile throws for them.
    if (!bytes || bytes->size() < static_cast<size_t>(g.count * EquipElementBytes(f))) return std::nullopt;
    files.emplace_back(file, std::move(*bytes));
  }
  return files;
}

std::string& EquipBytes(std::vector<std::pair<std::string, std::string>>& files, std::string_view name) {
  for (auto& [file, bytes] : files)
    if (file == name) return bytes;
  // Reached only for a name that was not loaded. The vector must not be empty, which holds for a
  // group read by EquipRead since each has fields.
  return files.front().second;
}

// Here i counts from 0, not from the group's first number, and is not checked. A stored number
// outside its field's range is still shown as it is.
std::string EquipValue(std::vector<std::pair<std::string, std::string>>& files, const EquipField& f, int i) {
  const std::string& b = EquipBytes(files, f.file);
  const size_t at = EquipOffset(f, i);
  // Going through uint8_t keeps a byte of 0x80 or more from being sign-extended and spilling ones
  // over the higher bytes when they are joined.
  auto byte = [&](size_t k) { return static_cast<uint8_t>(b[at + k]); };
  switch (f.kind) {
    case EquipKind::Name: {
      // A length byte above the limit is cut to it, so a damaged entry cannot run on into the next
      // name.
      const size_t length = std::min<size_t>(byte(0), kNameLength);
      std::string name = b.substr(at + 1, length);
      while (!name.empty() && name.back() == ' ') name.pop_back();
      return name;
    }
    case EquipKind::Price:
      // The lowest byte comes first: 10 27 00 00 in hex is 16 + 39 * 256 = 10000. The cast to
      // int32_t then restores the sign.
      return std::to_string(static_cast<int32_t>(uint32_t{byte(0)} | uint32_t{byte(1)} << 8 |
                                                 uint32_t{byte(2)} << 16 | uint32_t{byte(3)} << 24));
    case EquipKind::Byte: return std::to_string(static_cast<int8_t>(byte(0)));
    case EquipKind::Word: return std::to_string(static_cast<int16_t>(uint16_t{byte(0)} | uint16_t{byte(1)} << 8));
  }
  return {};
}

}  // namespace

// Returns an empty string on success and otherwise the message to show. Every check comes before
// the first change to bytes, so a refusal leaves them as they were. The entry is the number shown
// on screen, so fort 0 and weapon 1 are both index 0.
std::string SetEquipmentValue(std::string& bytes, std::string_view file, int entry, std::string_view field,
                              std::string_view typed) {
  for (const EquipGroup& g : EquipGroups()) {
    for (const EquipField& f : g.fields) {
      // The label alone is not enough, since every group has a Name and a Price.
      if (f.file != file || f.label != field) continue;
      const int i = entry - g.first;
      if (i < 0 || i >= g.count) return "There is no entry " + std::to_string(entry) + ".";
      const size_t at = EquipOffset(f, i);
      if (bytes.size() < static_cast<size_t>(g.count * EquipElementBytes(f))) return "The file is too short.";
      if (f.kind == EquipKind::Name) {
        if (typed.empty() || typed.size() > static_cast<size_t>(kNameLength))
          return "A name is 1 to 20 characters.";
        // Stored as the game writes its own: padded with blanks to 20, so the
        // shops' price column stays where it is.
        std::string name(typed);
        name.resize(kNameLength, ' ');
        // The length byte counts the padding too, so "Axe" is stored as a full-length name with
        // trailing blanks, which EquipValue strips again. The replacement has the same length as
        // what it replaces, so later entries do not move.
        bytes[at] = static_cast<char>(kNameLength);
        bytes.replace(at + 1, kNameLength, name);
        return {};
      }
      int64_t value = 0;
      bool negative = !typed.empty() && typed[0] == '-';
      std::string_view digits = negative ? typed.substr(1) : typed;
      // Ten digits are enough for the highest price and too few to overflow the 64-bit sum below.
      // Leading zeros count towards the ten.
      if (digits.empty() || digits.size() > 10 ||
          !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::string(f.label) + " is a whole number from " + std::to_string(f.low) + " to " +
               std::to_string(f.high) + ".";
      for (char c : digits) value = value * 10 + (c - '0');
      if (negative) value = -value;
      if (value < f.low || value > f.high)
        return std::string(f.label) + " is from " + std::to_string(f.low) + " to " + std::to_string(f.high) + ".";
      const auto u = static_cast<uint32_t>(static_cast<int32_t>(value));
      const int width = f.kind == EquipKind::Price ? 4 : f.kind == EquipKind::Word ? 2 : 1;
      // Writes the lowest byte first and only as many bytes as the kind has, so a ship's other
      // figures are untouched: 300 in a Word becomes 2C 01, and -2 becomes FE FF.
      for (int k = 0; k < width; ++k) bytes[at + static_cast<size_t>(k)] = static_cast<char>((u >> (8 * k)) & 0xFF);
      return {};
    }
  }
  return "No such field.";
}

// Needs the whole ship group, so a missing price file also gives nothing although prices are not
// used here.
std::optional<std::vector<ShipEntry>> ReadShipTable(const std::string& dir) {
  const EquipGroup& ships = EquipGroups()[2];
  std::optional<std::vector<std::pair<std::string, std::string>>> files = EquipRead(dir, ships);
  if (!files) return std::nullopt;
  std::vector<ShipEntry> table;
  for (int i = 0; i < ships.count; ++i) {
    ShipEntry e;
    e.name = EquipValue(*files, ships.fields[0], i);
    // The text always parses, because EquipValue renders a Word as a plain decimal number.
    e.hull = std::stoi(EquipValue(*files, ships.fields[6], i));
    e.hold = std::stoi(EquipValue(*files, ships.fields[7], i));
    table.push_back(std::move(e));
  }
  return table;
}

namespace {

// The result is exactly width characters, which keeps the columns of the entry screen in line.
std::string EquipFit(std::string text, size_t width) {
  if (text.size() > width) text.resize(width);
  text.resize(width, ' ');
  return text;
}

// One entry: its fields, one to change, until Enter.
void EquipEditEntry(doorkit::Door& door, const std::string& dir, const EquipGroup& g, int entry) {
  std::string message;
  for (;;) {
    // Read afresh on every pass, so the screen shows what is on disk after a save. If the group is
    // no longer whole, control goes back to the list, which reads it again and reports that.
    std::optional<std::vector<std::pair<std::string, std::string>>> files = EquipRead(dir, g);
    if (!files) return;
    ScreenHeader(door, std::string(g.title) + ": ENTRY " + std::to_string(entry));
    for (size_t k = 0; k < g.fields.size(); ++k) {
      const EquipField& f = g.fields[k];
      WriteColoured(door, "`7       (`0" + std::to_string(k + 1) + "`7) `2" + EquipFit(std::string(f.label), 13) + "`0");
      door.WriteText(EquipFit(EquipValue(*files, f, entry - g.first), 21));
      door.SetColour(8);
      door.WriteText(ShortText(f.hint, 36));
      door.WriteLine("");
    }
    door.WriteLine("");
    if (!message.empty()) WriteColoured(door, "`4       " + ShortText(message, 70));
    door.WriteLine("");
    message.clear();
    WriteColoured(door, "`2       Field to change, or Enter to go back: `0");
    const char key = door.WaitKey();
    door.WriteLine("");
    if (key == '\r' || key == 'q' || key == 'Q') return;
    // One key picks the field, '1' giving index 0, so this scheme has room for nine fields at
    // most; ships use eight. Other keys just redraw the screen.
    const int k = key - '1';
    if (k < 0 || k >= static_cast<int>(g.fields.size())) continue;
    const EquipField& f = g.fields[static_cast<size_t>(k)];
    const std::string range = f.kind == EquipKind::Name ? std::string("1 to 20 characters")
                                                        : std::to_string(f.low) + " to " + std::to_string(f.high);
    WriteColoured(door, "`2       New " + std::string(f.label) + " (" + range + "): `0");
    std::string typed = EditLine(door, 20, EquipValue(*files, f, entry - g.first));
    while (!typed.empty() && typed.back() == ' ') typed.pop_back();
    // The change is made on a copy of the whole file, which also carries the other entries and,
    // for a Word, the other figures of the record.
    std::string bytes = EquipBytes(*files, f.file);
    message = SetEquipmentValue(bytes, f.file, entry, f.label, typed);
    if (message.empty()) {
      // A failed write throws, so the message that the value is saved is set only once the file
      // has been replaced.
      WriteGameFile(dir, std::string(f.file), bytes);
      message = std::string(f.label) + " saved; the next visit uses it.";
    }
  }
}

}  // namespace

// One loop runs two screens: with group null it shows the choice of tables, otherwise the entries
// of that table. The message is set in one pass and shown in the next, whichever screen that is.
void EquipmentEditor(doorkit::Door& door, const std::string& dir) {
  std::string message;
  const EquipGroup* group = nullptr;
  for (;;) {
    if (!group) {
      ScreenHeader(door, "THE EQUIPMENT TABLES");
      for (const EquipGroup& g : EquipGroups()) {
        WriteColoured(door, std::string("`7       (`0") + g.key + "`7) `2" + std::string(g.title));
        door.WriteLine("");
      }
      door.WriteLine("");
      if (!message.empty()) WriteColoured(door, "`4       " + ShortText(message, 70));
      door.WriteLine("");
      message.clear();
      WriteColoured(door, "`2       Which table, or Enter to go back: `0");
      char key = door.WaitKey();
      door.WriteLine("");
      if (key >= 'a' && key <= 'z') key = static_cast<char>(key - 32);
      if (key == '\r' || key == 'Q') return;
      // An unknown key leaves group null, so the choice of tables is simply drawn again.
      for (const EquipGroup& g : EquipGroups())
        if (g.key == key) group = &g;
      continue;
    }
    std::optional<std::vector<std::pair<std::string, std::string>>> files = EquipRead(dir, *group);
    if (!files) {
      message = "The " + std::string(group->title) + " files are not all there: the game writes them at its start.";
      group = nullptr;
      continue;
    }
    ScreenHeader(door, std::string(group->title));
    WriteColoured(door, "`2        #  NAME                  PRICE");
    door.WriteLine("");
    for (int i = 0; i < group->count; ++i) {
      char row[80];
      // A row normally takes 7 + 2 + 2 + 20 + 1 + 10 = 42 characters, well within the buffer. The
      // strings behind both c_str() calls live until the whole statement ends.
      std::snprintf(row, sizeof row, "       %2d  %-20s %10s", i + group->first,
                    EquipValue(*files, group->fields[0], i).c_str(), EquipValue(*files, group->fields[1], i).c_str());
      door.SetColour(10);
      door.WriteText(row);
      door.WriteLine("");
    }
    if (!message.empty()) WriteColoured(door, "`4       " + ShortText(message, 70));
    door.WriteLine("");
    message.clear();
    WriteColoured(door, "`2       Entry to edit, or Enter for the tables: `0");
    std::string typed = EditLine(door, 2);
    if (typed.empty()) {
      group = nullptr;
      continue;
    }
    // Stays -1, below the first number of every group, when the text is not all digits. The range
    // check then refuses it, and std::stoi sees digits only.
    int entry = -1;
    if (std::all_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; })) entry = std::stoi(typed);
    if (entry < group->first || entry >= group->first + group->count) {
      message = "There is no entry " + typed + ".";
      continue;
    }
    EquipEditEntry(door, dir, *group, entry);
  }
}

}  // namespace teskcfg
