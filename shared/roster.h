// The game's data: the player roster and its three files, and the equipment
// tables.
//
// The roster is 50 slots, each in three parallel blocks: 15 names of at most
// 20 characters, 80 signed 16-bit words and 5 signed 32-bit longs.  Slots in
// use are always 1..count without gaps.  Every change of a word goes through
// the accessors below, which compute in 32 bits and store the result clamped
// to a 16-bit word, so that figures that grow for months never wrap.
//
// The roster files are shared by every node of the board.  A save never
// writes a whole stale copy: it takes the roster lock, re-reads the files,
// applies only what this visit changed since it loaded, and replaces the
// three files through temporary files and renames.
//
// Everything here is the door's and teskcfg's alike (the game's own parts,
// which need a visit, are game/data/roster.h's).  Sections, by file of
// shared/:
//   roster.cpp      layout, encode/decode, blank and new-player values,
//                   CountPlayers, the word and purse accessors, item bonuses,
//                   the bounds applied at load, the level repair
//   rosterlock.cpp  FileLock, the one lock of every shared file
//   rosterfiles.cpp the three files read and replaced, LoadRoster, the
//                   save, the recovery of an older door's save
//   rosterjournal.cpp the journal every save goes through
//                   (rosterdisk.h: what these two share)
//   rostermerge.cpp the merge of a visit's changes into the roster on disk
//   rosterpurge.cpp removing a slot with its files
//   awake.cpp       who is playing right now: one lock per player
//
// The names of the game's files are shared/gamefiles.h's.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shared/fileerror.h"
#include "shared/gamefiles.h"


using tesk::IslandFileName;
using tesk::kNamesFile;
using tesk::kPurseFile;
using tesk::kRosterLockFile;
using tesk::kStatsFile;
using tesk::MailboxName;

// ---------------------------------------------------------------- rosterlock.cpp

// An exclusive flock on a lock file beside the data it guards, held from
// construction to destruction, so that one node at a time reads and
// replaces that data.  The lock file is created when missing; one that
// another user created without write access for us is opened read-only
// (flock needs no write access).  Failing to open or lock it is a run-time
// error.  The lock is on a file of its own, not on the data, because the
// data is replaced by renames while the lock is held.  Never hold one while
// waiting for a key.
class FileLock {
 public:
  explicit FileLock(const std::string& path);   // waits for the lock
  // Takes the lock only if no one holds it (owns() says whether it did).
  FileLock(const std::string& path, std::try_to_lock_t);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  // Gives the descriptor to the caller, whose closing of it releases the
  // lock (to close it with other files in one call).
  [[nodiscard]] int Release() { return std::exchange(fd_, -1); }
  bool owns() const { return fd_ >= 0; }

 private:
  void Take(const std::string& path, int how);
  int fd_ = -1;
};

// ---------------------------------------------------------------- roster.cpp

inline constexpr int kSlotCount = tesk::kPlayerSlots;

inline constexpr int kNameCount = 15;
inline constexpr int kNameLength = 20;        // characters of a stored name
inline constexpr int kNameFieldBytes = 21;    // a length byte and 20 characters
inline constexpr int kNamesSlotBytes = kNameCount * kNameFieldBytes;
inline constexpr int kNamesFileBytes = kSlotCount * kNamesSlotBytes;

inline constexpr int kStatCount = 80;
inline constexpr int kStatsSlotBytes = kStatCount * 2;
inline constexpr int kStatsFileBytes = kSlotCount * kStatsSlotBytes;

inline constexpr int kPurseCount = 5;
inline constexpr int kPurseSlotBytes = kPurseCount * 4;
inline constexpr int kPurseFileBytes = kSlotCount * kPurseSlotBytes;

static_assert(kNamesSlotBytes == 315 && kNamesFileBytes == 15750);
static_assert(kStatsSlotBytes == 160 && kStatsFileBytes == 8000);
static_assert(kPurseSlotBytes == 20 && kPurseFileBytes == 1000);

