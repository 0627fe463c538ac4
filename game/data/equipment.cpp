// The equipment tables: weapons, armour, ships and island forts, each kept
// as a group of small files in the game directory, one file per column and
// each file one fixed-size record.
//
//   group    files (size in bytes)
//   armour   armorf.dat 336 names, armorc.dat 64 prices, armort.dat 16 classes,
//            armors.dat 16 bonuses
//   weapons  weaponf.dat 273, weaponc.dat 52, weapont.dat 13, weapons.dat 13
//   ships    shipf.dat 210, shipc.dat 40, shipt.dat 120 (six words per ship)
//   forts    fortf.dat 147, fortc.dat 28, fortt.dat 42 (three words per fort)
//
// Names are a length byte and 20 characters, prices signed 32-bit, classes
// and bonuses signed bytes, figures signed 16-bit words, all little-endian.
// The sysop may edit the files between visits; the game only reads them.
// When a file of a group does not exist the whole group is written afresh
// with the built-in defaults.  A file that exists but cannot be read, or is
// shorter than its record, ends the visit and rebuilds nothing, so a
// sysop's edited prices are never wiped by a passing fault.  Edited values
// are bounded as they are read and never written back.
#include "game/data/roster.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "doorkit/doorkit.h"
#include "game/console/console.h"
#include "game/visit/visit.h"
#include "shared/fileio.h"
#include "shared/process.h"

