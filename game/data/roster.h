// The game's side of the data: the roster through a visit (the caller's
// accessors, the save that merges the visit's changes, the join), the purge
// by date, the Black Isle's ruler, and the equipment tables.  The roster's
// layout, files, lock and merge are shared/roster.h's, which teskcfg's
// player editor uses too.
//
// Sections, by file:
//   sharedfiles.cpp the reader of the Black Isle's ruler
//   otherplayer.cpp the one way to change another player, and to find his
//                   files: by his names, under the roster lock, at once
//   visitroster.cpp the accessors on the caller's own slot, and
//                   WithRosterLock, JoinNewPlayer, LoadRoster and SaveVisit
//                   of a visit
//   purge.cpp       who is purged, and the purge
//   equipment.cpp   the weapon, armour, ship and fort tables and their files
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "shared/roster.h"

struct Visit;
struct LogDate;

// ---------------------------------------------------------------- sharedfiles.cpp

// The ruler of the Black Isle: the first line of "Black.txt" up to its last
// full stop (the game writes the conqueror's name followed by one), colour
// codes kept.  A missing file is created holding `firstRuler` as its one
// line (only the Black Island's own definition names him: BlackIsleRulerNow
// in game/sea/); when another node creates it at the same moment, theirs
// stands.  File errors end the visit.
[[nodiscard]] std::string BlackIsleRuler(std::string_view firstRuler);
// A new ruler, under the Black Isle's lock ("Black.lck"): when the ruler is
// still the one the victor fought, `crowned` runs (the victor's own change
// that goes with the crown, committed first so that a crash leaves no crown
// without it) and the file is replaced (through a temporary file and a
// rename) by the one line `newRuler` + "."; when another node crowned
// someone meanwhile, nothing is run or written and the ruler now is
// returned.
[[nodiscard]] std::optional<std::string> CrownBlackIsleRuler(std::string_view fought, std::string_view firstRuler,
                                                             std::string_view newRuler,
                                                             const std::function<void()>& crowned = {});

// ---------------------------------------------------------------- otherplayer.cpp

// Another player as a visit names him from one look at the roster to the
// next: his board names, which the save and the purge find him by.  Never
// keep his slot number instead.
struct PlayerKey {
  std::string first, last;
  bool operator==(const PlayerKey&) const = default;
};
[[nodiscard]] PlayerKey PlayerKeyOf(const PlayerRoster& roster, int slot);
[[nodiscard]] PlayerKey OwnKey(const Visit& v);
// His slot on `roster`, 0 when he is not on it.
[[nodiscard]] int SlotOfKey(const PlayerRoster& roster, const PlayerKey& key);

// One player's record on the roster as it is on disk under the roster lock,
// as ChangeOtherPlayer and ChangeOwnRecord hand it to a change; the
// accessors compute and clamp as the roster's do.
class PlayerRecord {
 public:
  [[nodiscard]] int Get(Stat field) const;
  [[nodiscard]] int32_t Get(Purse field) const;
  [[nodiscard]] const std::string& Get(NameField field) const;
  void Set(Stat field, int64_t value);
  int Add(Stat field, int64_t delta);
  void Set(Purse field, int64_t value);
  int32_t Add(Purse field, int64_t delta);
  void SetPadded(NameField field, std::string_view text);

 private:
  friend bool ChangeOtherPlayer(Visit&, const PlayerKey&,
                                const std::function<void(PlayerRecord&, PlayerRecord&)>&);
  friend bool ChangeOwnRecord(Visit&, const std::function<void(PlayerRecord&, const PlayerRoster&)>&);
  PlayerRecord(PlayerRoster& roster, int slot) : roster_(&roster), slot_(slot) {}
  PlayerRoster* roster_;
  int slot_;
};

// Moves up to `amount` of a field from one record to the other, and returns
// what moved: never more than the giver has (nothing of a negative amount)
// nor more than the receiver's field holds (2147483647 for a purse, 32767
// for a word); the rest stays with the giver.  MoveStat moves the giver's
// `fromField` into the receiver's `toField` (an island's store into a hold).
int64_t MovePurse(PlayerRecord& from, PlayerRecord& to, Purse field, int64_t amount);
int MoveStat(PlayerRecord& from, Stat fromField, PlayerRecord& to, Stat toField, int64_t amount);