// The 15 names of a slot.
enum class NameField : int {
  FirstName = 0,
  LastName = 1,
  WeaponName = 2,
  ArmourName = 3,
  ShipName = 4,
  Title = 5,
  Flag = 6,
  Item1 = 7,
  Item2 = 8,
  IslandName = 9,
  IslandTerrain = 10,
  Inhabitants = 11,
  FortType = 12,
  Handle = 13,
  LastPlayed = 14,
};

// The 80 words of a slot.  Reserved words are kept as read and never used.
enum class Stat : int {
  Level = 0,
  HitPoints = 1,
  Skill = 2,
  Knowledge = 3,
  Defence = 4,
  TrainedToday = 5,
  SlainToday = 6,
  ThrownOutOfTownHall = 7,
  MaxHitPoints = 8,
  IsDead = 9,
  WeaponIndex = 10,
  WeaponClass = 11,
  ArmourIndex = 12,
  ArmourClass = 13,
  PlayerFightsLeft = 14,
  WitchDoctorVisitedToday = 15,
  HoombaTrainedToday = 16,
  FraternizedToday = 17,
  JungleFightsLeft = 18,
  CavernFightsLeft = 19,
  ShipEncountersLeft = 20,
  CargoFood = 21,
  CargoDryGoods = 22,
  CargoLivestock = 23,
  ShipIndex = 24,
  HullPoints = 25,
  HoldSpace = 26,
  MaxHullPoints = 27,
  Lodging = 28,
  TerrainDefence = 29,
  FortIndex = 30,
  Fortification = 31,
  MaxFortification = 32,
  WeaponBonus = 33,
  Item2Bonus = 34,
  Item2BonusField = 35,
  Reserved36 = 36,
  Item1Bonus = 37,
  Item1BonusField = 38,
  Reserved39 = 39,
  JungleFightsMax = 40,
  CavernFightsMax = 41,
  ShipEncountersMax = 42,
  PlayerFightsMax = 43,
  ChiefSmokedToday = 44,
  ChiefTradedToday = 45,
  ChiefGamePlayedToday = 46,
  Reserved47 = 47,
  FortressHitPoints = 48,
  SlotNumber = 49,
  IslandOwned = 50,
  IslandWidth = 51,
  IslandLength = 52,
  IslandTerrainType = 53,
  IslandConcealment = 54,
  InhabitantsType = 55,
  ArmourBonus = 56,
  IslandFood = 57,
  IslandDryGoods = 58,
  IslandLivestock = 59,
  Gender = 60,
  MagicTradedToday = 61,
  FortuneToldToday = 62,
  MailRequestsLeft = 63,
  MailRequestsPerDay = 64,
  IdentificationsLeft = 65,
  IdentificationsPerDay = 66,
  OldManTradedToday = 67,
  Reserved68 = 68,
  HoldCapacity = 69,
  Reserved70 = 70,
  Reserved71 = 71,
  Reserved72 = 72,
  Reserved73 = 73,
  Reserved74 = 74,
  Reserved75 = 75,
  Reserved76 = 76,
  Reserved77 = 77,
  Reserved78 = 78,
  Reserved79 = 79,
};

// The 5 longs of a slot.
enum class Purse : int {
  Gold = 0,
  Experience = 1,
  BuriedGold = 2,
  Reserved3 = 3,
  IslandLocation = 4,
};

// Lodging values (Stat::Lodging).
enum : int16_t {
  kLodgingCrates = 0,
  kLodgingMendedNet = 1,
  kLodgingGuttedShark = 2,
  kLodgingIsland = 3,
  kLodgingSlain = -1,
};

