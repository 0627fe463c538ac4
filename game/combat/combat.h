// Combat proper: the one attack rule, the creatures of the three terrains,
// the creature fight of the jungle and the caverns, the cellar's fight that
// never kills, and the fights between players.  The places where fights
// happen belong to their subjects (the wild's to game/wild/, the sea's to
// game/sea/).
//
// Every blow in the game goes through ResolveAttack.  Dice are rolled with
// Random(v, n), which a test scripts through the visit's draw; the rules
// that need no visit (the open-ended roll, the blow itself) take a Draw.
//
// Sections of this header, by file:
//   attack.cpp      Draw, OpenEndedRoll, the four AttackTables, ResolveAttack
//   creatures.cpp   creature names and level records, LoadCreatureTables
//   encounter.cpp   ExchangeBlows, CreatureEncounter, NonLethalFight
//   playerfights.cpp  attacks on sleeping players and duels
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "game/map/places.h"
#include "game/visit/random.h"

struct Visit;
struct PlayerKey;
class PlayerFight;

// ---------------------------------------------------------------- attack.cpp

// A draw from the visit's dice (its script in a test, else its generator),
// for the rules that take a Draw because they need no visit.
Draw VisitDraw(Visit& v);

// Four draws of 1..100, all made first; a first draw above 95 adds the next
// and keeps adding while the added one is above 95; a first draw of 5 or less
// subtracts the next in the same way.  Never below 0.
[[nodiscard]] int OpenEndedRoll(const Draw& draw);

// A row of an attack table: the damage for armour class 1 (heaviest) to 5
// (plain clothing).
using AttackRow = std::array<uint8_t, 5>;

// Totals up to `lastTotal` (and above the previous band's) read `row`; a
// doubled band reuses an earlier row at twice its value.
struct AttackBand {
  int16_t lastTotal;
  uint8_t row;
  bool doubled;
};

struct AttackTable {
  const AttackRow* rows;
  int rowCount;
  const AttackBand* bands;
  int bandCount;
};

// Tables 1..4 are AttackTables[0..3]; a weapon's class picks the table.
extern const std::array<AttackTable, 4> AttackTables;

constexpr int kAttackTotalMin = 1;
constexpr int kAttackTotalMax = 32000;
constexpr int16_t kFallbackAttackTable = 3;

// The table value for a total in a table and armour class, doubled where the
// band says so; before the Random(5)+1 of the blow.  `table` must be 1..4;
// the total is clamped to 1..32000 and a class outside 1..5 reads as 5.
[[nodiscard]] int AttackTableValue(int table, int32_t total, int armourClass);

struct Blow {
  int16_t damage = 0;
  int32_t total = 0;   // attack + roll - defence, before any clamping
};

// One blow.  A table number outside 1..4 is replaced by 3 in the caller's
// field.  The total is computed in 32 bits, so no skill or defence can wrap
// it; the damage is the table value plus Random(5)+1.
[[nodiscard]] Blow ResolveAttack(int16_t& table, int armourClass, int attack, int defence,
                                 const Draw& draw);
[[nodiscard]] Blow ResolveAttack(Visit& v, int16_t& table, int armourClass, int attack,
                                 int defence);

// ---------------------------------------------------------------- creatures.cpp

enum class Terrain { Jungle = 0, Cavern = 1, Sea = 2 };

// Twelve figures per terrain and level.  At sea the two gold figures mean
// something else: goldBase is the number whose digits name the entries that
// carry no cargo, goldSpread the spread of the cargo found.
struct CreatureLevelRecord {
  int16_t hitPointsLow;
  int16_t hitPointsHigh;       // exclusive
  int16_t attackLow;
  int16_t attackHigh;          // exclusive
  int16_t defenceLow;
  int16_t defenceHigh;         // exclusive
  int16_t goldBase;
  int16_t goldSpread;
  int16_t experienceBase;
  int16_t experienceSpread;
  int16_t armourClass;         // column when the creature is struck
  int16_t attackTable;         // table when the creature strikes
};