// The one way to change another player.  Under the roster lock, against the
// roster as it is on disk (this visit's changes so far merged in), finds the
// caller and `other` by their names and lets `change` change both records;
// writes at once, and the visit goes on with the saved roster.  When either
// is gone (or `other` is the caller) `change` is not run, nothing of it is
// written, and the answer is false.  `change` must not wait for a key.
using OtherPlayerChange = std::function<void(PlayerRecord& mine, PlayerRecord& theirs)>;
[[nodiscard]] bool ChangeOtherPlayer(Visit& v, const PlayerKey& other, const OtherPlayerChange& change);
// The same for the caller's own record alone, where another node may change
// it too (an island's stores and fort); `disk` is the whole roster, to look
// at.  False when the caller is gone from the roster.
using OwnRecordChange = std::function<void(PlayerRecord& mine, const PlayerRoster& disk)>;
bool ChangeOwnRecord(Visit& v, const OwnRecordChange& change);
// A player's per-slot files are his slot's at this moment: under the roster
// lock, finds `player` on disk by his names and lets `use` open them
// (MailboxName, IslandFileName of `slot`), with the purge held off until it
// returns.  False when he is gone.  `use` must not wait for a key.
bool WithPlayerOnDisk(const PlayerKey& player, const std::function<void(int slot, const PlayerSlot& record)>& use);

// A fight with another player, who could come to his keyboard while it
// lasts: Begin takes his awake lock and brings the visit's roster up to the
// files, and the lock is held until the PlayerFight goes.  nullptr when he
// is playing on some node right now (awake), is gone, or is the caller.
// The outcome is committed through ChangeOtherPlayer, before any key is
// asked after it.
class PlayerFight {
 public:
  [[nodiscard]] static std::unique_ptr<PlayerFight> Begin(Visit& v, const PlayerKey& other);
  ~PlayerFight();
  PlayerFight(const PlayerFight&) = delete;
  PlayerFight& operator=(const PlayerFight&) = delete;
  [[nodiscard]] const PlayerKey& Other() const { return other_; }
  // His slot in the visit's roster now, 0 when gone.
  [[nodiscard]] int SlotIn(const Visit& v) const;
  [[nodiscard]] bool Commit(Visit& v, const OtherPlayerChange& change) const;

 private:
  PlayerFight(PlayerKey other, std::unique_ptr<AwakeLock> awake)
      : other_(std::move(other)), awake_(std::move(awake)) {}
  PlayerKey other_;
  std::unique_ptr<AwakeLock> awake_;
};

// ---------------------------------------------------------------- visitroster.cpp

// The same accessors on the caller's own slot (v.slot).
[[nodiscard]] int GetStat(const Visit& v, Stat field);
void SetStat(Visit& v, Stat field, int64_t value);
int AddStat(Visit& v, Stat field, int64_t delta);
[[nodiscard]] int32_t GetPurse(const Visit& v, Purse field);
void SetPurse(Visit& v, Purse field, int64_t value);
int32_t AddPurse(Visit& v, Purse field, int64_t delta);
[[nodiscard]] const std::string& GetName(const Visit& v, NameField field);
void SetName(Visit& v, NameField field, std::string_view text);
void SetPaddedName(Visit& v, NameField field, std::string_view text);

// Under the lock: re-reads the roster (a missing file is error 2), merges
// this visit's changes, lets `change` change the fresh roster (may be empty),
// writes it into the journal, releases the lock, and flushes the journal
// (the save is on the disk when this returns; the three files follow it
// there, see shared/roster.h); then the visit goes on with the saved roster
// (v.roster and v.rosterAtLoad), its slot (v.slot, found again by the
// caller's names) and count.  `change` must not wait for a key.
void WithRosterLock(Visit& v, const std::function<void(PlayerRoster&)>& change);

// A new player's first save: under the lock, the player takes the first
// free slot of the roster as it is on disk, any mailbox or island file left
// over under that slot's number is deleted, and the roster is saved.  A
// player already on disk under the same names is kept in his slot, as a
// defence: the caller's awake lock, held since before the roster was read,
// keeps the same caller from joining on another node meanwhile.
// v.slot becomes the player's slot; returns it, 0 when the game is full.
//
// `refuse`, when given, is asked about the roster as it is on disk (this
// visit's own changes merged in) before a player new to it is placed: true
// (another node's newcomer took the handle meanwhile) saves nothing and
// returns kJoinRefused, with the lock released, v.slot 0, and v.roster the
// fresh roster with this visit's unsaved changes still to be saved.  A
// caller already on disk under the same names is not asked about.
// `placedHere`, when given, says whether `player` itself was placed (false
// when the one already on disk was kept, or nothing was saved).
inline constexpr int kJoinRefused = -1;
int JoinNewPlayer(Visit& v, const PlayerSlot& player,
                  const std::function<bool(const PlayerRoster&)>& refuse = {}, bool* placedHere = nullptr);