// A stored name, 0..20 characters, kept inside its slot: a std::string
// keeps only 15 characters inside itself, so each of a roster's 750 names
// (most of them padded to 20) was an allocation of its own, 24 KB of heap
// a roster beside the strings' own 24 KB.  Text longer than 20 characters
// is cut to 20 (as every setter and the files cut it).  It reads as a
// std::string_view and converts to a std::string.
class RosterName {
 public:
  RosterName() = default;
  RosterName(std::string_view text) { assign(text.data(), text.size()); }
  RosterName(const std::string& text) : RosterName(std::string_view(text)) {}
  RosterName(const char* text) : RosterName(std::string_view(text)) {}
  RosterName& assign(const char* text, size_t n) {
    size_ = static_cast<uint8_t>(n < static_cast<size_t>(kNameLength) ? n : static_cast<size_t>(kNameLength));
    for (size_t i = 0; i < static_cast<size_t>(kNameLength); ++i) text_[i] = i < size_ ? text[i] : '\0';
    return *this;
  }
  [[nodiscard]] std::string_view view() const { return {text_, size_}; }
  operator std::string_view() const { return view(); }
  operator std::string() const { return std::string(view()); }
  [[nodiscard]] std::string str() const { return std::string(view()); }
  [[nodiscard]] size_t size() const { return size_; }
  [[nodiscard]] bool empty() const { return size_ == 0; }
  [[nodiscard]] const char* data() const { return text_; }
  bool operator==(const RosterName&) const = default;
  friend bool operator==(const RosterName& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const RosterName& a, const std::string& b) { return a.view() == std::string_view(b); }
  friend bool operator==(const RosterName& a, const char* b) { return a.view() == std::string_view(b); }

 private:
  char text_[kNameLength] = {};
  uint8_t size_ = 0;
};

using PlayerNames = std::array<RosterName, kNameCount>;
using PlayerStats = std::array<int16_t, kStatCount>;
using PlayerPurse = std::array<int32_t, kPurseCount>;

// One slot's three blocks.
struct PlayerSlot {
  PlayerNames names{};
  PlayerStats stats{};
  PlayerPurse purse{};
  bool operator==(const PlayerSlot&) const = default;
};

// The whole roster in memory; slots[0] is slot 1.  Reach a slot through
// SlotOf (which checks the number) or the accessors below.
struct PlayerRoster {
  std::array<PlayerSlot, kSlotCount> slots{};
  bool operator==(const PlayerRoster&) const = default;
};

// 20 blanks: the value of every name of a blank slot.
inline const std::string kBlankName(kNameLength, ' ');

// The blank slot: 20 blanks in every name, every word 0 except
// FortressHitPoints 3000 and SlotNumber the slot's own number, every long 0.
PlayerSlot BlankSlot(int slot);
// A roster of 50 blank slots.
PlayerRoster BlankRoster();
// The values a new player starts with, in `slot`; the board's names are cut
// to 20 characters, the flag and handle padded to 20.  `gold` comes from the
// flag's choice.
PlayerSlot NewPlayerSlot(int slot, std::string_view firstName, std::string_view lastName,
                         std::string_view flag, std::string_view handle, int gender, int32_t gold);

// The new player's stored values, for the new-player code that sets them
// one by one.  kNewPlayerLastPlayed is only the slot's value until the
// join, which saves today's date over it: no record goes to disk without a
// real date.
inline constexpr const char* kNewPlayerLastPlayed = "99999999";   // padded to 20
struct StatValue {
  Stat field;
  int16_t value;
};
inline constexpr std::array<StatValue, 30> kNewPlayerStats{{
    {Stat::Level, 1},           {Stat::HitPoints, 60},           {Stat::Skill, 70},
    {Stat::Knowledge, 200},     {Stat::Defence, 10},             {Stat::MaxHitPoints, 60},
    {Stat::WeaponIndex, 1},     {Stat::WeaponClass, 1},          {Stat::ArmourIndex, 1},
    {Stat::ArmourClass, 5},     {Stat::PlayerFightsLeft, 3},     {Stat::JungleFightsLeft, 20},
    {Stat::CavernFightsLeft, 10}, {Stat::ShipEncountersLeft, 10}, {Stat::ShipIndex, 1},
    {Stat::HullPoints, 40},     {Stat::HoldSpace, 10},           {Stat::MaxHullPoints, 40},
    {Stat::Item2BonusField, 36}, {Stat::Item1BonusField, 39},    {Stat::JungleFightsMax, 10},
    {Stat::CavernFightsMax, 10}, {Stat::ShipEncountersMax, 10},  {Stat::PlayerFightsMax, 3},
    {Stat::MailRequestsLeft, 2}, {Stat::MailRequestsPerDay, 2},  {Stat::IdentificationsLeft, 1},
    {Stat::IdentificationsPerDay, 1}, {Stat::Lodging, kLodgingCrates}, {Stat::FortressHitPoints, 0},
}};
inline constexpr int32_t kNewPlayerExperience = 2;
struct NameValue {
  NameField field;
  const char* value;   // padded to 20 when stored
};
inline constexpr std::array<NameValue, 10> kNewPlayerNames{{
    {NameField::WeaponName, "Dagger"},
    {NameField::ArmourName, "Clothing"},
    {NameField::ShipName, "Pinnace"},
    {NameField::Title, "Land Lubber"},
    {NameField::Item1, "NOTHING"},
    {NameField::Item2, "NOTHING"},
    {NameField::IslandName, "NONE"},
    {NameField::IslandTerrain, "NONE"},
    {NameField::Inhabitants, "NONE"},
    {NameField::FortType, "NONE"},
}};

