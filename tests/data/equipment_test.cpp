// The equipment tables and their fourteen files: defaults written only for
// a missing file, edits read back, bounds on edited values, and load
// failures that rebuild nothing.
#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>

#include "data_fixture.h"

namespace {

using datatest::GameDirTest;
using datatest::ReadAll;
using datatest::WriteAll;

// These tests run in a temporary current directory, where the first load writes the fourteen
// default files. A test then changes raw bytes through ReadAll, Put32 and WriteAll, loads again,
// and compares both the entries and the files' bytes. The files are the only state passed from one
// load to the next, so an edit has to be written before the load that should see it. The access
// tests at the end use no files and look at the default tables and the selling price alone.
struct FileSize {
  const char* name;
  size_t size;
};
// A name takes 21 bytes (a length byte and 20 characters), a price 4, a weapon or armour class or
// bonus 1, a ship's figures 12 and a fort's 6. With 13 weapons that gives 273, 52, 13 and 13; with
// 7 forts 147, 28 and 42.
constexpr FileSize kFiles[] = {
    {"weaponf.dat", 273}, {"weaponc.dat", 52}, {"weapont.dat", 13}, {"weapons.dat", 13},
    {"armorf.dat", 336},  {"armorc.dat", 64},  {"armort.dat", 16},  {"armors.dat", 16},
    {"shipf.dat", 210},   {"shipc.dat", 40},   {"shipt.dat", 120},  {"fortf.dat", 147},
    {"fortc.dat", 28},    {"fortt.dat", 42},
};

// ReadAll gives an empty string for a file it cannot open, so a missing file shows up as a
// difference in the comparison, not as an error here.
std::map<std::string, std::string> AllFiles() {
  std::map<std::string, std::string> m;
  for (const auto& f : kFiles) m[f.name] = ReadAll(f.name);
  return m;
}

// Overwrites four bytes in place, low byte first, and needs at + 4 bytes to be there already. The
// cast to unsigned keeps the shifts well defined for negatives: -100 becomes 9C FF FF FF.
void Put32(std::string& bytes, size_t at, int32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
}

using Equipment = GameDirTest;

TEST_F(Equipment, AFreshInstallationGetsAllFourteenFilesWithTheDefaults) {
  EquipmentTables t = LoadEquipmentTables(".");
  for (const auto& f : kFiles) EXPECT_EQ(ReadAll(f.name).size(), f.size) << f.name;
  const std::string names = ReadAll("weaponf.dat");
  // The length byte is a literal of its own because a hex escape takes every hex digit that
  // follows: "\x14Da" would swallow the D and the a.
  EXPECT_EQ(names.substr(0, 21), std::string("\x14") + "Dagger              ");
  EXPECT_EQ(names.substr(12 * 21, 21), std::string("\x14") + "Musket              ");
  const std::string prices = ReadAll("armorc.dat");
  // The explicit length 4 keeps the final zero byte, which would otherwise end the literal. The
  // bytes read 0x00030D40.
  EXPECT_EQ(prices.substr(15 * 4, 4), std::string("\x40\x0d\x03\x00", 4));   // 200000
  const std::string ships = ReadAll("shipt.dat");
  // Ship 10 starts at 9 * 12 = 108, since entries count from 1 but the file from 0. Its six words
  // are 1, 3, 100, 10, 400 and 90.
  EXPECT_EQ(ships.substr(9 * 12, 12), std::string("\x01\x00\x03\x00\x64\x00\x0a\x00\x90\x01\x5a\x00", 12));
  EXPECT_EQ(ReadAll("weapont.dat"), std::string("\1\1\1\1\2\2\2\3\3\3\4\4\4", 13));
  EXPECT_EQ(ReadAll("armort.dat"), std::string("\5\5\5\5\4\4\4\3\3\3\2\2\2\1\1\1", 16));

  EXPECT_EQ(Weapon(t, 12).name, PaddedName("Dueling Pistol"));
  EXPECT_EQ(Weapon(t, 12).price, 35000);
  EXPECT_EQ(Weapon(t, 12).weaponClass, 4);
  EXPECT_EQ(Weapon(t, 12).bonus, 20);
  EXPECT_EQ(Armour(t, 4).name, PaddedName("Royal Atire"));
  EXPECT_EQ(Armour(t, 4).bonus, 50);
  EXPECT_EQ(Ship(t, 7).hold, 150);
  EXPECT_EQ(Ship(t, 7).shipDefence, 5);
  EXPECT_EQ(Fort(t, 0).name, PaddedName("Natural"));
  EXPECT_EQ(Fort(t, 0).fortPoints, 300);
  EXPECT_EQ(Fort(t, 6).price, 1000000);
  EXPECT_EQ(Fort(t, 6).fortSkill, 200);
}

TEST_F(Equipment, ASecondStartReadsTheFilesBackUnchanged) {
  EquipmentTables first = LoadEquipmentTables(".");
  // Taken between the two loads, so a second load that rewrote any file with other bytes would be
  // caught.
  auto before = AllFiles();
  EquipmentTables second = LoadEquipmentTables(".");
  EXPECT_EQ(AllFiles(), before);
  for (int i = 1; i <= kWeaponCount; ++i) {
    EXPECT_EQ(Weapon(second, i).name, Weapon(first, i).name);
    EXPECT_EQ(Weapon(second, i).price, Weapon(first, i).price);
  }
  for (int i = 1; i <= kShipCount; ++i) EXPECT_EQ(Ship(second, i).hull, Ship(first, i).hull);
  for (int i = 0; i < kFortCount; ++i) EXPECT_EQ(Fort(second, i).fortDefence, Fort(first, i).fortDefence);
}

TEST_F(Equipment, OneMissingFileRebuildsOnlyItsGroup) {
  (void)LoadEquipmentTables(".");
  std::string weaponPrices = ReadAll("weaponc.dat");
  Put32(weaponPrices, 0, 123);
  WriteAll("weaponc.dat", weaponPrices);
  std::string shipPrices = ReadAll("shipc.dat");
  // Offset 4 is the second price, hence ship 2 below.
  Put32(shipPrices, 4, 33333);
  WriteAll("shipc.dat", shipPrices);
  // One missing file of the four is enough to bring back defaults for the whole weapon group,
  // weaponc.dat included.
  ASSERT_EQ(::unlink("weapont.dat"), 0);
  EquipmentTables t = LoadEquipmentTables(".");
  EXPECT_EQ(Weapon(t, 1).price, 500);   // the edit is lost with its group
  EXPECT_EQ(ReadAll("weapont.dat").size(), 13u);
  EXPECT_EQ(Ship(t, 2).price, 33333);   // another group's edit is kept
  // Half of 33333 is 16666.5, which rounds up to 16667.
  EXPECT_EQ(SellPrice(Ship(t, 2).price), 16667);
}

TEST_F(Equipment, EditedValuesAreBoundedAsReadAndNotWrittenBack) {
  (void)LoadEquipmentTables(".");
  std::string classes = ReadAll("weapont.dat");
  // Weapon classes run from 1 to 4, and 0, 5 and -1 all read as 3. Weapon 4 keeps its stored class
  // 1, although its bonus is bad.
  classes[0] = 0;
  classes[1] = 5;
  classes[2] = static_cast<char>(-1);
  WriteAll("weapont.dat", classes);
  std::string bonuses = ReadAll("weapons.dat");
  bonuses[3] = static_cast<char>(-8);
  WriteAll("weapons.dat", bonuses);
  std::string armourClasses = ReadAll("armort.dat");
  // Armour classes run from 1 to 5; both 0 and 6 read as 5.
  armourClasses[0] = 0;
  armourClasses[15] = 6;
  WriteAll("armort.dat", armourClasses);
  std::string armourPrices = ReadAll("armorc.dat");
  Put32(armourPrices, 4, -100);
  WriteAll("armorc.dat", armourPrices);
  std::string figures = ReadAll("shipt.dat");
  figures[4] = static_cast<char>(0xFF);   // gun skill of ship 1: -1
  figures[5] = static_cast<char>(0xFF);
  WriteAll("shipt.dat", figures);
  std::string fortNames = ReadAll("fortf.dat");
  // Byte 21 is the length of fort 1's name. A length of 200 is cut to 20, so the whole padded
  // field comes back.
  fortNames[21] = static_cast<char>(200);   // a length byte above 20
  fortNames[42] = 3;     // a shorter name, printed as stored
  WriteAll("fortf.dat", fortNames);
  // Taken after the edits and before the load, so it proves that the bounded values stay in memory
  // only.
  auto before = AllFiles();

  EquipmentTables t = LoadEquipmentTables(".");
  EXPECT_EQ(Weapon(t, 1).weaponClass, 3);
  EXPECT_EQ(Weapon(t, 2).weaponClass, 3);
  EXPECT_EQ(Weapon(t, 3).weaponClass, 3);
  EXPECT_EQ(Weapon(t, 4).weaponClass, 1);
  EXPECT_EQ(Weapon(t, 4).bonus, 0);
  EXPECT_EQ(Armour(t, 1).armourClass, 5);
  EXPECT_EQ(Armour(t, 16).armourClass, 5);
  EXPECT_EQ(Armour(t, 2).price, 0);
  EXPECT_EQ(Ship(t, 1).gunSkill, 0);
  EXPECT_EQ(Ship(t, 1).shipDefence, 50);
  EXPECT_EQ(Fort(t, 1).name, PaddedName("Log Fort"));
  EXPECT_EQ(Fort(t, 2).name, "Log");
  EXPECT_EQ(AllFiles(), before);
}

TEST_F(Equipment, AFileThatCannotBeReadEndsTheVisitAndRebuildsNothing) {
  struct Case {
    const char* rule;
    const char* file;
    // The lambdas capture nothing, so they convert to plain function pointers and fit in the
    // table.
    void (*damage)(const char* name);
    int error;
  } cases[] = {
      {"a price file shorter than its record", "weaponc.dat",
       [](const char* n) { ::truncate(n, 51); }, 100},
      {"an empty fort figures file", "fortt.dat", [](const char* n) { ::truncate(n, 0); }, 100},
      {"a name file that is a directory", "shipf.dat",
       [](const char* n) {
         ::unlink(n);
         ::mkdir(n, 0755);
       },
       5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    datatest::fs::remove_all("shipf.dat");
    (void)LoadEquipmentTables(".");
    std::string prices = ReadAll("weaponc.dat");
    Put32(prices, 8, 999);   // an edit that must survive
    WriteAll("weaponc.dat", prices);
    c.damage(c.file);
    std::map<std::string, std::string> before;
    // The damaged file is left out because its bytes were changed on purpose; the other thirteen
    // must stay as they are.
    for (const auto& f : kFiles)
      if (std::string(f.name) != c.file) before[f.name] = ReadAll(f.name);
    // ErrorNumberOf gives 0 when the load succeeds, so a load that quietly accepted the damage
    // fails here too.
    EXPECT_EQ(datatest::ErrorNumberOf([] { (void)LoadEquipmentTables("."); }), c.error);
    for (const auto& [name, bytes] : before) EXPECT_EQ(ReadAll(name), bytes) << name;
    // Left in place, the damaged file would end the next round's first load as well. Once it is
    // missing, its group is rebuilt from the defaults.
    datatest::fs::remove_all(c.file);
  }
}

TEST_F(Equipment, ALongerFileIsReadAndItsTailIgnored) {
  (void)LoadEquipmentTables(".");
  WriteAll("fortc.dat", ReadAll("fortc.dat") + "tail");
  // Fort 6 has the last price, bytes 24 to 27, directly before the tail.
  EXPECT_EQ(Fort(LoadEquipmentTables("."), 6).price, 1000000);
}

TEST(EquipmentAccess, AnIndexOutsideTheTableReadsEntryOneOrFortZero) {
  const EquipmentTables t = DefaultEquipmentTables();
  // Comparing addresses shows that the very same entry is returned, not just one with equal
  // values.
  EXPECT_EQ(&Weapon(t, 0), &Weapon(t, 1));
  EXPECT_EQ(&Weapon(t, 14), &Weapon(t, 1));
  EXPECT_EQ(&Armour(t, 17), &Armour(t, 1));
  EXPECT_EQ(&Ship(t, 0), &Ship(t, 1));
  EXPECT_EQ(&Ship(t, 11), &Ship(t, 1));
  EXPECT_EQ(&Fort(t, 7), &Fort(t, 0));
  EXPECT_EQ(&Fort(t, -1), &Fort(t, 0));
  // The last valid indexes, 13 and 16, must not fall back to entry 1.
  EXPECT_EQ(Weapon(t, 13).name, PaddedName("Musket"));
  EXPECT_EQ(Armour(t, 16).name, PaddedName("Full Plate"));
}

TEST(EquipmentAccess, TheShopsPayHalfThePriceRoundedAwayFromZero) {
  struct Case {
    // -3 halves to -1.5 and gives -2, away from zero. For the largest price, adding 1 before
    // halving would overflow 32 bits.
    int32_t price, paid;
  } cases[] = {{500, 250}, {33333, 16667}, {1, 1}, {0, 0}, {-3, -2}, {2147483647, 1073741824}};
  for (const auto& c : cases) EXPECT_EQ(SellPrice(c.price), c.paid) << c.price;
}

}  // namespace