// At start-up: LoadRoster of the game directory into v.roster and
// v.rosterAtLoad, v.count.
void LoadRoster(Visit& v);
// Saves the roster of a caller who had entered: WithRosterLock with no
// change.
void SaveVisit(Visit& v);

// ---------------------------------------------------------------- purge.cpp

// Today's date text: month, day (two digits each) and the four-digit year.
[[nodiscard]] std::string DateText(const LogDate& date);
// Whether a LastPlayed text is a date: eight digits MMDDYYYY (month 1..12,
// day 1..31), trailing blanks allowed.
[[nodiscard]] bool HoldsValidDate(std::string_view lastPlayed);
// True when a player last seen on `lastPlayed` (month in characters 1-2,
// day in 3-4; the year not looked at) is purged today: kept in the same
// month, or in the previous month while today's day is not after the
// stored day.  A LastPlayed that holds no valid date is never purged.
[[nodiscard]] bool ShouldPurge(std::string_view lastPlayed, const LogDate& today);

// The purge of players not seen for about a month, scanning slots 1..count
// once (a player who moves into a removed place waits for a later log-on).
// Returns the number removed.
int PurgeInactivePlayers(const std::string& directory, PlayerRoster& roster, const LogDate& today);

// ---------------------------------------------------------------- equipment.cpp


struct WeaponEntry {
  std::string name;   // as stored: the defaults are padded to 20
  int32_t price = 0;
  int8_t weaponClass = 3;   // 1 edged, 2 crushing, 3 two-handed, 4 projectile
  int8_t bonus = 0;         // skill bonus
};
struct ArmourEntry {
  std::string name;
  int32_t price = 0;
  int8_t armourClass = 5;   // 5 clothing ... 1 plate
  int8_t bonus = 0;         // defence bonus
};
struct ShipEntry {
  std::string name;
  int32_t price = 0;
  int16_t reserved = 0;
  int16_t gunClass = 0;
  int16_t gunSkill = 0;
  int16_t shipDefence = 0;
  int16_t hull = 0;
  int16_t hold = 0;
};
struct FortEntry {
  std::string name;
  int32_t price = 0;
  int16_t fortSkill = 0;
  int16_t fortDefence = 0;
  int16_t fortPoints = 0;
};

struct EquipmentTables {
  std::array<WeaponEntry, kWeaponCount> weapons{};   // weapons[0] is entry 1
  std::array<ArmourEntry, kArmourCount> armour{};    // armour[0] is entry 1
  std::array<ShipEntry, kShipCount> ships{};         // ships[0] is entry 1
  std::array<FortEntry, kFortCount> forts{};         // forts[0] is entry 0
};

// The built-in tables, written when a group's files are missing.
EquipmentTables DefaultEquipmentTables();

// Read access by the record's numbering; an index outside the table reads
// entry 1 (forts: entry 0).  Ship 0 (no ship) also reads entry 1: ask
// ShipIndex first.
[[nodiscard]] const WeaponEntry& Weapon(const EquipmentTables& t, int index);
[[nodiscard]] const ArmourEntry& Armour(const EquipmentTables& t, int index);
[[nodiscard]] const ShipEntry& Ship(const EquipmentTables& t, int index);
[[nodiscard]] const FortEntry& Fort(const EquipmentTables& t, int index);
// Half the table price, halves rounded away from zero: what the shops pay.
[[nodiscard]] int32_t SellPrice(int32_t price);

// The four groups of files.  Each loader reads its group from `directory`;
// when one of its files does not exist, the whole group is written afresh
// with the defaults.  A file that exists but cannot be read, or is shorter
// than its record, ends the visit with its error number and nothing is
// rebuilt.  Edited values are bounded as they are read (a weapon class
// outside 1..4 reads 3, an armour class outside 1..5 reads 5, negative
// prices and figures 0, names cut to 20), never written back.
void LoadArmourTable(const std::string& directory, EquipmentTables& t);
void LoadWeaponTable(const std::string& directory, EquipmentTables& t);
void LoadShipTable(const std::string& directory, EquipmentTables& t);
void LoadFortTable(const std::string& directory, EquipmentTables& t);
// All four, in the order armour, weapons, ships, forts.
EquipmentTables LoadEquipmentTables(const std::string& directory);
// The game directory's tables into v.equipment.
void LoadEquipmentTables(Visit& v);