// Encoding of the three files, explicitly little-endian.  Decoding cuts a
// length byte above 20 to 20 and nothing else; the game's bounds are applied
// by BoundStoredValues.
void EncodeNames(const PlayerRoster& roster, std::array<uint8_t, kNamesFileBytes>& out);
void EncodeStats(const PlayerRoster& roster, std::array<uint8_t, kStatsFileBytes>& out);
void EncodePurse(const PlayerRoster& roster, std::array<uint8_t, kPurseFileBytes>& out);
void DecodeNames(const uint8_t* in, PlayerRoster& roster);   // kNamesFileBytes bytes
void DecodeStats(const uint8_t* in, PlayerRoster& roster);   // kStatsFileBytes bytes
void DecodePurse(const uint8_t* in, PlayerRoster& roster);   // kPurseFileBytes bytes

// The bounds applied to every roster read from the files: SlotNumber is the
// slot's own number in every slot; in the slots in use WeaponIndex outside
// 1..13, ArmourIndex below 1 and ShipIndex outside 0..10 read as 1, FortIndex
// outside 0..6 as 0; WeaponClass outside 1..4 reads 3 and ArmourClass outside
// 1..5 reads 5.  An ArmourIndex above the table is kept (the church's gift
// armour is recorded there); every lookup reads it as entry 1.
void BoundStoredValues(PlayerRoster& roster);

// A slot by number; a number outside 1..50 throws std::out_of_range (a range
// check in the error log).
PlayerSlot& SlotOf(PlayerRoster& roster, int slot);
const PlayerSlot& SlotOf(const PlayerRoster& roster, int slot);

// A free slot has FirstName and LastName of 20 blanks each.
[[nodiscard]] bool SlotIsFree(const PlayerSlot& s);
// The number of the first free slot minus one; 50 when none is free.
[[nodiscard]] int CountPlayers(const PlayerRoster& roster);
// The slot a new player takes (count + 1), or 0 when the game is full.
[[nodiscard]] int FreeSlotForNewPlayer(const PlayerRoster& roster);

// The key that finds a player: FirstName and LastName, each cut to 20
// characters, compared without regard to case and trailing blanks
// (tesk::SameNameKey, which the front door's password file uses too).
[[nodiscard]] bool SamePlayer(const PlayerSlot& a, const PlayerSlot& b);
[[nodiscard]] bool IsPlayer(const PlayerSlot& s, std::string_view firstName, std::string_view lastName);
// The slot 1..count of that player, or 0.
[[nodiscard]] int FindPlayerSlot(const PlayerRoster& roster, std::string_view firstName,
                                 std::string_view lastName);

// 16 and 32-bit saturation.
[[nodiscard]] int16_t ClampWord(int64_t value);
[[nodiscard]] int32_t ClampLong(int64_t value);

