// Combat and the wild: the one attack rule, the creatures of the three wild
// terrains, the creature fight of the jungle and the caverns, the cellar's
// fight that never kills, and the jungle and cavern screens with their events.
//
// Every blow in the game goes through ResolveAttack.  Dice are rolled with
// Random(v, n), which a test scripts through the visit's draw; the rules
// that need no visit (the open-ended roll, the blow itself) take a Draw.
//
// Sections of this header, by file:
//   attack.cpp      Draw, OpenEndedRoll, the four AttackTables, ResolveAttack
//   creatures.cpp   creature names and level records, LoadCreatureTables
//   encounter.cpp   ExchangeBlows, CreatureEncounter, NonLethalFight
//   wild.cpp        the JUNGLE and CAVERNS screens, FindMushrooms, Explore
//   events.cpp      JungleEvents, CaveEvents
//   crossroads.cpp  the jungle crossroads, the herbs, first aid, the search
//                   party and the path behind the Zavured house
//   paths.cpp       the dead-end path and the cavern entrance
//   village.cpp     the native village, its outskirts, the fire circle,
//                   the chief's hut, Hoomba and the witch doctor
//   chief.cpp       Chief Woopom's answers, pipe, game and chest
//   zavured.cpp     the Zavured house, Mrs. Zavured and the master's ship
//   sea.cpp         the sea screen, sea fights and events, the plunder and
//                   the island search
//   playerfights.cpp  attacks on sleeping players and duels
//   raids.cpp       the raid on another player's island and its plunder
//   blackisland.cpp the Black Island: its fortress, its ruler, the rebirth
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "game/places.h"
#include "game/random.h"

struct Visit;
struct PlayerKey;
class PlayerFight;

// The wild's places.
namespace Location {
inline constexpr Place DeadEndPath{"DeadEndPath"};
inline constexpr Place DeadEndPathLost{"DeadEndPathLost"};
inline constexpr Place CaveEntrance{"CaveEntrance"};
inline constexpr Place CaveEntranceLost{"CaveEntranceLost"};
inline constexpr Place TheJungle{"TheJungle"};   // the crossroads
inline constexpr Place Lost{"Lost"};
inline constexpr Place Jungle{"Jungle"};         // the fight screens
inline constexpr Place Caverns{"Caverns"};
inline constexpr Place VillageOutskirts{"VillageOutskirts"};
inline constexpr Place VillageOutskirtsLost{"VillageOutskirtsLost"};
inline constexpr Place NativeVillage{"NativeVillage"};
inline constexpr Place FireCircle{"FireCircle"};
inline constexpr Place ChiefsHut{"ChiefsHut"};
inline constexpr Place Hoomba{"Hoomba"};
inline constexpr Place WitchDoctor{"WitchDoctor"};
inline constexpr Place ZavuredHouseFront{"ZavuredHouseFront"};
inline constexpr Place ZavuredHouseBack{"ZavuredHouseBack"};
inline constexpr Place ZavuredShip{"ZavuredShip"};
inline constexpr Place Sea{"Sea"};
}  // namespace Location

// Each file's share of the map.
[[nodiscard]] const PlaceTable& WildPlaces();         // wild.cpp
[[nodiscard]] const PlaceTable& CrossroadsPlaces();   // crossroads.cpp
[[nodiscard]] const PlaceTable& PathPlaces();         // paths.cpp
[[nodiscard]] const PlaceTable& VillagePlaces();      // village.cpp
[[nodiscard]] const PlaceTable& ZavuredPlaces();      // zavured.cpp
[[nodiscard]] const PlaceTable& SeaPlaces();          // sea.cpp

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

// ---------------------------------------------------------------- wild.cpp

// Which screen and which creatures an explore key uses.
struct ExploreTables {
  EncounterStyle style = EncounterStyle::Jungle;
  Terrain creatures = Terrain::Jungle;
};

constexpr ExploreTables kMainJungle{EncounterStyle::Jungle, Terrain::Jungle};
constexpr ExploreTables kMainCaverns{EncounterStyle::Cavern, Terrain::Cavern};

// An owned island of IslandTerrainType 2 (Mountainous) or 4 (Jungle) is
// explored on the JUNGLE screen with the cavern creatures; any other terrain
// on the CAVERNS screen with the cavern creatures.
[[nodiscard]] ExploreTables IslandExploreTables(int islandTerrainType);

// The two screens: draw, read one key, return it upper-cased.  "E" with no
// fight left shows the tiredness (or lantern) text and returns "S".
[[nodiscard]] char JungleScreen(Visit& v);
[[nodiscard]] char CavernsScreen(Visit& v);
// The screen for `tables.style`.
[[nodiscard]] char ExploreScreen(Visit& v, ExploreTables tables);

// The "E" key of either screen: one encounter with the chosen tables (the
// visit's creature tables are loaded first if they are not yet).
void Explore(Visit& v, ExploreTables tables);

// Adds `heal` to HitPoints up to MaxHitPoints; hit points already above the
// maximum are kept, never lowered.  The herbs and the mushrooms heal so.
void HealWithinMaximum(Visit& v, int heal);
// Heals Random(100)+10, never above MaxHitPoints; free and repeatable.
void FindMushrooms(Visit& v);

// ---------------------------------------------------------------- events.cpp

// The ten random events of each terrain, one drawn per call.
void JungleEvents(Visit& v);
void CaveEvents(Visit& v);
// One event by number 1..10 (the draw is used for its own rolls).
void JungleEvent(Visit& v, int number);
void CaveEvent(Visit& v, int number);

