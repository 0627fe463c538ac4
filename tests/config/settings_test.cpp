// Every setting of the control file as teskcfg shows and changes it, the
// equipment tables' columns, and the editing keys of its entries.
#include <gmock/gmock.h>

#include "config_fixture.h"

namespace {

using cfgtest::Dos;
using cfgtest::ScratchDir;
using cfgtest::ScriptedDoor;
using testing::HasSubstr;

// Dereferences the lookup at once, so the keyword must be one the table knows.
const tesk::ControlKeyword& Row(std::string_view keyword) { return *tesk::FindControlKeyword(keyword); }

// The ten lines the editor writes, then the sysop's own.
const std::string kEditorFile =
    Dos({"SYSOPFIRST Anne", "SYSOPLAST Bonny", "BBSNAME The Board", "BBSTYPE DOOR32", ";Read standard comport from dropfile",
         ";internal Com Routines", ";LOCKPORT UNLOCKED PORT", ";MONO", ";COLOR1", "MAXTIME 60", "STATUS OFF",
         "PRIVILEGED Anne Bonny"});

TEST(Settings, AValueIsShownAsTheDoorTakesItAndTheDefaultWhereTheFileSaysNothing) {
  struct Case {
    const char* keyword;
    const char* value;
  } cases[] = {
      {"SYSOPFIRST", "Anne"}, {"BBSTYPE", "DOOR32"}, {"MAXTIME", "60"}, {"STATUS", "OFF"},
      {"DOORLOG", "ON"},      {"PORT2", "2F8 3"},    {"COLOR", "yes"},  {"MONO", "no"},
      {"FOSSIL", "no"},       {"LISTENPORT", "2323"}, {"CELLARPASS", "MAGPIE"},
  };
  // The file sets SYSOPFIRST, BBSTYPE, MAXTIME and STATUS; DOORLOG, PORT2, LISTENPORT and
  // CELLARPASS are missing from it and show their defaults. Keywords without a value are shown as
  // yes or no. A line behind a semicolon sets nothing, so MONO is no, while COLOR is yes in spite
  // of ;COLOR1.
  for (const Case& c : cases) EXPECT_EQ(teskcfg::ControlKeywordValue(kEditorFile, Row(c.keyword)), c.value) << c.keyword;
}

TEST(Settings, AKeywordOfTheTenIsSetInItsPlaceAnyOtherOnALineOfItsOwn) {
  struct Case {
    const char* keyword;
    const char* value;
    const char* shown;   // ControlKeywordValue after the change
    const char* line;    // a line the file then holds ("" for none to look for)
  } cases[] = {
      {"MAXTIME", "30", "30", "\r\nMAXTIME 30\r\nSTATUS OFF"},
      {"MAXTIME", "", "999", "\r\n;MAXTIME NONE\r\n"},
      {"LOCKBAUD", "19200", "19200", "\r\nLOCKBAUD 19200\r\n;MONO"},
      {"FOSSIL", "yes", "yes", "\r\nFOSSIL\r\n;LOCKPORT"},
      {"COMPORT", "2", "2", "\r\nCOMPORT 2\r\n;internal"},
      {"STATUS", "ON", "ON", "\r\nSTATUS ON\r\n"},
      {"STATUS", "", "ON", ""},
      {"LISTENPORT", "2424", "2424", "\r\nLISTENPORT 2424\r\n"},
      {"MIRROR", "yes", "yes", "\r\nMIRROR\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keyword) + " " + c.value);
    // The changed text is returned and kEditorFile stays as it is, so the cases do not build on
    // each other. An empty value clears a setting: MAXTIME keeps its place as ;MAXTIME NONE and
    // reads 999, while STATUS, which is not one of the ten, loses its line and reads its default
    // ON.
    const std::string after = teskcfg::SetControlKeyword(kEditorFile, c.keyword, c.value);
    EXPECT_EQ(teskcfg::ControlKeywordValue(after, Row(c.keyword)), c.shown);
    if (*c.line) {
      EXPECT_THAT(after, HasSubstr(c.line));
    }
    EXPECT_THAT(after, testing::StartsWith("SYSOPFIRST Anne\r\nSYSOPLAST Bonny\r\n")) << "the ten lines stay first";
    EXPECT_THAT(after, HasSubstr("\r\nPRIVILEGED Anne Bonny\r\n")) << "the sysop's own lines stay";
    EXPECT_TRUE(tesk::CheckControlFile(after).empty()) << after;
  }
  EXPECT_EQ(teskcfg::SetControlKeyword(kEditorFile, "STATUS", "").find("STATUS"), std::string::npos);
}

// The settings screen: a value out of range is refused with the range and
// nothing is written; a good one is written at once.
TEST(Settings, TheScreenRefusesAValueOutOfRangeAndSavesAGoodOne) {
  ScratchDir dir;
  dir.Write("THETESK.CTL", kEditorFile);
  // MAXTIME is the fifteenth row; its entry opens holding "60".
  ScriptedDoor door("15\r\x15" "70000\r\x15" "45\r\r");
  // Ctrl-U (\x15) clears the entry before each figure; otherwise 70000 would be added behind the
  // 60. The refused figure reopens the entry, 45 is saved, and the last Enter, with no row number,
  // leaves the screen.
  teskcfg::SettingsScreen(*door.door, dir.path());
  const std::string screen = door.Output();
  EXPECT_THAT(screen, HasSubstr("70000 is outside 0..65535"));
  EXPECT_THAT(screen, HasSubstr("the most minutes a caller gets on one call"));
  EXPECT_THAT(*dir.Read("THETESK.CTL"), HasSubstr("\r\nMAXTIME 45\r\n"));
  EXPECT_THAT(screen, HasSubstr("MAXTIME is saved."));
}

// Editing keys act on the entry and are never stored.
TEST(EditLine, EditingKeysActAndNoControlCharacterIsStored) {
  struct Case {
    const char* name;
    std::string keys;
    const char* initial;
    const char* result;
    // Room for 20 characters unless a case names its own limit. With 5, the f, g and h of abcdefgh
    // are turned away, while Backspace on abcde frees a place and z typed at the start gives
    // zabcd.
    size_t most = 20;
  } cases[] = {
      {"plain typing", "abc\r", "", "abc"},
      {"Backspace", "abx\b\x7f" "c\r", "", "ac"},
      {"Ctrl-U empties what stands before the cursor", "/srv/x\x15/srv/y\r", "", "/srv/y"},
      {"Ctrl-A goes to the start", "rv/x\x01/s\r", "", "/srv/x"},
      {"Ctrl-E to the end", "\x01" "a\x05z\r", "mid", "amidz"},
      {"Ctrl-B and Ctrl-D delete at the cursor", "abc\x02\x02\x04\r", "", "ac"},
      {"Ctrl-K cuts the rest", "\x01\x06\x0b\r", "abc", "a"},
      {"Ctrl-W the word before", "one two\x17three\r", "", "one three"},
      {"other control keys store nothing", "a\x03\x1b\x07" "b\r", "", "ab"},
      {"the length is kept", "abcdefgh\r", "", "abcde", 5},
      {"room made by a deletion is typed into", "abcde\b\x01z\r", "", "zabcd", 5},
      {"a tab is a blank", "a\tb\r", "", "a b"},
  };
  // Two Ctrl-B take the cursor from behind the c of abc to the b, where Ctrl-D deletes, leaving
  // ac. Ctrl-A, Ctrl-F and Ctrl-K on abc step over the a and cut bc.
  for (const Case& c : cases) {
    ScriptedDoor door(c.keys);
    EXPECT_EQ(teskcfg::EditLine(*door.door, c.most, c.initial), c.result) << c.name;
  }
}

// The column files as the game writes them, and a value put in its place.
std::string ShipNames() {
  std::string bytes;
  const char* names[] = {"Pinnace", "Sloop", "Barque", "Cargo Fluyt", "Merchant Man", "Viking Long Boat", "Galleon",
                         "Fast Galleon", "Frigate", "War Galleon"};
  for (const char* name : names) {
    std::string padded(name);
    // A record is 21 bytes: a length byte, then 20 characters. The length is 20 for Sloop as well,
    // because the blanks behind the name count as part of it.
    padded.resize(20, ' ');
    bytes += static_cast<char>(20) + padded;
  }
  return bytes;
}

std::string ShipFigures() {
  std::string bytes;
  for (int i = 1; i <= 10; ++i) {
    // Six words of two bytes, low byte first, make 12 bytes a ship. Hull is the fifth (40 times
    // the ship number) and Hold the sixth (10 times), so ship 10 has a hull of 400, stored as 0x90
    // 0x01.
    for (int w : {2, 2, 60, 50, 40 * i, 10 * i}) {
      bytes += static_cast<char>(w & 0xFF);
      bytes += static_cast<char>(w >> 8);
    }
  }
  return bytes;
}

TEST(EquipmentTables, AValueGoesInItsPlaceWithinItsRange) {
  std::string figures = ShipFigures();
  EXPECT_EQ(teskcfg::SetEquipmentValue(figures, "shipt.dat", 3, "Hold", "300"), "");
  // Ship 3 begins at byte 24 and Hold is at 10 within it: 300 is 0x2C at byte 34 and 0x01 at byte
  // 35. Without the casts to uint8_t a byte above 127 would come out negative where char is
  // signed.
  EXPECT_EQ(static_cast<uint8_t>(figures[2 * 12 + 10]) | static_cast<uint8_t>(figures[2 * 12 + 11]) << 8, 300);
  EXPECT_EQ(figures.substr(0, 24), ShipFigures().substr(0, 24)) << "the other ships stay";
  EXPECT_EQ(teskcfg::SetEquipmentValue(figures, "shipt.dat", 3, "Hull", "0"), "Hull is from 1 to 32767.");
  EXPECT_EQ(teskcfg::SetEquipmentValue(figures, "shipt.dat", 11, "Hull", "10"), "There is no entry 11.");

  std::string weaponClass(13, '\x01');
  EXPECT_EQ(teskcfg::SetEquipmentValue(weaponClass, "weapont.dat", 2, "Class", "5"), "Class is from 1 to 4.");
  EXPECT_EQ(teskcfg::SetEquipmentValue(weaponClass, "weapont.dat", 2, "Class", "4"), "");
  EXPECT_EQ(weaponClass[1], '\x04');

  std::string prices(7 * 4, '\0');
  EXPECT_EQ(teskcfg::SetEquipmentValue(prices, "fortc.dat", 0, "Price", "1000000"), "") << "forts count from 0";
  // 1000000 is 0x0F4240, so it needs the third byte: 0x40, 0x42, 0x0F. An index counted from 1
  // would leave these first bytes zero.
  EXPECT_EQ(static_cast<uint8_t>(prices[0]) | static_cast<uint8_t>(prices[1]) << 8 | static_cast<uint8_t>(prices[2]) << 16,
            1000000);

  std::string names = ShipNames();
  EXPECT_EQ(teskcfg::SetEquipmentValue(names, "shipf.dat", 1, "Name", "Dinghy"), "");
  EXPECT_EQ(names.substr(0, 21), std::string(1, '\x14') + "Dinghy              ") << "padded as the game's own";
  EXPECT_EQ(teskcfg::SetEquipmentValue(names, "shipf.dat", 1, "Name", std::string(21, 'x')),
            "A name is 1 to 20 characters.");
}

TEST(EquipmentTables, TheShipTableIsReadOnlyWhenItsFilesAreAllThere) {
  ScratchDir dir;
  dir.Write("shipf.dat", ShipNames());
  dir.Write("shipt.dat", ShipFigures());
  EXPECT_FALSE(teskcfg::ReadShipTable(dir.path())) << "shipc.dat is missing: the game rewrites the group";
  dir.Write("shipc.dat", std::string(40, '\0'));
  std::optional<std::vector<teskcfg::ShipEntry>> ships = teskcfg::ReadShipTable(dir.path());
  ASSERT_TRUE(ships);
  ASSERT_EQ(ships->size(), 10u);
  // Index 2 is the third ship, with 40 * 3 = 120 for the hull and 10 * 3 = 30 for the hold.
  EXPECT_EQ((*ships)[2].name, "Barque");
  EXPECT_EQ((*ships)[2].hull, 120);
  EXPECT_EQ((*ships)[2].hold, 30);
}

}  // namespace