// Words.  Every change is computed in 32 bits (or wider) and stored clamped
// to -32768..32767; AddStat returns the stored value.
[[nodiscard]] int GetStat(const PlayerRoster& roster, int slot, Stat field);
void SetStat(PlayerRoster& roster, int slot, Stat field, int64_t value);
int AddStat(PlayerRoster& roster, int slot, Stat field, int64_t delta);
// A word by number 0..79 (for item codes and other computed fields).
[[nodiscard]] int GetWord(const PlayerRoster& roster, int slot, int word);
void SetWord(PlayerRoster& roster, int slot, int word, int64_t value);

// Longs.  Sums are computed in 64 bits and stored clamped to 32 bits;
// AddPurse returns the stored value.
[[nodiscard]] int32_t GetPurse(const PlayerRoster& roster, int slot, Purse field);
void SetPurse(PlayerRoster& roster, int slot, Purse field, int64_t value);
int32_t AddPurse(PlayerRoster& roster, int slot, Purse field, int64_t delta);

// Names.  SetName stores the text cut to 20 characters (FirstName and
// LastName as the board gave them); SetPaddedName pads it with blanks to 20
// (most names: weapon, armour, title, handle, ...).
[[nodiscard]] std::string GetName(const PlayerRoster& roster, int slot, NameField field);
void SetName(PlayerRoster& roster, int slot, NameField field, std::string_view text);
void SetPaddedName(PlayerRoster& roster, int slot, NameField field, std::string_view text);
// `text` cut to 20 characters and padded with blanks to 20.
[[nodiscard]] std::string PaddedName(std::string_view text);


// Item bonuses.  A bonus code names the word it raises plus one (3 Skill,
// 5 Defence); a code outside 1..80 touches no word.
void AddBonus(PlayerRoster& roster, int slot, int code, int64_t amount);
// Puts an item into slot 1 or 2 (`which`): the old item's bonus is taken off
// the word its code names, then the new name, bonus and code are stored and
// the new bonus added.  The name is padded to 20.
void PutItem(PlayerRoster& roster, int slot, int which, std::string_view name, int16_t bonus, int16_t code);
// Changes the weapon's skill bonus (old WeaponBonus off Skill, new on), or
// the armour's defence bonus (ArmourBonus and Defence).
void ChangeWeaponBonus(PlayerRoster& roster, int slot, int16_t bonus);
void ChangeArmourBonus(PlayerRoster& roster, int slot, int16_t bonus);
// The bonus of a carried item that raises the word of `code` (Item2 first,
// then Item1), 0 when none does.
[[nodiscard]] int ItemBonusFor(const PlayerRoster& roster, int slot, int code);

// The experience a Level falls back to when Experience has gone negative
// (0, 10000, ... 140000); 0 outside 1..10.
[[nodiscard]] int32_t LevelExperienceFloor(int level);
// The log-on repair of Level: a Level outside 1..10 with negative Experience
// becomes Level 1 with Experience 0; any other Level outside 1..10 is
// clamped into 1..10.  Returns true when something changed.
bool RepairLevel(PlayerRoster& roster, int slot);

// ---------------------------------------------------------------- rosterfiles.cpp

// Reads the three files of `directory` (the caller holds the lock).  A save
// the journal "players.jnl" holds and the files do not (a crash came in
// between) is written into them first; in a directory without a journal,
// an older door's complete set of temporary files is finished, an
// incomplete one deleted.  When none of the three files exists, all three
// are created blank.  One or two of them missing is error 2 (File not
// found) naming the first missing one, and a file that exists but cannot
// be opened or read (a dangling symlink among them), or is shorter than
// its record, ends the visit with its DOS or I/O error number (2, 5, 100,
// ...): either way no file is touched.  Bounds are applied.
PlayerRoster ReadRosterFiles(const std::string& directory);
// As ReadRosterFiles, but a missing file is error 2 and nothing is created:
// the read of a save.
PlayerRoster ReadRosterFilesForSave(const std::string& directory);
// As ReadRosterFilesForSave, but a save the journal holds and the files do
// not yet is taken from the journal and left for its own node to write
// into them: the read of a look that changes no player (the bulletins
// after a visit), which then holds the lock only for the read, not for
// the files' writing and flushes.
PlayerRoster ReadRosterFilesForLook(const std::string& directory);
// Saves the roster through the journal and into the three files, all
// flushed before it returns (the caller holds the lock).  A file missing
// beforehand is error 2.
void WriteRosterFiles(const std::string& directory, const PlayerRoster& roster);

