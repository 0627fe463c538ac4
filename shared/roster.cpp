// The roster in memory: the layout of the three blocks, their little-endian
// encoding, the blank and new-player slots, the count, and the accessors
// through which every part of the game reads and changes a player.
//
// The accessors are the only place where a word is stored: every change is
// computed wide and stored clamped, so that Knowledge, hit points or island
// stores that grow for months stop at 32767 instead of wrapping negative,
// and purse sums stop at the ends of 32 bits.
#include "shared/roster.h"

#include "shared/handles.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <stdexcept>


namespace {

// Going through the unsigned type gives the two's complement bytes of a negative value: -2 is
// 0xFFFE and is stored as FE FF.
void RosterPut16(uint8_t* p, int16_t value) {
  auto u = static_cast<uint16_t>(value);
  p[0] = static_cast<uint8_t>(u & 0xFF);
  p[1] = static_cast<uint8_t>(u >> 8);
}

// The inverse of RosterPut16: the bytes FF FF make 65535, which the last cast turns into -1.
int16_t RosterGet16(const uint8_t* p) {
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

// The shifts work on an unsigned copy, so the sign bit is not smeared. 70000 is 0x00011170 and is
// stored as 70 11 01 00.
void RosterPut32(uint8_t* p, int32_t value) {
  auto u = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>((u >> (8 * i)) & 0xFF);
}

int32_t RosterGet32(const uint8_t* p) {
  uint32_t u = 0;
  // Each byte is widened before the shift; as a plain int, a top byte of 0x80 or more would be
  // shifted into the sign bit.
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(p[i]) << (8 * i);
  return static_cast<int32_t>(u);
}

// Returns a copy of its own, so the stored name does not depend on the caller's text staying
// alive.
std::string RosterCut(std::string_view text) {
  return std::string(text.substr(0, std::min<size_t>(text.size(), kNameLength)));
}

// Gives a reference into the roster, so the caller must clamp what it stores. SlotOf checks the
// slot, but nothing here checks the field; a computed word number has to come through GetWord or
// SetWord.
int16_t& RosterWord(PlayerRoster& r, int slot, Stat f) {
  return SlotOf(r, slot).stats[static_cast<size_t>(f)];
}

int32_t& RosterLong(PlayerRoster& r, int slot, Purse f) {
  return SlotOf(r, slot).purse[static_cast<size_t>(f)];
}

}  // namespace

// The names must be exactly 20 blanks, not empty, because SlotIsFree compares them with kBlankName
// as they stand.
PlayerSlot BlankSlot(int slot) {
  PlayerSlot s;
  s.names.fill(kBlankName);
  s.stats.fill(0);
  s.purse.fill(0);
  s.stats[static_cast<size_t>(Stat::FortressHitPoints)] = 3000;
  s.stats[static_cast<size_t>(Stat::SlotNumber)] = static_cast<int16_t>(slot);
  return s;
}

PlayerRoster BlankRoster() {
  PlayerRoster r;
  for (int i = 1; i <= kSlotCount; ++i) r.slots[static_cast<size_t>(i - 1)] = BlankSlot(i);
  return r;
}

PlayerSlot NewPlayerSlot(int slot, std::string_view firstName, std::string_view lastName,
                         std::string_view flag, std::string_view handle, int gender, int32_t gold) {
  // The blank slot with the new player's values over it (FortressHitPoints
  // among them: a new player starts with 0).
  PlayerSlot s = BlankSlot(slot);
  // The two key names are cut but not padded, so "Ann" stays three characters long, while every
  // other name of the slot is filled up to 20. IsPlayer ignores trailing blanks and finds either
  // form.
  s.names[static_cast<size_t>(NameField::FirstName)] = RosterCut(firstName);
  s.names[static_cast<size_t>(NameField::LastName)] = RosterCut(lastName);
  for (const auto& n : kNewPlayerNames) s.names[static_cast<size_t>(n.field)] = PaddedName(n.value);
  s.names[static_cast<size_t>(NameField::Flag)] = PaddedName(flag);
  s.names[static_cast<size_t>(NameField::Handle)] = PaddedName(handle);
  s.names[static_cast<size_t>(NameField::LastPlayed)] = PaddedName(kNewPlayerLastPlayed);
  // Words the table does not list keep the blank slot's value, so SlotNumber still holds the
  // slot's own number here.
  for (const auto& w : kNewPlayerStats) s.stats[static_cast<size_t>(w.field)] = w.value;
  s.stats[static_cast<size_t>(Stat::Gender)] = ClampWord(gender);
  s.purse[static_cast<size_t>(Purse::Gold)] = gold;
  s.purse[static_cast<size_t>(Purse::Experience)] = kNewPlayerExperience;
  return s;
}

// ---------------------------------------------------------------- encoding

void EncodeNames(const PlayerRoster& roster, std::array<uint8_t, kNamesFileBytes>& out) {
  // The bytes after a name's length are written as blanks.
  out.fill(' ');
  for (int i = 0; i < kSlotCount; ++i) {
    const auto& s = roster.slots[static_cast<size_t>(i)];
    for (int j = 0; j < kNameCount; ++j) {
      uint8_t* p = out.data() + i * kNamesSlotBytes + j * kNameFieldBytes;
      const std::string_view text = s.names[static_cast<size_t>(j)];
      size_t n = std::min<size_t>(text.size(), kNameLength);
      p[0] = static_cast<uint8_t>(n);
      std::copy_n(text.begin(), n, p + 1);
    }
  }
}

// Word w of slot index i lies at i * 160 + 2 * w, so the SlotNumber of slot 2 is at 160 + 98 =
// 258. The loops write all 8000 bytes, so the buffer needs no filling first.
void EncodeStats(const PlayerRoster& roster, std::array<uint8_t, kStatsFileBytes>& out) {
  for (int i = 0; i < kSlotCount; ++i) {
    for (int w = 0; w < kStatCount; ++w)
      RosterPut16(out.data() + i * kStatsSlotBytes + 2 * w,
                  roster.slots[static_cast<size_t>(i)].stats[static_cast<size_t>(w)]);
  }
}

// Same layout with four-byte values: the BuriedGold of slot 3 lies at 40 + 8 = 48, and all 1000
// bytes are written.
void EncodePurse(const PlayerRoster& roster, std::array<uint8_t, kPurseFileBytes>& out) {
  for (int i = 0; i < kSlotCount; ++i) {
    for (int k = 0; k < kPurseCount; ++k)
      RosterPut32(out.data() + i * kPurseSlotBytes + 4 * k,
                  roster.slots[static_cast<size_t>(i)].purse[static_cast<size_t>(k)]);
  }
}

void DecodeNames(const uint8_t* in, PlayerRoster& roster) {
  for (int i = 0; i < kSlotCount; ++i) {
    for (int j = 0; j < kNameCount; ++j) {
      const uint8_t* p = in + i * kNamesSlotBytes + j * kNameFieldBytes;
      // The length byte comes from the file and may be anything up to 255; cutting it to 20 keeps
      // the read inside this field. Blanks within the length are kept, so a blank name comes back
      // as the 20 blanks SlotIsFree expects, while a length of 0 gives an empty string, which is
      // not blank to it.
      size_t n = std::min<size_t>(p[0], kNameLength);
      roster.slots[static_cast<size_t>(i)].names[static_cast<size_t>(j)].assign(
          reinterpret_cast<const char*>(p + 1), n);
    }
  }
}

// Values are taken as they stand, even ones outside the game's tables; BoundStoredValues has to
// run afterwards.
void DecodeStats(const uint8_t* in, PlayerRoster& roster) {
  for (int i = 0; i < kSlotCount; ++i) {
    for (int w = 0; w < kStatCount; ++w)
      roster.slots[static_cast<size_t>(i)].stats[static_cast<size_t>(w)] =
          RosterGet16(in + i * kStatsSlotBytes + 2 * w);
  }
}

void DecodePurse(const uint8_t* in, PlayerRoster& roster) {
  for (int i = 0; i < kSlotCount; ++i) {
    for (int k = 0; k < kPurseCount; ++k)
      roster.slots[static_cast<size_t>(i)].purse[static_cast<size_t>(k)] =
          RosterGet32(in + i * kPurseSlotBytes + 4 * k);
  }
}

// The names must be decoded before this runs, because CountPlayers decides from them which slots
// get the bounds. SlotNumber is set in all 50 slots, free ones included.
void BoundStoredValues(PlayerRoster& roster) {
  for (int i = 1; i <= kSlotCount; ++i)
    roster.slots[static_cast<size_t>(i - 1)].stats[static_cast<size_t>(Stat::SlotNumber)] =
        static_cast<int16_t>(i);
  // Free slots keep their zeros: they are written back as they were read.
  const int count = CountPlayers(roster);
  for (int i = 1; i <= count; ++i) {
    auto& st = roster.slots[static_cast<size_t>(i - 1)].stats;
    auto word = [&st](Stat f) -> int16_t& { return st[static_cast<size_t>(f)]; };
    // Weapons are numbered from 1, so 0 is out of range as well: 0 and 14 both become 1.
    if (word(Stat::WeaponIndex) < 1 || word(Stat::WeaponIndex) > kWeaponCount) word(Stat::WeaponIndex) = 1;
    // Armour above the table is kept: the church's gift armour is recorded
    // past its end on purpose, and every lookup reads such an index as entry
    // 1 while the armour shop buys it back for nothing.
    if (word(Stat::ArmourIndex) < 1) word(Stat::ArmourIndex) = 1;
    // Ship 0 is valid and means no ship, so only a negative index or one above 10 becomes 1. Forts
    // are numbered from 0, hence the >= below: 6 is the last entry and 7 is already outside.
    if (word(Stat::ShipIndex) < 0 || word(Stat::ShipIndex) > kShipCount) word(Stat::ShipIndex) = 1;
    if (word(Stat::FortIndex) < 0 || word(Stat::FortIndex) >= kFortCount) word(Stat::FortIndex) = 0;
    // The classes pick a table and a column of the attack rule; a blank
    // slot's 0 is as far outside as an edited file's 9.
    if (word(Stat::WeaponClass) < 1 || word(Stat::WeaponClass) > 4) word(Stat::WeaponClass) = 3;
    // The fallback 5 is also the class a new player starts with.
    if (word(Stat::ArmourClass) < 1 || word(Stat::ArmourClass) > 5) word(Stat::ArmourClass) = 5;
  }
}

// ---------------------------------------------------------------- slots and count

PlayerSlot& SlotOf(PlayerRoster& roster, int slot) {
  // Slot numbers start at 1 and the array at 0. The accessors reach their slot through this check,
  // so a bad number throws instead of touching a neighbour's data.
  if (slot < 1 || slot > kSlotCount) throw std::out_of_range("roster slot " + std::to_string(slot));
  return roster.slots[static_cast<size_t>(slot - 1)];
}

const PlayerSlot& SlotOf(const PlayerRoster& roster, int slot) {
  if (slot < 1 || slot > kSlotCount) throw std::out_of_range("roster slot " + std::to_string(slot));
  return roster.slots[static_cast<size_t>(slot - 1)];
}

// Both names must be blank; a player with only one of them blank still occupies the slot.
bool SlotIsFree(const PlayerSlot& s) {
  return s.names[static_cast<size_t>(NameField::FirstName)] == kBlankName &&
         s.names[static_cast<size_t>(NameField::LastName)] == kBlankName;
}

// Stops at the first free slot, so the result is right only while the slots in use have no gap.
// With 1, 2 and 4 in use it gives 2, and code that runs up to the count would not see slot 4.
int CountPlayers(const PlayerRoster& roster) {
  for (int i = 0; i < kSlotCount; ++i)
    if (SlotIsFree(roster.slots[static_cast<size_t>(i)])) return i;
  return kSlotCount;
}

// Since the count ends at the first free slot, count + 1 is that slot: 7 players give slot 8, and
// a full roster of 50 gives 0.
int FreeSlotForNewPlayer(const PlayerRoster& roster) {
  int count = CountPlayers(roster);
  return count >= kSlotCount ? 0 : count + 1;
}

bool IsPlayer(const PlayerSlot& s, std::string_view firstName, std::string_view lastName) {
  // The one key of shared/handles.h: the front door's password file finds
  // a caller's line by the same.
  return tesk::SameNameKey(s.names[static_cast<size_t>(NameField::FirstName)], firstName) &&
         tesk::SameNameKey(s.names[static_cast<size_t>(NameField::LastName)], lastName);
}

// Compares only the two names, unlike the == of PlayerSlot, which takes in every value; a player
// whose figures have changed is still the same player.
bool SamePlayer(const PlayerSlot& a, const PlayerSlot& b) {
  return IsPlayer(b, a.names[static_cast<size_t>(NameField::FirstName)],
                  a.names[static_cast<size_t>(NameField::LastName)]);
}

int FindPlayerSlot(const PlayerRoster& roster, std::string_view firstName, std::string_view lastName) {
  int count = CountPlayers(roster);
  // Stopping at the count also keeps a pair of blank names from matching a free slot, whose names
  // are equal to them once trimmed.
  for (int i = 1; i <= count; ++i)
    if (IsPlayer(SlotOf(roster, i), firstName, lastName)) return i;
  return 0;
}

// ---------------------------------------------------------------- words and longs

int16_t ClampWord(int64_t value) {
  return static_cast<int16_t>(std::clamp<int64_t>(value, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

int32_t ClampLong(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

int GetStat(const PlayerRoster& roster, int slot, Stat field) {
  return SlotOf(roster, slot).stats[static_cast<size_t>(field)];
}

void SetStat(PlayerRoster& roster, int slot, Stat field, int64_t value) {
  RosterWord(roster, slot, field) = ClampWord(value);
}

// A Knowledge of 32760 raised by 20 stores and returns 32767, so the return value can show a
// smaller change than delta asked for.
int AddStat(PlayerRoster& roster, int slot, Stat field, int64_t delta) {
  int16_t& w = RosterWord(roster, slot, field);
  // A delta beyond 64 bits cannot be passed; clamping it first keeps the sum
  // from overflowing.
  delta = std::clamp<int64_t>(delta, -(int64_t{1} << 40), int64_t{1} << 40);
  w = ClampWord(int64_t{w} + delta);
  return w;
}

int GetWord(const PlayerRoster& roster, int slot, int word) {
  // Checked before the cast, because a Stat made from a number outside 0..79 would index past the
  // slot's words. The slot itself is checked further down, in SlotOf.
  if (word < 0 || word >= kStatCount) throw std::out_of_range("roster word " + std::to_string(word));
  return GetStat(roster, slot, static_cast<Stat>(word));
}

void SetWord(PlayerRoster& roster, int slot, int word, int64_t value) {
  if (word < 0 || word >= kStatCount) throw std::out_of_range("roster word " + std::to_string(word));
  SetStat(roster, slot, static_cast<Stat>(word), value);
}

int32_t GetPurse(const PlayerRoster& roster, int slot, Purse field) {
  return SlotOf(roster, slot).purse[static_cast<size_t>(field)];
}

void SetPurse(PlayerRoster& roster, int slot, Purse field, int64_t value) {
  RosterLong(roster, slot, field) = ClampLong(value);
}

int32_t AddPurse(PlayerRoster& roster, int slot, Purse field, int64_t delta) {
  int32_t& l = RosterLong(roster, slot, field);
  // Without this, a delta near the ends of 64 bits could overflow the sum. The limit of 2^40 is
  // wider than the whole 32-bit range, so it does not change the clamped result.
  delta = std::clamp<int64_t>(delta, -(int64_t{1} << 40), int64_t{1} << 40);
  l = ClampLong(int64_t{l} + delta);
  return l;
}

std::string GetName(const PlayerRoster& roster, int slot, NameField field) {
  return SlotOf(roster, slot).names[static_cast<size_t>(field)];
}

// An empty text is stored as an empty string, not as the 20 blanks that mark a free slot.
void SetName(PlayerRoster& roster, int slot, NameField field, std::string_view text) {
  SlotOf(roster, slot).names[static_cast<size_t>(field)] = RosterCut(text);
}

std::string PaddedName(std::string_view text) {
  // Cutting first means the resize can only lengthen: "Dagger" gets 14 blanks.
  std::string s = RosterCut(text);
  s.resize(kNameLength, ' ');
  return s;
}

void SetPaddedName(PlayerRoster& roster, int slot, NameField field, std::string_view text) {
  SlotOf(roster, slot).names[static_cast<size_t>(field)] = PaddedName(text);
}


// ---------------------------------------------------------------- item bonuses

void AddBonus(PlayerRoster& roster, int slot, int code, int64_t amount) {
  // Codes count from 1 and words from 0, so code 3 raises word 2, Skill. A code outside the range
  // is passed over quietly, where SetWord would throw, so an item without a bonus word can go
  // through here.
  if (code < 1 || code > kStatCount) return;
  AddStat(roster, slot, static_cast<Stat>(code - 1), amount);
}

void PutItem(PlayerRoster& roster, int slot, int which, std::string_view name, int16_t bonus, int16_t code) {
  if (which != 1 && which != 2) return;
  const Stat bonusWord = which == 1 ? Stat::Item1Bonus : Stat::Item2Bonus;
  const Stat codeWord = which == 1 ? Stat::Item1BonusField : Stat::Item2BonusField;
  // Must come before the new bonus and code are stored, since it reads the old ones. Replacing a
  // +5 on Skill (code 3) by a +4 on Defence (code 5) takes Skill from 75 to 70 and then Defence
  // from 10 to 14.
  AddBonus(roster, slot, GetStat(roster, slot, codeWord), -int64_t{GetStat(roster, slot, bonusWord)});
  SetPaddedName(roster, slot, which == 1 ? NameField::Item1 : NameField::Item2, name);
  SetStat(roster, slot, bonusWord, bonus);
  SetStat(roster, slot, codeWord, code);
  AddBonus(roster, slot, code, bonus);
}

void ChangeWeaponBonus(PlayerRoster& roster, int slot, int16_t bonus) {
  // Only the difference is applied: going from a bonus of 5 to 8 adds 3 to Skill. The old bonus
  // has to be read before the next line overwrites it.
  AddStat(roster, slot, Stat::Skill, int64_t{bonus} - GetStat(roster, slot, Stat::WeaponBonus));
  SetStat(roster, slot, Stat::WeaponBonus, bonus);
}

// Works like ChangeWeaponBonus, on Defence: going from 6 to 2 takes 4 off.
void ChangeArmourBonus(PlayerRoster& roster, int slot, int16_t bonus) {
  AddStat(roster, slot, Stat::Defence, int64_t{bonus} - GetStat(roster, slot, Stat::ArmourBonus));
  SetStat(roster, slot, Stat::ArmourBonus, bonus);
}

// When both items carry the code, Item2's bonus alone is returned, not the sum.
int ItemBonusFor(const PlayerRoster& roster, int slot, int code) {
  if (GetStat(roster, slot, Stat::Item2BonusField) == code) return GetStat(roster, slot, Stat::Item2Bonus);
  if (GetStat(roster, slot, Stat::Item1BonusField) == code) return GetStat(roster, slot, Stat::Item1Bonus);
  return 0;
}

// ---------------------------------------------------------------- level

int32_t LevelExperienceFloor(int level) {
  // Steps of 10000 up to level 5, of 20000 from there on: level 5 gives 40000, level 6 gives
  // 60000.
  static constexpr std::array<int32_t, 10> kFloors{0,     10000, 20000,  30000,  40000,
                                                   60000, 80000, 100000, 120000, 140000};
  if (level < 1 || level > 10) return 0;
  return kFloors[static_cast<size_t>(level - 1)];
}

// A Level within 1..10 returns at once, even when Experience is negative.
bool RepairLevel(PlayerRoster& roster, int slot) {
  int level = GetStat(roster, slot, Stat::Level);
  if (level >= 1 && level <= 10) return false;
  if (GetPurse(roster, slot, Purse::Experience) < 0) {
    SetPurse(roster, slot, Purse::Experience, 0);
    SetStat(roster, slot, Stat::Level, 1);
  } else {
    // Experience is left alone here: Level 14 becomes 10, and Level 0 becomes 1.
    SetStat(roster, slot, Stat::Level, std::clamp(level, 1, 10));
  }
  return true;
}

// The view refers to constant text and stays valid for the whole run. Level 1 gives the same title
// that a new player's slot is filled with.
std::string_view LevelTitle(int level) {
  static constexpr std::array<std::string_view, 10> kTitles{
      "Land Lubber", "Cabin Boy",  "Swabbie",    "Cannoniere",   "Mate",
      "Ship Master", "Lieutenant", "Journeyman", "Swashbuckler", "Captain",
  };
  if (level < 1 || level > 10) return {};
  return kTitles[static_cast<size_t>(level - 1)];
}