struct Trinket {
  const char* name;   // stored padded with blanks to 20 characters
  int16_t bonus;
  int16_t code;       // word number + 1 of the word it raises
};
extern const std::array<Trinket, 11> SkeletonTrinkets;

struct FoundWeapon {
  const char* name;   // stored padded with blanks to 20 characters
  int16_t weaponClass;
  int16_t index;
  int16_t bonus;
};
// [0] the common finds, [1] the fine finds.
extern const std::array<std::array<FoundWeapon, 11>, 2> FoundWeapons;

// ---------------------------------------------------------------- crossroads.cpp

// What a jungle crossroads screen returns: the upper-cased key and the
// LostRoll 1..1000 drawn after it, which the way test compares with
// Knowledge (found when Knowledge is at least the roll).
struct CrossroadsKey {
  char key = 0;
  int lostRoll = 0;
};
[[nodiscard]] CrossroadsKey TheJungleScreen(Visit& v);
[[nodiscard]] CrossroadsKey LostScreen(Visit& v);
// Heals Random(100)+10, never above MaxHitPoints; free and repeatable.
void FindHerbs(Visit& v);
// The cavern entrance's free first aid: HitPoints back to MaxHitPoints.
void CavernFirstAid(Visit& v);
// Costs one cavern fight (never below 0); the way back leads to town.
void WaitForSearchParty(Visit& v);
// The path behind the Zavured house towards Chief Woopom's: true when the
// player (Level above 3) finds the way, false when they turn back.
[[nodiscard]] bool JunglePath(Visit& v);

// ---------------------------------------------------------------- sea.cpp

// The sea screen: draws, reads one key and returns it upper-cased, after
// handling three keys itself: S with no sea battle left is the storm and
// becomes "H"; T without an island is refused and becomes "X"; L runs the
// search for an island by its location number (and the island screen when
// it is found), and stays "L".
[[nodiscard]] char SeaMenu(Visit& v);
// One round of a sea fight against a creature of `record`: the ship's gun
// skill against the opponent's defence, the opponent's attack against the
// ship defence; neither blow is applied here.
[[nodiscard]] RoundResult ExchangeBlowsAtSea(Visit& v, const CreatureLevelRecord& record);
// One sea battle for the current player: spends one of ShipEncountersLeft,
// then a ship or sea creature of the player's level (or, one time in six,
// a sea event).  A captain whose hull runs out is sunk: dead for the day.
void SeaEncounter(Visit& v);
// One of the ten sea events, drawn (a level 10 captain meets the Black
// Island, event 10, one time in two more); SeaEvent runs one by number.
void SeaEvents(Visit& v);
void SeaEvent(Visit& v, int number);
// The cargo of a beaten vessel (entry k of the level's names) hauled into
// the hold as far as HoldSpace goes.  The digits of `noCargoCode` name the
// entries that carry none.
void PlunderVessel(Visit& v, int k, int noCargoCode);
// ---------------------------------------------------------------- chief.cpp

// The chief's questions, until R.
void ChiefQuestions(Visit& v);
// Smoking with the chief: Level 8 and once a day; one of five dreams.
void ChiefsPipe(Visit& v);
// The game of two objects, once a day: the same pick as the chief's beats
// the player senseless, the other one is rewarded.
void ChiefsGame(Visit& v);
// Something from the chief's chest, once a day.
void ChiefsChest(Visit& v);

// ---------------------------------------------------------------- zavured.cpp

// The back door's killer, for the news entry.
constexpr std::string_view kZavuredWifeName = "`@Ridev Iverid Eduroro Wife";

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

// ---------------------------------------------------------------- raids.cpp

// The raid on the island of `owner` (found at sea by its location).  Spends
// one of the day's player fights.  Every outcome that touches the owner is
// committed at once through ChangeOtherPlayer.  An owner asleep at home is
// fought by PlayerAttack itself, his awake lock held; one playing on some
// node now is away, and his island is plundered without a fight.  Returns
// the raid-outcome flag: 1 when the raider was killed (sunk by the fort or
// slain by the owner at home; IsDead is then 1), else 0.
int RaidIsland(Visit& v, const PlayerKey& owner);
// The loot stored on the owner's island hauled into the hold, each kind
// only as far as it is still stored on disk and the hold reaches.
void PlunderIsland(Visit& v, const PlayerKey& owner);

// ---------------------------------------------------------------- blackisland.cpp

// Sea events 9 and 10: the sight of the Black Island, and for a captain of
// Level 10 with a player fight left the voyage, the fortress, the ruler,
// the crown and the rebirth.  The crown and the rebirth (under the game's
// name "Nameless Pirate", until the victor types his alias) are saved
// together before the crown is shown.
void BlackIsland(Visit& v);
// The ruler of the Black Isle now ("Black.txt", created with the first ruler
// of a new game, "`7Captain Death", when missing).  Every place that names
// the ruler reads him here.
[[nodiscard]] std::string BlackIsleRulerNow();
// Whether a handle is the ruler's: compared as handles are (colour codes,
// case, trailing blanks and full stops aside), the first ruler under any
// name older games' files gave him.
[[nodiscard]] bool IsBlackIsleRuler(std::string_view handle);
// The ship against the Ultimate Dark Fortress: 1 when the ship was sunk, 0
// when the fortress fell.
[[nodiscard]] int StormFortress(Visit& v);
// The fight against the ruler: 1 when the player was slain, 0 when the
// ruler fell.
[[nodiscard]] int FightRuler(Visit& v, std::string_view ruler);
// The victor's fresh start: a level 1 character with a Barque, who keeps
// gold, buried gold, island, cargo, Knowledge, HoldCapacity and Lodging.
void Rebirth(Visit& v);