// ReadFileRecord reads a file of `size` bytes, a shorter or longer file
// being error 100 and a file that cannot be opened its DOS error number.
// (A whole-file rewrite is shared/fileio.h's ReplaceFile.)
[[nodiscard]] std::vector<uint8_t> ReadFileRecord(const std::string& path, size_t size);
// Whether a file is there: false only when it does not exist; any other
// failure to look ends the visit with its error number.
[[nodiscard]] bool FileIsThere(const std::string& path);
// Closes the open descriptors among `fds` (the others are -1) and sets them
// to -1; descriptors with consecutive numbers, as a group of files opened
// one after the other gets, go in one call.
void CloseFiles(std::span<int> fds);

// Takes the lock, reads (or creates) the roster, releases the lock.
PlayerRoster LoadRoster(const std::string& directory);

// ---------------------------------------------------------------- rostermerge.cpp

// What a merge did: where each slot of this visit's roster went on disk
// (0: nowhere: a new player with no free slot left, or a player purged
// meanwhile).
struct MergeResult {
  std::array<int, kSlotCount + 1> slotMap{};   // index: the visit's slot
};

// Applies onto `disk` what `now` changed since `loaded`:
// - a player in use in both (same names, same slot) is found on disk by
//   name; its amounts (MergedByDifference) change by the visit's
//   difference, every other changed field takes its new value, unchanged
//   fields stay as on disk;
// - a player new in `now` takes the first free slot of `disk` (or, already
//   on disk under the same names, that slot, by new value);
// - `keepSlot` (the caller's, 0 none) is put back as a new player when it
//   has vanished from disk;
// - every other slot stays as read.
MergeResult MergeRoster(const PlayerRoster& loaded, const PlayerRoster& now, PlayerRoster& disk,
                        int keepSlot);
// True for a word merged by the difference a visit made rather than by its
// new value.
[[nodiscard]] bool MergedByDifference(Stat field);
[[nodiscard]] bool MergedByDifference(Purse field);

// ---------------------------------------------------------------- rosterfiles.cpp

// The body of every save, the door's visits' and teskcfg's player editor's:
// under the lock, re-reads the roster (a missing file is error 2), merges
// what `now` changed since `loaded` (keepSlot as MergeRoster), lets
// `change` change the fresh roster and say whether to save it (false gives
// the save up: nothing is written), writes it, releases the lock, then
// flushes.  `roster` is the fresh roster, `base` the base of the next merge
// (the roster saved, or as read when the save was given up).  `change`
// must not wait for a key.
struct RosterChange {
  PlayerRoster roster;
  PlayerRoster base;
  bool saved = false;
};
RosterChange ChangeRosterUnderLock(const std::string& directory, const PlayerRoster& loaded, const PlayerRoster& now,
                                   int keepSlot, const std::function<bool(PlayerRoster&)>& change);
// The same in place, for a visit's save: `base` is the roster as loaded,
// `roster` as it is now; after a save (or one given up) `roster` is the
// fresh roster and `base` the base of the next merge.  When it throws,
// both are as they were.  No roster is copied on the stack.
bool ChangeRosterInPlace(const std::string& directory, PlayerRoster& base, PlayerRoster& roster, int keepSlot,
                         const std::function<bool(PlayerRoster&)>& change);

// ---------------------------------------------------------------- the mailbox lock

// Every change of a mailbox ("M<n>.Txt") happens while holding its lock, an
// exclusive flock on "M<n>.LCK" beside it (game/messages/maillock.h says
// who takes it when); the removal of a slot takes those of its renames.
[[nodiscard]] inline std::string MailboxLockName(int slot) { return "M" + std::to_string(slot) + ".LCK"; }
class MailboxLock : FileLock {
 public:
  // Waits for the lock of `slot`'s mailbox in `directory` ("." is the game
  // directory).  Failing to open or lock the lock file is a run-time error.
  MailboxLock(const std::string& directory, int slot)
      : FileLock(doorkit::ResolveFileName(directory, MailboxLockName(slot))) {}
};