namespace {

struct EquipFile {
  const char* name;
  size_t size;
};

void EquipPutName(std::string& out, std::string_view name) {
  size_t n = std::min<size_t>(name.size(), kNameLength);
  out.push_back(static_cast<char>(n));
  out.append(name.substr(0, n));
  out.append(kNameLength - n, ' ');
}

void EquipPut32(std::string& out, int32_t value) {
  auto u = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

void EquipPut16(std::string& out, int16_t value) {
  auto u = static_cast<uint16_t>(value);
  out.push_back(static_cast<char>(u & 0xFF));
  out.push_back(static_cast<char>(u >> 8));
}

std::string EquipGetName(const std::vector<uint8_t>& in, size_t entry) {
  const uint8_t* p = in.data() + entry * kNameFieldBytes;
  return std::string(reinterpret_cast<const char*>(p + 1), std::min<size_t>(p[0], kNameLength));
}

// Prices and figures below 0 read as 0.
int32_t EquipGetPrice(const std::vector<uint8_t>& in, size_t entry) {
  const uint8_t* p = in.data() + entry * 4;
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(p[i]) << (8 * i);
  return std::max<int32_t>(0, static_cast<int32_t>(u));
}

int16_t EquipGetFigure(const std::vector<uint8_t>& in, size_t word) {
  const uint8_t* p = in.data() + word * 2;
  auto value = static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
  return std::max<int16_t>(0, value);
}

int8_t EquipGetByte(const std::vector<uint8_t>& in, size_t entry) {
  return static_cast<int8_t>(in[entry]);
}

std::string EquipJoin(const std::string& dir, const std::string& name) {
  return dir.empty() || dir == "." ? name : dir + "/" + name;
}

// The group's files opened for reading, each in one call when it is under
// the game's own name: true when every one is there.  A file that is there
// but cannot be opened is remembered in `errors` (its read would fail the
// same way); false when one does not exist, with every file closed.
template <size_t N>
bool EquipOpenGroup(const std::string& dir, const std::array<EquipFile, N>& files, std::array<int, N>& fds,
                    std::array<int, N>& errors, std::array<std::string, N>& paths) {
  bool all = true;
  for (size_t i = 0; i < N; ++i) {
    fds[i] = doorkit::OpenFileNamed(dir, files[i].name, O_RDONLY, &paths[i]);
    errors[i] = fds[i] < 0 ? errno : 0;
    if (errors[i] == ENOENT) all = false;
  }
  if (!all) CloseFiles(fds);
  return all;
}

// Writes the group's columns: a file found under another case is replaced
// where it stands, a missing one created under the game's own name.
template <size_t N>
void EquipWriteGroup(const std::string& dir, const std::array<EquipFile, N>& files,
                     const std::array<std::string, N>& columns) {
  for (size_t i = 0; i < N; ++i) {
    std::string path = doorkit::ResolveFileName(dir, files[i].name);
    if (!FileIsThere(path)) path = EquipJoin(dir, files[i].name);
    ReplaceFile(path, columns[i], {.syncDirectory = true});
  }
}

// Reads the opened group, each file's first `size` bytes (a shorter file is
// error 100), and closes it, or leaves the files to `keep` for the caller
// to close with others in one go.  All are read before anything is decoded.
template <size_t N>
std::array<std::vector<uint8_t>, N> EquipReadGroup(const std::array<EquipFile, N>& files, std::array<int, N>& fds,
                                                   const std::array<int, N>& errors,
                                                   const std::array<std::string, N>& paths, std::vector<int>* keep) {
  std::array<std::vector<uint8_t>, N> data;
  int err = 0;
  std::string where;
  for (size_t i = 0; i < N && err == 0; ++i) {
    if (fds[i] < 0) {
      err = errors[i];
      where = "open " + paths[i];
      break;
    }
    data[i].resize(files[i].size);
    size_t got = 0;
    while (got < files[i].size) {
      ssize_t n = ::read(fds[i], data[i].data() + got, files[i].size - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        err = n < 0 ? errno : -1;
        where = n < 0 ? "read " + paths[i] : "read past end of " + paths[i];
        break;
      }
      got += static_cast<size_t>(n);
    }
  }
  if (keep && err == 0) {
    for (int& fd : fds) keep->push_back(fd), fd = -1;
  }
  CloseFiles(fds);
  if (err != 0) FileError(err < 0 ? 0 : err, FileOp::Read, where);
  return data;
}

// One group: read and `decode` its files when all of them are there, else
// `encode` the defaults into its columns (setting the table to them) and
// write the whole group afresh.
template <size_t N, typename Encode, typename Decode>
void EquipLoadGroup(const std::string& dir, const std::array<EquipFile, N>& files, Encode encode,
                    Decode decode, std::vector<int>* keep) {
  std::array<std::string, N> paths;
  std::array<int, N> fds{}, errors{};
  if (EquipOpenGroup(dir, files, fds, errors, paths)) {
    decode(EquipReadGroup(files, fds, errors, paths, keep));
    return;
  }
  std::array<std::string, N> columns;
  encode(columns);
  EquipWriteGroup(dir, files, columns);
}

constexpr std::array<EquipFile, 4> kWeaponFiles{{
    {"weaponf.dat", kWeaponCount * kNameFieldBytes},
    {"weaponc.dat", kWeaponCount * 4},
    {"weapont.dat", kWeaponCount},
    {"weapons.dat", kWeaponCount},
}};
constexpr std::array<EquipFile, 4> kArmourFiles{{
    {"armorf.dat", kArmourCount * kNameFieldBytes},
    {"armorc.dat", kArmourCount * 4},
    {"armort.dat", kArmourCount},
    {"armors.dat", kArmourCount},
}};
constexpr std::array<EquipFile, 3> kShipFiles{{
    {"shipf.dat", kShipCount * kNameFieldBytes},
    {"shipc.dat", kShipCount * 4},
    {"shipt.dat", kShipCount * 12},
}};
constexpr std::array<EquipFile, 3> kFortFiles{{
    {"fortf.dat", kFortCount * kNameFieldBytes},
    {"fortc.dat", kFortCount * 4},
    {"fortt.dat", kFortCount * 6},
}};
static_assert(kWeaponFiles[0].size == 273 && kWeaponFiles[1].size == 52);
static_assert(kArmourFiles[0].size == 336 && kArmourFiles[1].size == 64);
static_assert(kShipFiles[0].size == 210 && kShipFiles[1].size == 40 && kShipFiles[2].size == 120);
static_assert(kFortFiles[0].size == 147 && kFortFiles[1].size == 28 && kFortFiles[2].size == 42);

}  // namespace

EquipmentTables DefaultEquipmentTables() {
  struct W { const char* name; int32_t price; int8_t cls; int8_t bonus; };
  static constexpr W kWeapons[kWeaponCount] = {
      {"Dagger", 500, 1, 0},          {"Rapier", 5000, 1, 2},          {"Long Sword", 6000, 1, 4},
      {"Cutlas", 7000, 1, 8},         {"Mace", 10000, 2, 2},           {"Flail", 11000, 2, 4},
      {"Morning Star", 12000, 2, 8},  {"War Hammer", 20000, 3, 4},     {"Battle Axe", 21000, 3, 6},
      {"2-Handed Sword", 22000, 3, 8}, {"Cross Bow", 30000, 4, 15},    {"Dueling Pistol", 35000, 4, 20},
      {"Musket", 40000, 4, 30},
  };
  static constexpr W kArmour[kArmourCount] = {
      {"Clothing", 50, 5, 0},              {"Sailor Suit", 100, 5, 0},
      {"Ninja Outfit", 500, 5, 5},         {"Royal Atire", 20000, 5, 50},
      {"Padded Cloth Armor", 1000, 4, 0},  {"Camouflage Cloak", 2000, 4, 5},
      {"Wizards Robe", 10000, 4, 20},      {"Buck Skin", 1000, 3, 0},
      {"Tribal Dress", 3000, 3, 5},        {"Sea Serpent Hide", 5000, 3, 10},
      {"Chain Mail", 10000, 2, 0},         {"Laviathon Chain", 30000, 2, 15},
      {"Mithril Chain", 100000, 2, 30},    {"Neptunes Brestplate", 35000, 1, 0},
      {"Sea Dragon Scale", 50000, 1, 5},   {"Full Plate", 200000, 1, 20},
  };
  struct S { const char* name; int32_t price; int16_t f[6]; };
  static constexpr S kShips[kShipCount] = {
      {"Pinnace", 20000, {2, 2, 60, 50, 60, 15}},
      {"Sloop", 35000, {2, 2, 60, 45, 100, 25}},
      {"Barque", 70000, {2, 2, 60, 40, 140, 35}},
      {"Cargo Fluyt", 85000, {2, 2, 70, 30, 170, 55}},
      {"Merchant Man", 90000, {2, 2, 75, 30, 200, 60}},
      {"Viking Long Boat", 200000, {2, 2, 70, 40, 230, 50}},
      {"Galleon", 350000, {1, 3, 90, 5, 350, 150}},
      {"Fast Galleon", 400000, {1, 3, 80, 20, 325, 75}},
      {"Frigate", 500000, {1, 3, 80, 20, 300, 75}},
      {"War Galleon", 700000, {1, 3, 100, 10, 400, 90}},
  };
  struct F { const char* name; int32_t price; int16_t skill, defence, points; };
  static constexpr F kForts[kFortCount] = {
      {"Natural", 0, 60, 0, 300},
      {"Log Fort", 100000, 80, 10, 450},
      {"Log and Burm Fort", 100000, 90, 10, 600},
      {"Burm and Stone Fort", 100000, 100, 10, 800},
      {"Stone Fort", 200000, 125, 15, 1000},
      {"Castle", 500000, 150, 15, 1250},
      {"Ultimate Fortress", 1000000, 200, 20, 1500},
  };

  EquipmentTables t;
  for (size_t i = 0; i < kWeaponCount; ++i)
    t.weapons[i] = {PaddedName(kWeapons[i].name), kWeapons[i].price, kWeapons[i].cls, kWeapons[i].bonus};
  for (size_t i = 0; i < kArmourCount; ++i)
    t.armour[i] = {PaddedName(kArmour[i].name), kArmour[i].price, kArmour[i].cls, kArmour[i].bonus};
  for (size_t i = 0; i < kShipCount; ++i) {
    const auto& s = kShips[i];
    t.ships[i] = {PaddedName(s.name), s.price, s.f[0], s.f[1], s.f[2], s.f[3], s.f[4], s.f[5]};
  }
  for (size_t i = 0; i < kFortCount; ++i)
    t.forts[i] = {PaddedName(kForts[i].name), kForts[i].price, kForts[i].skill, kForts[i].defence,
                  kForts[i].points};
  return t;
}

const WeaponEntry& Weapon(const EquipmentTables& t, int index) {
  return t.weapons[static_cast<size_t>(index >= 1 && index <= kWeaponCount ? index - 1 : 0)];
}

const ArmourEntry& Armour(const EquipmentTables& t, int index) {
  return t.armour[static_cast<size_t>(index >= 1 && index <= kArmourCount ? index - 1 : 0)];
}

const ShipEntry& Ship(const EquipmentTables& t, int index) {
  return t.ships[static_cast<size_t>(index >= 1 && index <= kShipCount ? index - 1 : 0)];
}

const FortEntry& Fort(const EquipmentTables& t, int index) {
  return t.forts[static_cast<size_t>(index >= 0 && index < kFortCount ? index : 0)];
}

int32_t SellPrice(int32_t price) {
  int64_t p = price;
  return static_cast<int32_t>(p >= 0 ? (p + 1) / 2 : -((-p + 1) / 2));
}

static void LoadWeaponTableInto(const std::string& directory, EquipmentTables& t, std::vector<int>* keep) {
  EquipLoadGroup(
      directory, kWeaponFiles,
      [&t](std::array<std::string, 4>& cols) {
        t.weapons = DefaultEquipmentTables().weapons;
        for (const auto& w : t.weapons) {
          EquipPutName(cols[0], w.name);
          EquipPut32(cols[1], w.price);
          cols[2].push_back(static_cast<char>(w.weaponClass));
          cols[3].push_back(static_cast<char>(w.bonus));
        }
      },
      [&t](const std::array<std::vector<uint8_t>, 4>& data) {
        for (size_t i = 0; i < kWeaponCount; ++i) {
          auto& w = t.weapons[i];
          w.name = EquipGetName(data[0], i);
          w.price = EquipGetPrice(data[1], i);
          w.weaponClass = EquipGetByte(data[2], i);
          if (w.weaponClass < 1 || w.weaponClass > 4) w.weaponClass = 3;
          w.bonus = std::max<int8_t>(0, EquipGetByte(data[3], i));
        }
      },
      keep);
}

static void LoadArmourTableInto(const std::string& directory, EquipmentTables& t, std::vector<int>* keep) {
  EquipLoadGroup(
      directory, kArmourFiles,
      [&t](std::array<std::string, 4>& cols) {
        t.armour = DefaultEquipmentTables().armour;
        for (const auto& a : t.armour) {
          EquipPutName(cols[0], a.name);
          EquipPut32(cols[1], a.price);
          cols[2].push_back(static_cast<char>(a.armourClass));
          cols[3].push_back(static_cast<char>(a.bonus));
        }
      },
      [&t](const std::array<std::vector<uint8_t>, 4>& data) {
        for (size_t i = 0; i < kArmourCount; ++i) {
          auto& a = t.armour[i];
          a.name = EquipGetName(data[0], i);
          a.price = EquipGetPrice(data[1], i);
          a.armourClass = EquipGetByte(data[2], i);
          if (a.armourClass < 1 || a.armourClass > 5) a.armourClass = 5;
          a.bonus = std::max<int8_t>(0, EquipGetByte(data[3], i));
        }
      },
      keep);
}

static void LoadShipTableInto(const std::string& directory, EquipmentTables& t, std::vector<int>* keep) {
  EquipLoadGroup(
      directory, kShipFiles,
      [&t](std::array<std::string, 3>& cols) {
        t.ships = DefaultEquipmentTables().ships;
        for (const auto& s : t.ships) {
          EquipPutName(cols[0], s.name);
          EquipPut32(cols[1], s.price);
          for (int16_t f : {s.reserved, s.gunClass, s.gunSkill, s.shipDefence, s.hull, s.hold})
            EquipPut16(cols[2], f);
        }
      },
      [&t](const std::array<std::vector<uint8_t>, 3>& data) {
        for (size_t i = 0; i < kShipCount; ++i) {
          auto& s = t.ships[i];
          s.name = EquipGetName(data[0], i);
          s.price = EquipGetPrice(data[1], i);
          s.reserved = EquipGetFigure(data[2], i * 6 + 0);
          s.gunClass = EquipGetFigure(data[2], i * 6 + 1);
          s.gunSkill = EquipGetFigure(data[2], i * 6 + 2);
          s.shipDefence = EquipGetFigure(data[2], i * 6 + 3);
          s.hull = EquipGetFigure(data[2], i * 6 + 4);
          s.hold = EquipGetFigure(data[2], i * 6 + 5);
        }
      },
      keep);
}

static void LoadFortTableInto(const std::string& directory, EquipmentTables& t, std::vector<int>* keep) {
  EquipLoadGroup(
      directory, kFortFiles,
      [&t](std::array<std::string, 3>& cols) {
        t.forts = DefaultEquipmentTables().forts;
        for (const auto& f : t.forts) {
          EquipPutName(cols[0], f.name);
          EquipPut32(cols[1], f.price);
          for (int16_t x : {f.fortSkill, f.fortDefence, f.fortPoints}) EquipPut16(cols[2], x);
        }
      },
      [&t](const std::array<std::vector<uint8_t>, 3>& data) {
        for (size_t i = 0; i < kFortCount; ++i) {
          auto& f = t.forts[i];
          f.name = EquipGetName(data[0], i);
          f.price = EquipGetPrice(data[1], i);
          f.fortSkill = EquipGetFigure(data[2], i * 3 + 0);
          f.fortDefence = EquipGetFigure(data[2], i * 3 + 1);
          f.fortPoints = EquipGetFigure(data[2], i * 3 + 2);
        }
      },
      keep);
}

void LoadWeaponTable(const std::string& directory, EquipmentTables& t) { LoadWeaponTableInto(directory, t, nullptr); }
void LoadArmourTable(const std::string& directory, EquipmentTables& t) { LoadArmourTableInto(directory, t, nullptr); }
void LoadShipTable(const std::string& directory, EquipmentTables& t) { LoadShipTableInto(directory, t, nullptr); }
void LoadFortTable(const std::string& directory, EquipmentTables& t) { LoadFortTableInto(directory, t, nullptr); }

EquipmentTables LoadEquipmentTables(const std::string& directory) {
  // The fourteen files are closed together at the end (mostly in one
  // call); at log-on, with the other files it only read, at its end.
  struct Keep {
    std::vector<int> fds;
    ~Keep() { tesk::CloseReadFiles(fds); }
  } keep;
  EquipmentTables t;
  LoadArmourTableInto(directory, t, &keep.fds);
  LoadWeaponTableInto(directory, t, &keep.fds);
  LoadShipTableInto(directory, t, &keep.fds);
  LoadFortTableInto(directory, t, &keep.fds);
  return t;
}

void LoadEquipmentTables(Visit& v) { v.equipment = LoadEquipmentTables("."); }