constexpr int kCreatureLevels = 10;
constexpr int kCreaturesPerLevel = 5;

using CreatureLevelRecords = std::array<CreatureLevelRecord, kCreatureLevels>;
using CreatureLevelNames = std::array<std::array<const char*, kCreaturesPerLevel>, kCreatureLevels>;

// Indexed by Terrain.
extern const std::array<CreatureLevelRecords, 3> CreatureRecords;
extern const std::array<CreatureLevelNames, 3> CreatureNames;

// What a terrain offers the current player: the five names of one level and
// the records of all levels (an encounter reads the record of the current
// Level).
struct CreatureTable {
  std::array<std::string, kCreaturesPerLevel> names;
  CreatureLevelRecords records{};
};

struct CreatureTables {
  int level = 0;               // the level the names are of; 0 before loading
  CreatureTable jungle;
  CreatureTable cavern;
  CreatureTable sea;
};

// The tables of one level (clamped to 1..10).
[[nodiscard]] CreatureTables BuildCreatureTables(int level);
// Fills the visit's tables for `level`; called at start-up with the caller's
// Level and again by whoever changes Level.
void LoadCreatureTables(Visit& v, int level);

// ---------------------------------------------------------------- encounter.cpp

enum class EncounterStyle { Jungle, Cavern };

struct RoundResult {
  int16_t damageToCreature = 0;
  int16_t damageToPlayer = 0;
  int32_t playerTotal = 0;
  int32_t creatureTotal = 0;
};

// One round against a creature of `record`: the creature's attack and
// defence for the round, then both blows; neither is applied here.  A
// WeaponClass outside 1..4 is corrected to 3 in the record.
[[nodiscard]] RoundResult ExchangeBlows(Visit& v, const CreatureLevelRecord& record);

// One encounter for the current player: spends a fight of the style, then a
// creature of the player's level (or, one time in six, the style's event).
// Afterwards the caller checks IsDead and shows the slain screen.
void CreatureEncounter(Visit& v, EncounterStyle style, const CreatureTable& table);

// The cellar's automatic fight: the player strikes first, the opponent's
// hit points are written back, and the player never dies (ends with at least
// 1 hit point).  Returns true when the player went down.
[[nodiscard]] bool NonLethalFight(Visit& v, std::string_view name, int16_t& hitPoints,
                                  int attack, int defence, int armourClass,
                                  int16_t attackTable);

// The killer names of the wild, for the news entry and the slain line.
constexpr std::string_view kDemonName = "`7The Mighty `4Demon";

// The death of the current player in the wild: IsDead, SlainToday, Lodging
// -1 and the news entry naming the killer.  HitPoints is left as it is.
void SlayPlayer(Visit& v, std::string_view killer);

// ---------------------------------------------------------------- playerfights.cpp

// The sleepers of a lodging (0 the crates of the docks, 2 the Gutted Shark
// rooms), as they are on disk now and not playing on any node, then a name
// and the attack on the one picked.
void PickAttackTarget(Visit& v, int lodging);
// A name among every other player, then the duel.
void PickDuelOpponent(Visit& v);
// The attack on the sleeper whose awake lock `held` holds (PlayerFight::
// Begin), or the duel with `opponent`.  The outcome is committed at once
// through ChangeOtherPlayer, against both records as they are on disk then;
// the news and the opponent's letter follow, and tell of nothing when he
// has gone from the roster meanwhile ("Sorry, Unable to locate explorer").
void PlayerAttack(Visit& v, const PlayerFight& held);
void Duel(Visit& v, const PlayerKey& opponent);

// The docks' attack on the sleepers among the crates, and the Gutted Shark
// bartender's bribe into the rooms, as routes: a player slain in the attack
// leaves through the return to the board and the visit ends.
Place AttackAmongCratesRoute(Visit& v, Place next);
Place RoomsRaidRoute(Visit& v, Place next);