// ---------------------------------------------------------------- rosterpurge.cpp

// Removes the player in `slot` (1..count): the player's files named after
// the slot (tesk::kSlotFiles: the mailbox and the island file; and older
// doors' copies of the mailbox, tesk::MailboxCopy) are deleted,
// every later slot in use moves down one place (its SlotNumber word
// becoming its new number) with its files renamed down, and the last slot
// of the run becomes blank.  File errors end
// the visit.  The caller holds the roster lock and saves at once.
void RemovePlayer(const std::string& directory, PlayerRoster& roster, int slot);
// Deletes the files named after a slot (the mailbox, the island file, an
// older door's copies of the mailbox) where they exist.
void DeleteSlotFiles(const std::string& directory, int slot);
// ---------------------------------------------------------------- awake.cpp

// One caller, one node: a visit that plays holds the player's awake lock,
// an exclusive flock on "awake-<key>.lck" in the game directory, from the
// title screen's E to the end of the visit (its save included).  A crash or
// a kill -9 releases it with the process; a visit that ends removes the
// file.  The key is the board's first and last name as the roster compares
// them (cut to 20 characters, trailing blanks off, upper case), never the
// slot, which the purge moves: "Jane" "Public" is "awake-JANE+PUBLIC.lck",
// every character but A-Z and 0-9 written as %XX.
class AwakeLock {
 public:
  // Takes the lock for the player, or gives nullptr when a visit of the same
  // player holds it on another node.  Failing to create or lock the file is
  // a run-time error (FileError).
  // `node` is written into the file while the lock is held, for teskcfg's
  // list of who is on; 0 says the lock is held by another node's fight.
  [[nodiscard]] static std::unique_ptr<AwakeLock> Take(const std::string& directory, std::string_view firstName,
                                                       std::string_view lastName, int node = 0);
  ~AwakeLock();   // removes the file, then releases the lock
  AwakeLock(const AwakeLock&) = delete;
  AwakeLock& operator=(const AwakeLock&) = delete;

 private:
  AwakeLock(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  std::string path_;
  int fd_ = -1;
};

// The file name of a player's awake lock (see AwakeLock).
[[nodiscard]] std::string AwakeLockName(std::string_view firstName, std::string_view lastName);

// Whether a visit of this player is playing on some node right now (the
// caller's own visit included).  Only looks: it never takes the lock from a
// visit that is starting, and it creates no file.
[[nodiscard]] bool PlayerIsAwake(const std::string& directory, std::string_view firstName,
                                 std::string_view lastName);
[[nodiscard]] bool PlayerIsAwake(const std::string& directory, const PlayerSlot& player);

// A player whose awake lock is held right now.  Only a held lock counts: the
// file a killed visit left behind is no longer locked and is not listed.
struct AwakePlayer {
  std::string firstName;   // as the visit that holds it wrote them
  std::string lastName;
  int node = 0;            // 0: held by a fight from another node, or not known
};
// Everybody playing in the game directory now, by lock file name.
[[nodiscard]] std::vector<AwakePlayer> PlayersAwake(const std::string& directory);


// The equipment tables' sizes, which the bounds at load apply (the tables
// themselves are the game's).
inline constexpr int kWeaponCount = 13;   // entries 1..13
inline constexpr int kArmourCount = 16;   // entries 1..16
inline constexpr int kShipCount = 10;     // entries 1..10 (ShipIndex 0: no ship)
inline constexpr int kFortCount = 7;      // entries 0..6

// ---------------------------------------------------------------- roster.cpp

// The title of a Level 1..10 ("Land Lubber" ... "Captain"), as the town hall
// grants it; empty outside 1..10.
[[nodiscard]] std::string_view LevelTitle(int level);
